/*
 * Tests OrvCore as a JUCE audio processor: the bus layouts it accepts and declares, its fixed
 * capability and single-program answers, its state before a host rate is known, the rebuild on a
 * rate change, the MIDI switches read from the settings file, and its lifetime while rendering,
 * with an editor and beside a second instance. makeLayout and channels build the layouts for the
 * table-driven check, and renderBlocks drives processBlock as a host would, checking that every
 * sample is finite.
 */
#include <gtest/gtest.h>
#include "processor/OrvCore.h"
#include "params/ParamIds.h"

namespace
{
using Set = juce::AudioChannelSet;

// Buses are added in the given order, so the first output set is the main bus.
juce::AudioProcessor::BusesLayout makeLayout (std::vector<Set> inputs, std::vector<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : inputs)
        layout.inputBuses.add (s);
    for (auto& s : outputs)
        layout.outputBuses.add (s);
    return layout;
}

Set channels (int n) { return Set::discreteChannels (n); }
} // namespace

TEST (Processor, BusLayoutRules)
{
    struct Case
    {
        const char* what;
        std::vector<Set> inputs, outputs;
        bool accepted;
    };
    // Only the main output's channel count decides: 2 or 6 pass, while 1, 4, 8 or no output are
    // refused. Auxiliary outputs are not checked, and an input is accepted when stereo but refused
    // with 3 channels.
    const Case cases[] = {
        { "stereo main", {}, { Set::stereo() }, true },
        { "six-channel main", {}, { channels (6) }, true },
        { "stereo main with both layer buses", {}, { Set::stereo(), Set::stereo(), Set::stereo() }, true },
        { "main decides, aux ignored", {}, { Set::stereo(), channels (5), Set::disabled() }, true },
        { "mono main", {}, { Set::mono() }, false },
        { "four-channel main", {}, { channels (4) }, false },
        { "eight-channel main", {}, { channels (8) }, false },
        { "no output bus", {}, {}, false },
        { "stereo input accepted", { Set::stereo() }, { Set::stereo() }, true },
        { "three-channel input refused", { channels (3) }, { Set::stereo() }, false },
    };
    OrvCore core;
    for (auto& c : cases)
        EXPECT_EQ (core.isBusesLayoutSupported (makeLayout (c.inputs, c.outputs)), c.accepted) << c.what;
}

TEST (Processor, BusesAsDeclared)
{
    OrvCore core;
    EXPECT_EQ (core.getBusCount (true), 0);
    // Three stereo outputs are declared, but only the main one is enabled, so the total output
    // channel count is 2.
    ASSERT_EQ (core.getBusCount (false), 3);
    const char* names[] = { "Output", "Panel Low", "Panel High" };
    for (int i = 0; i < 3; ++i)
    {
        auto* bus = core.getBus (false, i);
        EXPECT_EQ (bus->getName(), names[i]);
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
        EXPECT_EQ (bus->isEnabled(), i == 0) << names[i];
    }
    EXPECT_EQ (core.getTotalNumOutputChannels(), 2);
}

