/*
 * Drives MIDI through the processor's dispatcher with DispatchRig and checks the engine's two
 * layers and the MIDI echoed into the output buffer. The helpers list the gated notes of a layer
 * in voice order and drain the echo buffer, so each check sees only the echoes since the last
 * drain. Table-driven cases cover key modes choosing layers, the four assign modes, velocity in
 * echoes, and a note-on and note-off at one sample. They also cover the all-notes releasers and
 * the MPE switch deciding which input plays notes.
 */
#include <gtest/gtest.h>

#include "MidiTestSupport.h"
#include "VoiceTestSupport.h"

#include "engine/SynthEngineLayer.h"
#include "engine/VoiceManager.h"

using namespace miditest;

namespace
{
// Gives the upper layer's voices when upper is true, else the lower layer's.
VoiceManager& voicesOf (DispatchRig& rig, bool upper)
{
    auto* layer = upper ? rig.core.engine->getUpperLayer() : rig.core.engine->getLowerLayer();
    return *layer->getVoiceManager();
}

// Notes of the gated voices of one layer, e.g. "60 64".
std::string gatedNotes (DispatchRig& rig, bool upper)
{
    std::string text;
    auto& vm = voicesOf (rig, upper);
    // Scans in voice index order, so the text shows which voice holds each note, not the order in
    // which the notes were played.
    for (int i = 0; i < VoiceManager::numVoices; ++i)
        if (vm.getVoice (i).isGated())
            text += (text.empty() ? "" : " ") + std::to_string (vm.getVoice (i).getNote());
    return text;
}

std::string takeEchoes (DispatchRig& rig)
{
    auto text = voicetest::describeEchoes (rig.core.midiOutputBuffer->events);
    // Clearing the events makes the next call report only echoes produced after this one.
    rig.core.midiOutputBuffer->events.clear();
    return text;
}

// Used where the order of echoes is not fixed, such as the releases sent on an MPE switch.
std::string sortedWords (const std::string& text)
{
    auto words = juce::StringArray::fromTokens (juce::String (text), false);
    words.sort (false);
    return words.joinIntoString (" ").toStdString();
}

juce::MidiMessage on (int channel, int note, int velocity = 127)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}

juce::MidiMessage off (int channel, int note)
{
    return juce::MidiMessage::noteOff (channel, note);
}

// "numberofvoices" is 0..11 in its own units.
void setVoiceCount (DispatchRig& rig, int count)
{
    // Maps a count of 1..12 onto 0..1; e.g. 3 voices sets 2 / 11.
    rig.set (ParamIds::numberOfVoices, (float) (count - 1) / 11.0f);
}

void setAssignMode (DispatchRig& rig, int mode)
{
    // Sets both layers' parameters (suffixes 1 and 2), scaling mode 0..3 to 0..1; e.g. mode 2 sets
    // 2 / 3.
    rig.set (juce::String (ParamIds::assignMode) + "1", (float) mode / 3.0f);
    rig.set (juce::String (ParamIds::assignMode) + "2", (float) mode / 3.0f);
}
} // namespace

TEST (MidiRouting, KeyModeChoosesTheLayersAndEchoesOncePerVoice)
{
    struct Case
    {
        float keyMode, panel;
        int note;
        const char *lower, *upper, *echoes;
    };
    // keyMode 0, 0.5 and 1 select DUAL, SPLIT and WHOLE. Panel 1 shows UPPER and 0 shows LOWER,
    // which picks the layer only in WHOLE mode. The echoes hold one note-on for each voice that
    // took the note.
    const Case cases[] = {
        { 0.0f, 0.0f, 40, "40", "40", "on40 on40" },   // DUAL: both layers, upper first
        { 0.5f, 1.0f, 59, "59", "", "on59" },          // SPLIT below 60: LOWER
        { 0.5f, 0.0f, 60, "", "60", "on60" },          // SPLIT from 60: UPPER
        { 1.0f, 1.0f, 72, "", "72", "on72" },          // WHOLE, UPPER shown (the defaults)
        { 1.0f, 0.0f, 72, "72", "", "on72" },          // WHOLE, LOWER shown
    };
    for (const auto& c : cases)
    {
        DispatchRig rig;
        rig.set (ParamIds::keyMode, c.keyMode);
        rig.set (ParamIds::panelModeLowHigh, c.panel);
        rig.play ({}, 1); // the key-mode change releases both layers at their next sample
        // Discards the set-up echoes, so only the note's own echoes are compared below.
        takeEchoes (rig);

        rig.play ({ { 0, on (3, c.note) } });
        EXPECT_EQ (gatedNotes (rig, false), c.lower) << c.keyMode << "/" << c.panel << "/" << c.note;
        EXPECT_EQ (gatedNotes (rig, true), c.upper) << c.keyMode << "/" << c.panel << "/" << c.note;
        EXPECT_EQ (takeEchoes (rig), c.echoes);

        rig.play ({ { 0, off (3, c.note) } });
        // After the note-off, no voice on either layer stays gated.
        EXPECT_EQ (gatedNotes (rig, false) + gatedNotes (rig, true), "");
    }
}

