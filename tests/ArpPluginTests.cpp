#include <gtest/gtest.h>
#include <vector>
#include "MidiTestSupport.h"

// The arpeggiator as the host sees it: MIDI in through the dispatcher, note echoes out.
namespace
{
struct Echo
{
    int sample;
    int note;
    int velocity;
};

struct ArpRig : miditest::DispatchRig
{
    ArpRig() { set (ParamIds::keyMode, 1.0f); } // WHOLE: the upper layer plays

    // Plays `samples` samples with the events at the first ones; returns the new note-on echoes.
    std::vector<Echo> render (int samples, std::vector<juce::MidiMessage> events = {})
    {
        juce::MidiBuffer midi;
        for (size_t i = 0; i < events.size(); ++i)
            midi.addEvent (events[i], (int) i);
        auto& echo = *core.midiOutputBuffer;
        const int from = echo.position;
        play (midi, samples);

        std::vector<Echo> echoes;
        for (const auto meta : echo.events)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOn() && meta.samplePosition >= from)
                echoes.push_back ({ meta.samplePosition, m.getNoteNumber(), m.getVelocity() });
        }
        return echoes;
    }
};

TEST (ArpThroughThePlugin, HeldChordIsPlayedAsOneNoteAtATimeAtTheArpRate)
{
    ArpRig rig;
    rig.set ("arpsync2", 1.0f);  // INTERN SYNC
    rig.set ("arprate2", 1.0f);  // 25 Hz
    rig.set ("arprange2", 1.0f / 3.0f);
    rig.set ("arpmode2", 0.25f); // UP

    const auto echoes = rig.render (44100, { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 40),
                                           juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) });

    ASSERT_GE (echoes.size(), 24u);
    const int expected[] = { 64, 60, 76, 72 };
    for (size_t i = 0; i < echoes.size(); ++i)
    {
        EXPECT_EQ (echoes[i].note, expected[i % 4]) << i;
        EXPECT_EQ (echoes[i].velocity, 127);
        if (i > 1)
        {
            EXPECT_NEAR ((double) (echoes[i].sample - echoes[i - 1].sample), 44100.0 / 25.0, 1.0);
        }
    }
}

TEST (ArpThroughThePlugin, TriggerNotesOnChannelSixteenStepTheUpperLayer)
{
    ArpRig rig;
    rig.set (ParamIds::arpSyncMode, 1.0f); // EXT
    rig.set ("arpsync2", 0.0f);             // EXT SYNC
    rig.set ("arpmode2", 0.25f);

    auto echoes = rig.render (4410, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                    juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100) });
    ASSERT_EQ (echoes.size(), 1u); // the first note at once, then nothing without triggers
    EXPECT_EQ (echoes[0].note, 60);

    for (int i = 0; i < 3; ++i)
    {
        auto step = rig.render (882, { juce::MidiMessage::noteOn (16, 20, (juce::uint8) 100),
                                     juce::MidiMessage::noteOff (16, 20) });
        ASSERT_EQ (step.size(), 1u) << i;
        EXPECT_EQ (step[0].note, i % 2 == 0 ? 67 : 60);
    }
}
} // namespace
