// Values that hosts get wrong: a parameter set to NaN, and MIDI events placed at or past the end
// of their block. Neither may change the sound beyond what a right value would, nor be lost.

#include "EditorTestSupport.h"
#include "RenderTestSupport.h"
#include "processor/PresetFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace orvtest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr int a4 = 69;

// The "Default" preset as a first start installs it into a new home.
juce::File installedDefaultPreset()
{
    useEmptyHome();
    OrvCore firstStart;
    return juce::File (firstStart.getCurrentPresetPath());
}

// A new processor on the Default preset with A4 held: 1024 samples at 48 kHz are rendered, then
// the parameter at `hostIndex` (none for -1) is handed NaN through the call both formats' layers
// make, then 1024 samples more. Every run starts from the same random seed.
struct NaNRun
{
    std::vector<float> after; // left channel of the second window
    float valueBefore = 0.0f, valueAfter = 0.0f;
    juce::String textBefore, textAfter;
};

NaNRun runWithNaN (const juce::File& preset, int hostIndex)
{
    constexpr int window = 1024;
    RenderRig rig (48000.0, 256);
    PresetFiles::load (preset, *rig.core);
    EXPECT_EQ (rig.core->params->programName.get(), "Default");
    rig.preroll();
    rig.noteOn (0, a4, 0.8f);
    rig.render (window);

    NaNRun run;
    if (auto* parameter = rig.core->getParameters()[hostIndex])
    {
        run.valueBefore = parameter->getValue();
        run.textBefore = parameter->getCurrentValueAsText();
        parameter->setValueNotifyingHost (notANumber);
        run.valueAfter = parameter->getValue();
        run.textAfter = parameter->getCurrentValueAsText();
    }
    run.after = rig.render (window)[0];
    return run;
}

// Records what the processor tells its host about parameter values.
struct HostEar final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        heard.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> heard;
};
} // namespace

TEST (HostParameterValues, NaNThroughTheHostCallLeavesEveryParameterAndTheSoundAsTheyWere)
{
    // Each parameter in a processor of its own, against the same run without NaN: the sound must
    // come out the same, sample for sample. Held A4 on the Default preset sounds every parameter
    // that the preset plays with; the value read back covers the others.
    const auto preset = installedDefaultPreset();
    ASSERT_TRUE (preset.existsAsFile());
    const auto reference = runWithNaN (preset, -1);
    ASSERT_GT (peakAbs (reference.after), 0.01f) << "the held note must sound";

    for (int index = 0; index < Params::numParameters; ++index)
    {
        const auto run = runWithNaN (preset, index);
        SCOPED_TRACE ("host index " + std::to_string (index) + ", value text " + run.textBefore.toStdString());
        EXPECT_EQ (run.valueAfter, run.valueBefore);
        EXPECT_EQ (run.textAfter, run.textBefore);
        EXPECT_TRUE (allFinite (run.after));
        EXPECT_EQ (run.after, reference.after);
    }
}

TEST (HostParameterValues, InfinitiesStillGoToTheRangesEnds)
{
    RenderRig rig;
    auto* volume = rig.core->params->getParameter (ParamIds::masterVolume);
    auto* voices = rig.core->params->getParameter (ParamIds::numberOfVoices);

    volume->setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (volume->getValue(), 1.0f);
    volume->setValueNotifyingHost (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (volume->getValue(), 0.0f);
    voices->setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (voices->getValue(), 1.0f);
}

TEST (HostParameterValues, TextsGiveFiniteValues)
{
    RenderRig rig;
    auto* voices = rig.core->params->getParameter (ParamIds::numberOfVoices); // 0 to 11
    voices->setValueNotifyingHost (4.0f / 11.0f);
    const float current = voices->getValue();

    struct Row
    {
        const char* text;
        float expected;
    };
    const Row rows[] = {
        { "nan", current },      { "NaN", current }, { "-nan", current }, { " nan", current },
        { "6", 5.0f / 11.0f },   { "inf", 1.0f },    { "-inf", 0.0f },    { "1e40", 1.0f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        const float v = voices->getValueForText (row.text);
        EXPECT_TRUE (std::isfinite (v));
        EXPECT_FLOAT_EQ (v, row.expected);
    }

    // A host that shows the text of a NaN it holds itself sees the current value's text.
    EXPECT_EQ (voices->getText (notANumber, 20), voices->getCurrentValueAsText());
    EXPECT_EQ (voices->getCurrentValueAsText(), voices->getText (current, 20));
}

TEST (HostParameterValues, TheHostHearsTheValueKeptFromTheMessageThread)
{
    RenderRig rig;
    HostEar ear;
    rig.core->addListener (&ear);
    auto* volume = rig.core->params->getParameter (ParamIds::masterVolume);
    const float kept = volume->getValue();

    volume->setValueNotifyingHost (notANumber);
    rig.render (256); // audio blocks say nothing
    const auto heardFirst = ear.heard;
    rig.core->handlePendingRequests(); // what the processor's message-thread timer does
    rig.core->handlePendingRequests();
    rig.core->removeListener (&ear);

    // The framework hands the host's own number on; the message thread then says, once, what the
    // parameter kept.
    ASSERT_EQ (heardFirst.size(), 1u);
    EXPECT_EQ (heardFirst[0].first, volume->getParameterIndex());
    EXPECT_TRUE (std::isnan (heardFirst[0].second));
    ASSERT_EQ (ear.heard.size(), 2u);
    EXPECT_EQ (ear.heard[1], std::make_pair (volume->getParameterIndex(), kept));
}

namespace
{
// What every control of a component tree shows: slider values, toggle states, combo box items.
std::vector<double> shownValues (juce::Component& root)
{
    std::vector<double> values;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&c))
            values.push_back (slider->getValue());
        else if (auto* button = dynamic_cast<juce::Button*> (&c))
            values.push_back (button->getToggleState() ? 1.0 : 0.0);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            values.push_back (box->getSelectedItemIndex());
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return values;
}
} // namespace