TEST (MidiRouting, AssignModesThroughTheDispatcher)
{
    struct Case
    {
        const char* name;
        int mode, voices;
        std::vector<juce::MidiMessage> played;
        const char* gated;   // upper layer, by voice index
        const char* echoes;  // of the last message
    };
    const Case cases[] = {
        { "POLY I drops the note beyond the voice count", 2, 3,
          { on (1, 60), on (1, 62), on (1, 64), on (1, 65) }, "60 62 64", "" },
        { "POLY II steals the oldest", 3, 3,
          { on (1, 60), on (1, 62), on (1, 64), on (1, 65) }, "65 62 64", "off60 on65" },
        { "UNISON steals the oldest", 1, 2,
          { on (1, 60), on (1, 62), on (1, 64) }, "64 62", "off60 on64" },
        { "SOLO returns to the held note", 0, 6,
          { on (1, 60), on (1, 62), off (1, 62) }, "60", "off62 on60/0" },
        { "note-on velocity 0 is a note-off", 3, 6,
          { on (1, 60), on (1, 62), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0) }, "62", "off60" },
        { "a repeated note restarts its voice", 3, 6,
          { on (1, 60), on (1, 62), on (1, 60) }, "60 62", "off60 on60" },
    };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        setVoiceCount (rig, c.voices);
        setAssignMode (rig, c.mode);
        rig.play ({}, 1);
        for (const auto& m : c.played)
        {
            // Drained before each message, so after the loop only the last message's echoes
            // remain.
            takeEchoes (rig);
            rig.play ({ { 0, m } }, 1);
        }
        EXPECT_EQ (gatedNotes (rig, true), c.gated) << c.name;
        EXPECT_EQ (takeEchoes (rig), c.echoes) << c.name;
        // The layer's unison flag follows the assign mode and is set only for mode 1.
        EXPECT_EQ (rig.core.engine->getUpperLayer()->getParamHelper()->unisonMode, c.mode == 1) << c.name;
    }
}

TEST (MidiRouting, VelocityFromTheNoteOnReachesTheEcho)
{
    struct Case { int in; int out; };
    // the echo rounds 127 * (d2 / 127) down; a few inputs come out one lower
    for (auto c : { Case { 127, 127 }, Case { 64, 64 }, Case { 1, 1 }, Case { 104, 103 } })
    {
        DispatchRig rig;
        rig.play ({ { 0, on (1, 50, c.in) } });
        const auto echo = takeEchoes (rig);
        // A full-velocity echo prints no velocity suffix; any other prints "/velocity".
        EXPECT_EQ (echo, c.out == 127 ? std::string ("on50") : "on50/" + std::to_string (c.out)) << c.in;
    }
}

TEST (MidiRouting, NoteOnAndOffAtTheSamePositionLeaveTheVoiceReleased)
{
    DispatchRig rig;
    // Both messages sit at sample 4 of 8, so the off must be applied after the on rather than lost
    // to it.
    rig.play ({ { 4, on (1, 60) }, { 4, off (1, 60) } }, 8);
    auto& voice = voicesOf (rig, true).getVoice (0);
    // The voice keeps its note and is left releasing, neither gated nor stuck in attack.
    EXPECT_FALSE (voice.isGated());
    EXPECT_EQ (voice.getNote(), 60);
    EXPECT_NE (voice.getEnvelope (SynthVoice::env2Fast).state, AdsrEnvelope::attack);
    EXPECT_TRUE (voice.needsRender()); // the release tail
    EXPECT_EQ (takeEchoes (rig), "on60 off60");
}