TEST (Processor, CapabilityAndProgramQueries)
{
    OrvCore core;
    EXPECT_EQ (core.getName(), "ORV-Q-7");
    EXPECT_TRUE (core.acceptsMidi());
    EXPECT_TRUE (core.producesMidi());
    EXPECT_TRUE (core.supportsMPE());
    EXPECT_FALSE (core.isMidiEffect());
    EXPECT_TRUE (core.hasEditor());
    EXPECT_EQ (core.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (core.getNumPrograms(), 1);
    EXPECT_EQ (core.getCurrentProgram(), 0);
    // There is a single program: setCurrentProgram is ignored, every index gets the same name, and
    // changeProgramName renames the programName parameter whatever the index.
    core.setCurrentProgram (3);
    EXPECT_EQ (core.getCurrentProgram(), 0);
    EXPECT_EQ (core.getProgramName (0), "default");
    EXPECT_EQ (core.getProgramName (5), "default");
    core.changeProgramName (3, "Night Pad");
    EXPECT_EQ (core.params->programName.get(), "Night Pad");
    // These queries are deprecated, so their warnings are silenced; channel names are 1-based.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (core.getOutputChannelName (0), "1");
    EXPECT_EQ (core.getOutputChannelName (5), "6");
    EXPECT_EQ (core.getInputChannelName (1), "2");
    EXPECT_TRUE (core.isOutputChannelStereoPair (0));
    EXPECT_TRUE (core.isInputChannelStereoPair (0));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST (Processor, ConstructionWithoutHostRateUses44100)
{
    OrvCore core;
    EXPECT_EQ (core.sampleRate, 44100.0f);
    EXPECT_EQ (core.lastBpm, -1.0f);
    EXPECT_EQ (core.pendingProgram.load(), 0);
    EXPECT_FALSE (core.lockTuning.load());
    EXPECT_EQ (core.defaultScale, 0.75f);
    EXPECT_EQ (core.params->getParameterValue (ParamIds::midiLearn), 0.0f);
}

TEST (Processor, PrepareToPlayAppliesTheHostRate)
{
    // The rebuild for a new rate happens here, not in the first audio block.
    OrvCore core;
    // Counts rebuilds, so the second prepare at the same rate is seen to leave it unchanged.
    const int before = core.getSampleRateChangeCount();
    // Sets the rate details first, as a host does before prepareToPlay.
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);
    EXPECT_EQ (core.sampleRate, 48000.0f);
    EXPECT_EQ (core.getSampleRateChangeCount(), before + 1);
    core.prepareToPlay (48000.0, 256); // the same rate again: nothing to rebuild
    EXPECT_EQ (core.getSampleRateChangeCount(), before + 1);
}

TEST (Processor, MidiSwitchesReadFromSettings)
{
    struct Case
    {
        const char* programChange; // nullptr: key absent
        const char* output;
        bool programChangeDisabled, outputDisabled;
    };
    // Program changes are disabled when the key is absent or reads as "true" ignoring case; output
    // is disabled by a nonzero integer value, and "7" counts as well.
    const Case cases[] = {
        { nullptr, nullptr, true, false },
        { "true", "1", true, true },
        { "TRUE", "0", true, false },
        { "1", "true", false, false }, // "1" is not "true"; "true" reads as the integer 0
        { "false", "7", false, true },
    };
    for (auto& c : cases)
    {
        {
            PluginSettings settings;
            // Deleting the file makes each case start with no keys; the inner scope ends the
            // settings object before the core is constructed.
            settings.getSettingsFile().deleteFile();
            if (c.programChange != nullptr) // keys ignore case
            {
                ASSERT_TRUE (settings.set ("MIDIProgramChangeDisabled", c.programChange).wasOk());
            }
            if (c.output != nullptr)
            {
                ASSERT_TRUE (settings.set (ParamIds::midiOutputDisabled, c.output).wasOk());
            }
        }
        OrvCore core;
        EXPECT_EQ (core.midiProgramChangeDisabled.load(), c.programChangeDisabled) << c.programChange;
        EXPECT_EQ (core.midiOutputDisabled.load(), c.outputDisabled) << c.output;
    }
}

TEST (Processor, SettingsLiveInTheUsersConfigFolder)
{
    PluginSettings settings;
    const auto expected = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile (".config/Brenwick/ORV-Q-7.xml");
    EXPECT_EQ (settings.getSettingsFile(), expected);
}

namespace
{
// Renders a few blocks the way a host does and checks the output is finite.
void renderBlocks (OrvCore& core, int numChannels, int blocks)
{
    juce::AudioBuffer<float> buffer (numChannels, 256);
    juce::MidiBuffer midi;
    // The note-on at sample 10 is sent only in the first block; the buffer is cleared afterwards,
    // so the note keeps sounding with no further events.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        core.processBlock (buffer, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
        midi.clear();
    }
}
} // namespace

TEST (Processor, RendersAndIsDestroyedCleanly)
{
    // Held by unique_ptr so that destruction happens at reset, after releaseResources, in host
    // order.
    auto core = std::make_unique<OrvCore>();
    core->setRateAndBufferSizeDetails (48000.0, 256);
    core->prepareToPlay (48000.0, 256);
    renderBlocks (*core, 2, 8);
    core->releaseResources();
    core.reset();
}

TEST (Processor, EditorOpensAndClosesWhileRendering)
{
    auto core = std::make_unique<OrvCore>();
    core->prepareToPlay (44100.0, 256);
    for (int round = 0; round < 2; ++round)
    {
        auto* editor = core->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        renderBlocks (*core, 2, 4);
        auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (snapshot.isValid());
        // The host's order is to call editorBeingDeleted before deleting the editor; two rounds
        // check that reopening works and rendering continues.
        core->editorBeingDeleted (editor);
        delete editor;
    }
    renderBlocks (*core, 2, 2);
}

TEST (Processor, SecondInstanceAlongsideTheFirst)
{
    // Hosts (and some format adapters) make a throwaway instance while another lives.
    OrvCore first;
    {
        OrvCore second;
        // Each instance has its own 156 parameters, before and after the second one is destroyed.
        EXPECT_EQ (second.getParameters().size(), 156);
    }
    EXPECT_EQ (first.getParameters().size(), 156);
}

TEST (Processor, FactoryFunctionMakesTheProcessor)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<OrvCore*> (p.get()), nullptr);
}