TEST (HostParameterValues, AnOpenEditorKeepsShowingTheValuesKept)
{
    // The framework tells the editor's controls the host's own number; they show what the
    // parameter kept instead, and the panel draws as before (a control at NaN drew broken paths).
    useFreshHome();
    OrvCore core;
    OpenEditor open (core);
    open.editor->setSize (1210, 618);
    const auto before = shownValues (*open.editor);
    ASSERT_GT (before.size(), 100u);

    for (auto* parameter : core.getParameters())
        parameter->setValueNotifyingHost (notANumber);

    EXPECT_EQ (shownValues (*open.editor), before);
    juce::Image image (juce::Image::ARGB, 1210, 618, true);
    juce::Graphics g (image);
    open.editor->paintEntireComponent (g, true);
}

namespace
{
struct TimedEvent
{
    int position; // may be at or past the block's end
    juce::MidiMessage message;
};

struct Block
{
    int numSamples;
    std::vector<TimedEvent> events;
};

juce::MidiMessage on (int note)
{
    return juce::MidiMessage::noteOn (1, note, 0.8f);
}
juce::MidiMessage off (int note)
{
    return juce::MidiMessage::noteOff (1, note);
}

struct LateEventRow
{
    const char* name;
    std::vector<Block> blocks;
    std::vector<int> soundingNotes; // held after the blocks, on screen and in the sound
    const char* echoes; // the MIDI output, "on 69 @255" at absolute sample positions
};

juce::String describe (const juce::MidiBuffer& echoes)
{
    juce::StringArray parts;
    for (const auto meta : echoes)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOnOrOff())
            parts.add (juce::String (m.isNoteOn() ? "on " : "off ") + juce::String (m.getNoteNumber()) + " @"
                       + juce::String (meta.samplePosition));
    }
    return parts.joinIntoString (", ");
}
} // namespace

TEST (LateMidiEvents, PlayAtTheLastSampleOfTheirBlockInTheirOrder)
{
    const LateEventRow rows[] = {
        { "note-off at the block's length",
          { { 256, { { 0, on (a4) } } }, { 256, { { 256, off (a4) } } } },
          {},
          "on 69 @0, off 69 @511" },
        { "note-off far past the block's end",
          { { 256, { { 0, on (a4) } } }, { 256, { { 1000, off (a4) } } } },
          {},
          "on 69 @0, off 69 @511" },
        { "note-on and its note-off both past the end",
          { { 256, { { 300, on (a4) }, { 400, off (a4) } } } },
          {},
          "on 69 @255, off 69 @255" },
        { "several late events keep their order",
          { { 256, { { 256, on (a4) }, { 300, on (72) }, { 400, off (a4) } } } },
          { 72 },
          "on 69 @255, on 72 @255, off 69 @255" },
        { "events inside the block keep their positions",
          { { 256, { { 100, on (a4) }, { 255, off (a4) }, { 256, on (72) } } } },
          { 72 },
          "on 69 @100, off 69 @255, on 72 @255" },
        { "a note-off in a block without samples",
          { { 256, { { 0, on (a4) } } }, { 0, { { 0, off (a4) } } } },
          {},
          "on 69 @0, off 69 @256" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        RenderRig rig (48000.0, 256);
        rig.plainSaw();
        rig.preroll();

        juce::MidiBuffer echoes;
        int position = 0;
        auto play = [&] (const Block& block)
        {
            juce::MidiBuffer midi;
            for (const auto& e : block.events)
                midi.addEvent (e.message, e.position);
            juce::AudioBuffer<float> view (rig.buffer.getArrayOfWritePointers(), rig.numChannels, block.numSamples);
            rig.core->processBlock (view, midi);
            for (const auto meta : midi)
                echoes.addEvent (meta.getMessage(), meta.samplePosition + position);
            position += block.numSamples;
        };
        for (const auto& block : row.blocks)
            play (block);
        // Two quiet blocks: the release of a plain saw is over within them.
        for (int i = 0; i < 2; ++i)
            play ({ 256, {} });

        EXPECT_EQ (describe (echoes), juce::String (row.echoes));

        const float peak = rig.buffer.getMagnitude (0, 0, 256);
        if (row.soundingNotes.empty())
            EXPECT_LT (peak, 1.0e-4f) << "a note still sounds";
        else
            EXPECT_GT (peak, 0.01f) << "the note does not sound";

        for (int note : { a4, 72 })
        {
            const bool held =
                std::find (row.soundingNotes.begin(), row.soundingNotes.end(), note) != row.soundingNotes.end();
            EXPECT_EQ (rig.core->keyboardState.isNoteOn (1, note), held) << "on-screen keyboard, note " << note;
        }
    }
}

TEST (LateMidiEvents, OnScreenNotesInABlockWithoutSamplesPlayOnce)
{
    // The on-screen keyboard's notes join a block without samples at its position 0 and are
    // played with the host's events: neither lost nor played twice.
    RenderRig rig (48000.0, 256);
    rig.plainSaw();
    rig.preroll();
    rig.core->keyboardState.noteOn (1, a4, 0.8f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (rig.buffer.getArrayOfWritePointers(), rig.numChannels, 0);
    rig.core->processBlock (empty, midi);
    const auto out = rig.render (512);

    EXPECT_GT (peakOf (out), 0.01f);
    EXPECT_EQ (describe (rig.echoes), "on 69 @0");
}