TEST (MidiRouting, AllNotesOffAllSoundOffAndStopReleaseBothLayersWithTails)
{
    // Controller 123 (All Notes Off) on channel 4, controller 120 (All Sound Off) on channel 16,
    // and a MIDI Stop. Each must release notes that were played on other channels.
    const juce::MidiMessage releasers[] = { cc (4, 123, 0), cc (16, 120, 0), juce::MidiMessage::midiStop() };
    for (const auto& releaser : releasers)
    {
        DispatchRig rig;
        rig.set (ParamIds::keyMode, 0.0f); // DUAL
        rig.play ({}, 1);
        // In DUAL mode two notes on different channels take two voices in each layer.
        rig.play ({ { 0, on (1, 48) }, { 0, on (2, 55) } }, 300);
        ASSERT_EQ (gatedNotes (rig, false) + "/" + gatedNotes (rig, true), "48 55/48 55");
        takeEchoes (rig);
        // play advances position once per sample, so restarting at 0 makes each echo's position
        // equal its sample index in the next play.
        rig.core.midiOutputBuffer->position = 0;

        rig.play ({ { 10, releaser } }, 11);
        SCOPED_TRACE (releaser.getDescription().toStdString());
        EXPECT_EQ (gatedNotes (rig, false) + gatedNotes (rig, true), "");

        // every note-off echo at the sample of the message
        int offs = 0;
        // Status byte 0x80 is a note-off on channel 1. The four echoes are the two notes on both
        // layers.
        for (const auto meta : rig.core.midiOutputBuffer->events)
        {
            EXPECT_EQ (meta.data[0], 0x80);
            EXPECT_EQ (meta.samplePosition, 10);
            ++offs;
        }
        EXPECT_EQ (offs, 4);

        // release tails, not silence at once
        for (bool upper : { false, true })
        {
            for (int i : { 0, 1 })
            {
                const auto& v = voicesOf (rig, upper).getVoice (i);
                EXPECT_EQ (v.getEnvelope (SynthVoice::env2Fast).state, AdsrEnvelope::release);
                EXPECT_TRUE (v.needsRender());
            }
        }
    }
}

TEST (MidiRouting, WithMpeOnNotesComeOnlyThroughTheMpeInput)
{
    DispatchRig rig;
    rig.setMpe (true);
    // Notes on channels 1 and 3 both reach the upper layer through the MPE input.
    rig.play ({ { 0, on (1, 60) }, { 0, on (3, 64) } });
    EXPECT_EQ (gatedNotes (rig, true), "60 64");
    EXPECT_EQ (takeEchoes (rig), "on60 on64"); // once each: the note row does not play them again

    rig.play ({ { 0, off (3, 64) } });
    EXPECT_EQ (gatedNotes (rig, true), "60");
}

TEST (MidiRouting, SwitchingMpeReleasesTheNotesOfTheOtherMode)
{
    DispatchRig rig;
    // Legacy mode plays notes from any channel, here 1 and 9.
    rig.play ({ { 0, on (1, 60) }, { 0, on (9, 62) } });
    EXPECT_EQ (gatedNotes (rig, true), "60 62");
    takeEchoes (rig);

    // Switching on releases both legacy notes at once, without any sample being played.
    rig.setMpe (true);
    EXPECT_EQ (gatedNotes (rig, true), "");
    EXPECT_EQ (sortedWords (takeEchoes (rig)), "off60 off62");

    rig.play ({ { 0, on (2, 70) } });
    EXPECT_EQ (gatedNotes (rig, true), "70");
    takeEchoes (rig);
    // Switching back off releases the note played through MPE.
    rig.setMpe (false);
    EXPECT_EQ (gatedNotes (rig, true), "");
    EXPECT_EQ (takeEchoes (rig), "off70");
}
