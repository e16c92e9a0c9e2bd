/*
 * Plays timed MIDI through DispatchRig into the processor core and reads parameter values back to
 * check how messages are dispatched. The cases cover controllers with and without MPE, when events
 * are handled within a block, program change, MIDI learn and its panel-mode redirection, clock
 * forwarding to the arpeggiators, and preset stepping through a learnt controller. Most cases
 * build a fresh rig so no mapping or parameter value carries over.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "MidiTestSupport.h"

#include "engine/ArpSeqController.h"
#include "engine/SynthEngineLayer.h"

#include <thread>

using namespace miditest;

namespace
{
struct ControllerCase
{
    const char* name;
    bool mpeOn;
    juce::MidiMessage message;
    const char* parameter;
    float expected;
};
} // namespace

TEST (MidiDispatch, ControllerRowsSetTheirParametersOnTheRightChannels)
{
    // Controller 64 at 64 or more sets both holds, and 63 releases them. The mod wheel maps value
    // / 127. Pitch bend divides by 16383, so the centre of 8192 reads just above 0.5. With MPE on,
    // a pitch bend leaves the parameter at 0.5.
    const ControllerCase cases[] = {
        { "sustain down, any channel", false, cc (5, 64, 64), ParamIds::holdLower, 1.0f },
        { "sustain down sets both holds", false, cc (5, 64, 64), ParamIds::holdUpper, 1.0f },
        { "sustain 63 releases hold", false, cc (5, 64, 63), ParamIds::holdUpper, 0.0f },
        { "sustain with MPE on, member channel", true, cc (7, 64, 127), ParamIds::holdLower, 1.0f },
        { "mod wheel, any channel", false, cc (9, 1, 64), ParamIds::modulationWheel, 64.0f / 127.0f },
        { "mod wheel with MPE on, member channel", true, cc (9, 1, 127), ParamIds::modulationWheel, 1.0f },
        { "pitch bend centre is slightly above a half", false, juce::MidiMessage::pitchWheel (3, 8192), ParamIds::pitchWheel, 8192.0f / 16383.0f },
        { "pitch bend is ignored with MPE on", true, juce::MidiMessage::pitchWheel (1, 0), ParamIds::pitchWheel, 0.5f },
    };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        if (c.mpeOn)
            rig.setMpe (true);
        rig.play ({ { 0, c.message } });
        EXPECT_FLOAT_EQ (rig.value (c.parameter), c.expected) << c.name;
    }
}

// Two events share sample 5 and must both be applied, in buffer order, before that sample renders.
TEST (MidiDispatch, EventsAreHandledAtTheirSampleInBufferOrder)
{
    DispatchRig rig;
    juce::MidiBuffer buffer;
    buffer.addEvent (cc (1, 1, 10), 5);
    buffer.addEvent (cc (1, 1, 20), 5); // same position: both before sample 5 renders, in order
    buffer.addEvent (cc (1, 1, 30), 9);

    // Rendering only samples 0 to 4 must leave the events at sample 5 pending, so the wheel is
    // still 0.
    rig.play (buffer, 5); // samples 0..4
    EXPECT_FLOAT_EQ (rig.value (ParamIds::modulationWheel), 0.0f);

    auto it = buffer.begin();
    rig.core.startMidiEvents (it, buffer.end(), DispatchRig::noBlockEnd);
    // Handling events up to sample 5 applies both events there, and the later one (20) wins.
    rig.core.processMidiEvents (it, buffer.end(), 5);
    EXPECT_FLOAT_EQ (rig.value (ParamIds::modulationWheel), 20.0f / 127.0f);
    rig.core.processMidiEvents (it, buffer.end(), 12); // late events are handled at once
    EXPECT_FLOAT_EQ (rig.value (ParamIds::modulationWheel), 30.0f / 127.0f);
}

TEST (MidiDispatch, ProgramChangeStoresThePendingProgram)
{
    DispatchRig rig;
    rig.play ({ { 3, juce::MidiMessage::programChange (4, 17) } });
    EXPECT_EQ (rig.core.pendingProgram.load(), 17);
}

//==============================================================================
TEST (MidiLearn, LearnsTheLastChangedParameterAndMovesItInTheSameEvent)
{
    // With learn on, the next controller maps to the most recently changed parameter,
    // masterVolume, and moves it in the same event: 100 / 127.
    DispatchRig rig;
    rig.set (ParamIds::midiLearn, 1.0f);
    rig.set (ParamIds::masterVolume, 0.2f);
    rig.play ({ { 0, cc (3, 7, 100) } });

    EXPECT_EQ (rig.core.params->midiMap.get (7), ParamIds::masterVolume);
    EXPECT_FLOAT_EQ (rig.value (ParamIds::masterVolume), 100.0f / 127.0f);

    // learning off: the controller keeps moving its parameter
    rig.set (ParamIds::midiLearn, 0.0f);
    rig.play ({ { 0, cc (12, 7, 0) } });
    EXPECT_FLOAT_EQ (rig.value (ParamIds::masterVolume), 0.0f);
}

// With MPE on, only channel 1 learns and applies learnt controllers. Channel 2 here and channel 16
// later leave balance where it was.
TEST (MidiLearn, WithMpeOnOnlyTheMasterChannelLearnsAndApplies)
{
    DispatchRig rig;
    rig.setMpe (true);
    rig.set (ParamIds::midiLearn, 1.0f);
    rig.set (ParamIds::balance, 0.1f);

    rig.play ({ { 0, cc (2, 20, 90) } });
    EXPECT_FALSE (rig.core.params->midiMap.contains (20));
    EXPECT_FLOAT_EQ (rig.value (ParamIds::balance), 0.1f);

    rig.play ({ { 0, cc (1, 20, 90) } });
    EXPECT_EQ (rig.core.params->midiMap.get (20), ParamIds::balance);
    EXPECT_FLOAT_EQ (rig.value (ParamIds::balance), 90.0f / 127.0f);

    rig.set (ParamIds::midiLearn, 0.0f);
    rig.play ({ { 0, cc (16, 20, 0) } }); // member channel: not applied
    EXPECT_FLOAT_EQ (rig.value (ParamIds::balance), 90.0f / 127.0f);
}

// The learn, clear and clock switches each become the last changed parameter, yet a controller
// must not map to any of them, and learn must stay on.
TEST (MidiLearn, NeverMapsTheLearnSwitchesThemselves)
{
    for (const char* id : { ParamIds::midiLearn, ParamIds::midiClear, ParamIds::midiClock })
    {
        DispatchRig rig;
        rig.set (ParamIds::midiLearn, 1.0f);
        if (juce::String (id) != ParamIds::midiLearn)
        {
            rig.set (id, 1.0f);
            rig.set (id, 0.0f);
        }
        ASSERT_EQ (rig.core.engine->getLastChangedParameterId(), id);
        rig.play ({ { 0, cc (1, 21, 0) } });
        EXPECT_FALSE (rig.core.params->midiMap.contains (21)) << id;
        EXPECT_GE (rig.value (ParamIds::midiLearn), 0.5f) << id;
    }
}

TEST (MidiLearn, PanelModeRedirectsLayerParametersToTheShownLayer)
{
    struct Case
    {
        const char* learnt;
        float panel;     // "panelmodelowhigh"
        float panelMode; // "midipanelmode"
        const char* moved;
        const char* unmoved;
    };
    // With panel mode on, a learnt layer parameter is redirected to the layer the panel shows.
    // Here that turns vcomix1 into vcomix2 and paramattackenv12 into paramattackenv11. With panel
    // mode off, or for a global parameter such as mastervolume, the learnt target moves as mapped.
    const Case cases[] = {
        { "vcomix1", 1.0f, 1.0f, "vcomix2", "vcomix1" },
        { "paramattackenv12", 0.0f, 1.0f, "paramattackenv11", "paramattackenv12" },
        { "vcomix1", 0.0f, 1.0f, "vcomix1", "vcomix2" },
        { "vcomix1", 1.0f, 0.0f, "vcomix1", "vcomix2" },
        { "mastervolume", 0.0f, 1.0f, "mastervolume", "balance" },
    };

    for (const auto& c : cases)
    {
        DispatchRig rig;
        rig.core.params->midiMap.set (30, c.learnt);
        rig.set (ParamIds::panelModeLowHigh, c.panel);
        rig.set (ParamIds::midiPanelMode, c.panelMode);
        const float before = rig.value (c.unmoved);

        rig.play ({ { 0, cc (1, 30, 127) } });
        EXPECT_FLOAT_EQ (rig.value (c.moved), 1.0f) << c.learnt << " panel " << c.panel;
        EXPECT_FLOAT_EQ (rig.value (c.unmoved), before) << c.learnt << " panel " << c.panel;
    }
}

//==============================================================================
TEST (MidiDispatch, ClockMessagesDriveOnlyMidiClockArpeggiators)
{
    // Setting arpSyncMode to 2/3 puts both layers in MIDI clock mode; 0 leaves them off it. Only
    // in that mode should clock messages be counted.
    for (bool midiClockMode : { false, true })
    {
        DispatchRig rig;
        rig.set (ParamIds::arpSyncMode, midiClockMode ? 2.0f / 3.0f : 0.0f);
        auto clockOf = [&rig] (bool upper) -> ArpClock&
        {
            auto* layer = upper ? rig.core.engine->getUpperLayer() : rig.core.engine->getLowerLayer();
            return layer->getArpeggiator()->getClock();
        };

        // One tick short of a full step, so clockCount should equal the number of clock messages
        // sent.
        const int ticks = ArpClock::midiClocksPerStep (clockOf (true).noteValueIndex.load()) - 1;
        ASSERT_GE (ticks, 1);
        juce::MidiBuffer clocks;
        for (int i = 0; i < ticks; ++i)
            clocks.addEvent (juce::MidiMessage::midiClock(), i);
        rig.play (clocks, ticks + 1);

        for (bool upper : { false, true })
            EXPECT_EQ (clockOf (upper).clockCount, midiClockMode ? ticks : 0) << midiClockMode << upper;

        // A continue message resets the clock count on both layers.
        rig.play ({ { 0, juce::MidiMessage::midiContinue() } });
        for (bool upper : { false, true })
            EXPECT_EQ (clockOf (upper).clockCount, 0);
    }
}

TEST (MidiLearn, LearntPresetUpStepsPresetsOnTheMessageThreadOnly)
{
    DispatchRig rig;
    const juce::File folder (rig.core.getPresetDirectory());
    ASSERT_TRUE (folder.createDirectory());
    // Writes two presets into the preset folder so that stepping up from the current program has a
    // next preset, "Alpha", to load.
    for (const char* name : { "Alpha", "Beta" })
    {
        auto xml = rig.core.createStateXml (name);
        ASSERT_TRUE (xml != nullptr);
        ASSERT_TRUE (xml->writeTo (folder.getChildFile (juce::String (name) + ".pq7k")));
    }
    rig.core.params->midiMap.set (40, ParamIds::presetUp);
    const auto before = rig.core.params->programName.get();

    // The audio callback's thread: the controller sets "presetup" to 1, nothing is loaded there.
    std::thread audio ([&rig] { rig.play ({ { 0, cc (1, 40, 127) } }); });
    audio.join();
    EXPECT_FLOAT_EQ (rig.value (ParamIds::presetUp), 1.0f);
    EXPECT_EQ (rig.core.params->programName.get(), before);

    // Pumping messages runs the deferred step, which loads the first preset.
    orvtest::pumpMessagesUntil ([&rig] { return rig.core.params->programName.get() == "Alpha"; });
    EXPECT_EQ (rig.core.params->programName.get(), "Alpha");
}
