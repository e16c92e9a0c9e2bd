/*
 * Unit tests of SynthEngine below the audio callback, plus voice calibration records, the shared
 * state's tuning table, the note-echo buffer and appendMidiEvent. Engine tests call noteOn,
 * handleNoteOff and processSample directly. Releases asked for by a parameter change are applied
 * at the next rendered sample, so tests set a parameter, render one sample with renderSamples,
 * then play. MidiOutputBuffer tests follow its cycle: beginBlock, advance position as samples are
 * rendered, add echoes, then endBlock into a host buffer. appendMidiEvent is checked byte for byte
 * against MidiBuffer::addEvent.
 */
#include "EngineTestSupport.h"
#include "engine/ArpSeqController.h"
#include "engine/BlepTables.h"
#include "engine/DspHelpers.h"
#include "engine/MidiBufferAppend.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceManager.h"
#include "params/ParamIds.h"
#include "LinearCost.h"

#include <cstring>
#include <thread>
#include <vector>

using orvtest::EngineFixture;
using orvtest::gatedVoices;

namespace
{

// Advances the engine by count samples and throws the output away, only so pending work such as
// releases is applied.
void renderSamples (SynthEngine& engine, int count)
{
    // processSample writes all six outputs rather than adding to them, so these need no initial
    // values.
    float a, b, c, d, e, f;
    for (int i = 0; i < count; ++i)
        engine.processSample (a, b, c, d, e, f);
}

} // namespace

TEST (Engine, KeyModesRouteNotesToTheirLayers)
{
    // keyMode and panel are normalised settings; lower and upper are the gated-voice counts
    // expected after the note.
    struct Case { float keyMode; float panel; int note; int lower; int upper; };
    const Case cases[] = {
        { 0.0f, 1.0f, 40, 1, 1 },  // DUAL: both layers
        { 0.5f, 1.0f, 59, 1, 0 },  // SPLIT: below 60 is LOWER
        { 0.5f, 0.0f, 60, 0, 1 },  // SPLIT: 60 and up is UPPER, whatever the panel
        { 1.0f, 1.0f, 30, 0, 1 },  // WHOLE, UPPER panel shown
        { 1.0f, 0.0f, 90, 1, 0 },  // WHOLE, LOWER panel shown
        { 1.0f, 0.5f, 90, 0, 1 },  // the panel counts as UPPER from 0.5 up
    };
    for (const auto& c : cases)
    {
        EngineFixture f;
        // Opens an echo block, as processBlock would, before notes are played directly on the
        // engine.
        f.core->midiOutputBuffer->beginBlock();
        f.set (ParamIds::keyMode, c.keyMode);
        f.set (ParamIds::panelModeLowHigh, c.panel);
        renderSamples (f.engine(), 1);  // applies the releases the mode change asked for

        f.engine().noteOn (c.note, 0.8f, false);
        EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), c.lower) << c.keyMode << " " << c.note;
        EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), c.upper) << c.keyMode << " " << c.note;
    }
}

TEST (Engine, DualPlaysTheUpperLayerFirst)
{
    EngineFixture f;
    f.set (ParamIds::keyMode, 0.0f);
    renderSamples (f.engine(), 1);
    // In DUAL, note 64 targets both layers, and the order in targetLayers is the order they are
    // played.
    f.engine().selectTargetLayers (64);
    ASSERT_EQ (f.engine().targetLayers.size(), 2);
    EXPECT_EQ (f.engine().targetLayers[0], f.engine().getUpperLayer());
    EXPECT_EQ (f.engine().targetLayers[1], f.engine().getLowerLayer());
}

TEST (Engine, NoteOffFollowsTheKeyModeInForceAtTheNoteOff)
{
    EngineFixture f;
    f.core->midiOutputBuffer->beginBlock();
    f.set (ParamIds::keyMode, 0.5f);  // SPLIT
    renderSamples (f.engine(), 1);

    f.engine().noteOn (50, 1.0f, false);  // LOWER
    f.engine().noteOn (70, 1.0f, false);  // UPPER
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 1);

    // The note-off for note 50 on channel 1 releases only the lower layer, the one the note was
    // routed to under SPLIT.
    f.engine().handleNoteOff (1, 50);
    // One rendered sample lets the release take effect before the voices are counted.
    renderSamples (f.engine(), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), 0);
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 1);
}

TEST (Engine, KeyModeChangeReleasesBothLayersAndPanelChangeOnlyInWhole)
{
    EngineFixture f;
    f.core->midiOutputBuffer->beginBlock();
    f.set (ParamIds::keyMode, 0.0f);  // DUAL
    renderSamples (f.engine(), 1);
    f.engine().noteOn (60, 1.0f, false);
    ASSERT_EQ (gatedVoices (*f.engine().getLowerLayer()) + gatedVoices (*f.engine().getUpperLayer()), 2);

    f.set (ParamIds::panelModeLowHigh, 0.0f);  // not WHOLE: nothing released
    renderSamples (f.engine(), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()) + gatedVoices (*f.engine().getUpperLayer()), 2);

    f.set (ParamIds::keyMode, 1.0f);  // WHOLE: released at the next rendered sample
    // Both voices are still held straight after the set, because the release waits for the next
    // rendered sample.
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()) + gatedVoices (*f.engine().getUpperLayer()), 2);
    renderSamples (f.engine(), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()) + gatedVoices (*f.engine().getUpperLayer()), 0);

    f.engine().noteOn (60, 1.0f, false);  // LOWER panel shown
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), 1);
    // In WHOLE, a panel change does release the held note.
    f.set (ParamIds::panelModeLowHigh, 1.0f);
    renderSamples (f.engine(), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), 0);
}

TEST (Engine, MasterVolumeAndBalanceCurves)
{
    EngineFixture f;
    struct Case { float value; float gain; };
    // Volume 0, 0.5 and 1 give gains 0, 1 and 4: silence, unity at the centre and four times at
    // the top.
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 0.5f, 1.0f }, Case { 1.0f, 4.0f } })
    {
        f.set (ParamIds::masterVolume, c.value);
        EXPECT_FLOAT_EQ (f.engine().masterGain, c.gain) << c.value;
    }
    struct Balance { float value; float lower; float upper; };
    // At the centre both layers get 0.75; at either end one layer gets 1 and the other 0.
    for (const auto& c : { Balance { 0.5f, 0.75f, 0.75f }, Balance { 0.0f, 1.0f, 0.0f }, Balance { 1.0f, 0.0f, 1.0f } })
    {
        f.set (ParamIds::balance, c.value);
        EXPECT_FLOAT_EQ (f.engine().lowerBalance, c.lower) << c.value;
        EXPECT_FLOAT_EQ (f.engine().upperBalance, c.upper) << c.value;
    }
}

TEST (Engine, WheelsAndSwitchesReachTheSharedState)
{
    EngineFixture f;
    auto& s = *f.engine().getState();
    // The pitch wheel is mapped bipolar: 0 gives -1 and 1 gives +1.
    f.set (ParamIds::pitchWheel, 0.0f);
    EXPECT_FLOAT_EQ (s.pitchWheel, -1.0f);
    f.set (ParamIds::pitchWheel, 1.0f);
    EXPECT_FLOAT_EQ (s.pitchWheel, 1.0f);
    f.set (ParamIds::modulationWheel, 0.25f);
    EXPECT_FLOAT_EQ (s.modWheel, 0.25f);
    // midiLearn sets midiLearnOn, and the midiClock parameter drives midiMapLocked.
    f.set (ParamIds::midiLearn, 1.0f);
    EXPECT_TRUE (s.midiLearnOn);
    f.set (ParamIds::midiClock, 1.0f);
    EXPECT_TRUE (s.midiMapLocked);
}

TEST (Engine, VoiceCountAndAssignModeReachBothVoiceManagers)
{
    EngineFixture f;
    // Defaults: 6 voices, POLY I (no stealing) - values that only come out right when the
    // listener is given values in the parameter's own range.
    for (auto* layer : { f.engine().getLowerLayer(), f.engine().getUpperLayer() })
    {
        EXPECT_EQ (layer->getVoiceManager()->getActiveCount(), 6);
        EXPECT_TRUE (layer->getVoiceManager()->isNoSteal());
    }
    // The top of the voice-count range gives 12 active voices in each layer.
    f.set (ParamIds::numberOfVoices, 1.0f);
    EXPECT_EQ (f.engine().getLowerLayer()->getVoiceManager()->getActiveCount(), 12);
    EXPECT_EQ (f.engine().getUpperLayer()->getVoiceManager()->getActiveCount(), 12);

    f.set ("assignmode2", 1.0f / 3.0f);  // UNISON on the upper layer only
    EXPECT_TRUE (f.upper().unisonMode);
    EXPECT_FALSE (f.lower().unisonMode);
}

TEST (Engine, EveryChangeBecomesTheLastChangedParameter)
{
    EngineFixture f;
    f.set ("vcomix1", 0.1f);  // a parameter the engine itself ignores
    EXPECT_EQ (f.engine().getLastChangedParameterId(), "vcomix1");
    f.set (ParamIds::masterVolume, 0.3f);
    EXPECT_EQ (f.engine().getLastChangedParameterId(), "mastervolume");
}

TEST (Engine, MidiClearEmptiesTheMapAndFallsBackToZero)
{
    EngineFixture f;
    auto& map = f.core->params->midiMap;
    // Two controller mappings, 7 and 10, that the clear must remove.
    map.set (7, "mastervolume");
    map.set (10, "pan1");
    f.set (ParamIds::midiClear, 1.0f);
    EXPECT_FALSE (map.contains (7));
    EXPECT_FALSE (map.contains (10));
    // The clear parameter falls back to 0 after acting, so the next set to 1 is again a change and
    // clears again.
    EXPECT_EQ (f.core->params->getParameter (ParamIds::midiClear)->getValue(), 0.0f);

    map.set (7, "mastervolume");
    f.set (ParamIds::midiClear, 1.0f);  // the next press clears again
    EXPECT_FALSE (map.contains (7));
}

TEST (Engine, PresetStepsOnlyAtExactlyOne)
{
    EngineFixture f;
    std::vector<int> steps;
    // Records each step delta: +1 for up and -1 for down.
    f.engine().onPresetStep = [&steps] (int delta) { steps.push_back (delta); };

    // 0.99 is not treated as a press.
    f.set (ParamIds::presetUp, 0.99f);
    EXPECT_TRUE (steps.empty());
    f.set (ParamIds::presetUp, 1.0f);
    f.set (ParamIds::presetUp, 1.0f);  // no change, no listener call
    f.set (ParamIds::presetDown, 1.0f);
    EXPECT_EQ (steps, (std::vector<int> { 1, -1 }));
}

TEST (Engine, PresetStepIsNotReenteredWhileItRuns)
{
    EngineFixture f;
    int calls = 0;
    // While the step for presetUp is running, the callback sets presetDown to 0 and then 1; only
    // one call may result.
    f.engine().onPresetStep = [&] (int)
    {
        ++calls;
        // A load that sets the step parameter again while the step runs.
        f.set (ParamIds::presetDown, 0.0f);
        f.set (ParamIds::presetDown, 1.0f);
    };
    f.set (ParamIds::presetUp, 1.0f);
    EXPECT_EQ (calls, 1);
}

TEST (Engine, SampleRateReachesEveryRateDependentPart)
{
    EngineFixture f;
    // A non-zero smoother state that setSampleRate must clear.
    f.engine().getState()->pitchWheelSmoother->state = 0.5f;
    f.engine().setSampleRate (48000.0f);
    EXPECT_FLOAT_EQ (f.engine().getSampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ (f.engine().getState()->blepTables->sampleRate, 48000.0f);
    EXPECT_FLOAT_EQ (f.engine().getState()->pitchWheelSmoother->state, 0.0f);
    // The smoother's g scales with the rate: 200 at 44100 becomes 200 × 48000 / 44100 ≈ 217.7 at
    // 48 kHz.
    EXPECT_FLOAT_EQ (f.engine().getState()->pitchWheelSmoother->g, 200.0f * 48000.0f / 44100.0f);
    // Lower-layer voice 11 and the upper arpeggiator's clock also take up the new rate.
    EXPECT_FLOAT_EQ (f.engine().getLowerLayer()->getVoiceManager()->getVoice (11).getSampleRate(), 48000.0f);
    EXPECT_FLOAT_EQ (f.engine().getUpperLayer()->getArpeggiator()->getClock().sampleRate.load(), 48000.0f);

    f.engine().setSampleRate (0.0f);  // no rate from the host: 44100
    EXPECT_FLOAT_EQ (f.engine().getSampleRate(), 44100.0f);
}

TEST (Engine, IdleEngineAddsExactlyNothing)
{
    EngineFixture f;
    float out[6] = { 9, 9, 9, 9, 9, 9 };  // written, not added to
    f.engine().processSample (out[0], out[1], out[2], out[3], out[4], out[5]);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
}

//==============================================================================
TEST (VoiceCalibration, DerivedFactorsFollowTheRawValues)
{
    // A default record has zero detune and both pan gains at 1.
    VoiceTuning t;
    EXPECT_NEAR (t.vco2Detune.load(), 0.0f, 1.0e-12f);
    EXPECT_FLOAT_EQ (t.panLeft.load(), 1.0f);
    EXPECT_FLOAT_EQ (t.panRight.load(), 1.0f);

    struct Case { float raw; float offset; float factor; };
    // Raw 0, 0.5 and 1 give offsets of raw − 0.5 (-0.5, 0, 0.5) and release factors of raw + 0.5
    // (0.5, 1, 1.5).
    for (const auto& c : { Case { 0.0f, -0.5f, 0.5f }, Case { 0.5f, 0.0f, 1.0f }, Case { 1.0f, 0.5f, 1.5f } })
    {
        t.set (VoiceTuning::Cutoff, c.raw);
        t.set (VoiceTuning::Detune, c.raw);
        t.set (VoiceTuning::Release, c.raw);
        EXPECT_FLOAT_EQ (t.cutoffOffset.load(), c.offset);
        EXPECT_FLOAT_EQ (t.vco1Detune.load(), c.offset);
        EXPECT_FLOAT_EQ (t.releaseFactor.load(), c.factor);
    }

    // At either pan end the near side gets 4/3 (1.3333334) and the far side 0.
    t.set (VoiceTuning::Pan, 0.0f);
    EXPECT_FLOAT_EQ (t.panLeft.load(), 1.3333334f);
    EXPECT_FLOAT_EQ (t.panRight.load(), 0.0f);
    t.set (VoiceTuning::Pan, 1.0f);
    EXPECT_FLOAT_EQ (t.panLeft.load(), 0.0f);
    EXPECT_FLOAT_EQ (t.panRight.load(), 1.3333334f);

    // Out-of-range and non-finite inputs never leave 0..1.
    t.set (VoiceTuning::Attack, 7.0f);
    EXPECT_FLOAT_EQ (t.attack.load(), 1.0f);
    // A NaN input also reads back as 1 here.
    t.set (VoiceTuning::Attack, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (t.attack.load(), 1.0f);
}

TEST (VoiceCalibration, EachRecordServesOneVoiceOfEachLayer)
{
    // Layer "2" voice 0 and layer "1" voice 7 share record 0, while layer "1" voice 0 uses record
    // 5.
    EXPECT_EQ (VoiceTuningSet::recordIndexFor ("2", 0), 0);
    EXPECT_EQ (VoiceTuningSet::recordIndexFor ("1", 7), 0);
    EXPECT_EQ (VoiceTuningSet::recordIndexFor ("1", 0), 5);
    // Over voices 0 to 11 of layer "1", each of the 12 records is used exactly once.
    std::vector<int> seen (12, 0);
    for (int i = 0; i < 12; ++i)
        ++seen[(size_t) VoiceTuningSet::recordIndexFor ("1", i)];
    EXPECT_EQ (seen, std::vector<int> (12, 1));
}

TEST (EngineState, TuningStartsAsIdentityAndIgnoresNonFiniteEntries)
{
    MidiOutputBuffer echo;
    VoiceTuningSet set;
    SynthEngineState s (&echo, &set);
    EXPECT_TRUE (s.isIdentityTuning());
    EXPECT_EQ (s.tuningName.get(), "No Microtuning");
    // The pitch-wheel smoother's coefficient starts at 1/201.
    EXPECT_FLOAT_EQ (s.pitchWheelSmoother->coefficient, 1.0f / 201.0f);

    // A table that raises each note by half a semitone, except entry 3, which is infinite.
    float table[128];
    for (int i = 0; i < 128; ++i)
        table[i] = (float) i + 0.5f;
    table[3] = std::numeric_limits<float>::infinity();
    s.setTuning (table, "Half up");
    EXPECT_FLOAT_EQ (s.getNotePitch (60), 60.5f);
    // The infinite entry falls back to the note number itself.
    EXPECT_FLOAT_EQ (s.getNotePitch (3), 3.0f);
    EXPECT_FLOAT_EQ (s.getNotePitch (500), 127.5f);  // index clamped
    EXPECT_EQ (s.tuningName.get(), "Half up");
    // resetTuning returns the state to identity tuning.
    s.resetTuning();
    EXPECT_TRUE (s.isIdentityTuning());
}

//==============================================================================
TEST (NoteEchoBuffer, EchoesFormatAndPositions)
{
    MidiOutputBuffer echo;
    echo.beginBlock();
    // Two note-ons stamped at sample 5 and a note-off at 9; position 10 means ten samples were
    // rendered.
    echo.position = 5;
    echo.addNoteOn (64, 1.0f);
    echo.addNoteOn (65, 0.5f);
    echo.position = 9;
    echo.addNoteOff (64);
    echo.position = 10;

    juce::MidiBuffer out;
    out.addEvent (juce::MidiMessage::noteOn (3, 1, (juce::uint8) 1), 0);  // never passes through
    // true means output is enabled, so the echoes replace the buffer's original contents.
    echo.endBlock (out, true);

    std::vector<juce::MidiMessage> msgs;
    std::vector<int> positions;
    for (const auto meta : out)
    {
        msgs.push_back (meta.getMessage());
        positions.push_back (meta.samplePosition);
    }
    ASSERT_EQ (msgs.size(), 3u);
    EXPECT_EQ (positions, (std::vector<int> { 5, 5, 9 }));
    EXPECT_TRUE (msgs[0].isNoteOn() && msgs[0].getChannel() == 1 && msgs[0].getVelocity() == 127);
    EXPECT_EQ (msgs[1].getVelocity(), 63);  // trunc (127 * 0.5)
    // Note-offs go out with velocity 127.
    EXPECT_TRUE (msgs[2].isNoteOff() && msgs[2].getVelocity() == 127);
    // endBlock empties the internal events and resets position to 0 for the next block.
    EXPECT_EQ (echo.events.getNumEvents(), 0);
    EXPECT_EQ (echo.position, 0);
}

TEST (NoteEchoBuffer, EchoesFromAnotherThreadArriveAtTheStartOfTheNextBlock)
{
    MidiOutputBuffer echo;
    echo.beginBlock();
    echo.position = 20;
    // An echo added from another thread goes to a queue rather than into the render thread's
    // events.
    std::thread other ([&] { echo.addNoteOff (42); });
    other.join();
    EXPECT_EQ (echo.events.getNumEvents(), 0);  // the render thread's buffer is not touched
    EXPECT_EQ (echo.getNumQueued(), 1);

    juce::MidiBuffer out;
    // The queued echo is not handed out in the block that was already open when it arrived.
    echo.endBlock (out, true);
    EXPECT_TRUE (out.isEmpty());

    // The next block that renders at least one sample delivers it at sample 0.
    echo.beginBlock();
    echo.position = 4;
    echo.endBlock (out, true);
    ASSERT_EQ (out.getNumEvents(), 1);
    const auto meta = *out.begin();
    EXPECT_EQ (meta.samplePosition, 0);
    EXPECT_TRUE (meta.getMessage().isNoteOff());
}

TEST (NoteEchoBuffer, EmptyBlocksKeepNoteOffsAndDisabledOutputDropsThem)
{
    MidiOutputBuffer echo;
    echo.beginBlock();
    // Added at position 0, before any sample has been rendered.
    echo.addNoteOff (50);
    juce::MidiBuffer out;
    echo.endBlock (out, true);  // no sample rendered
    EXPECT_TRUE (out.isEmpty());

    echo.beginBlock();
    // Once one sample has been rendered in a later block, the kept note-off goes out.
    echo.position = 1;
    echo.endBlock (out, true);
    EXPECT_EQ (out.getNumEvents(), 1);

    echo.beginBlock();
    echo.addNoteOff (51);
    echo.position = 1;
    echo.endBlock (out, false);  // output switched off: emptied, nothing sent
    EXPECT_TRUE (out.isEmpty());
    EXPECT_EQ (echo.events.getNumEvents(), 0);

    // Kept echoes are bounded by the reserved room.
    echo.beginBlock();
    // Nothing is rendered, so these 1000 note-offs are kept rather than sent, and events still
    // reads empty after endBlock.
    for (int i = 0; i < 1000; ++i)
        echo.addNoteOff (i & 127);
    echo.endBlock (out, true);
    EXPECT_EQ (echo.events.getNumEvents(), 0);
}

// A block with many echoes (a host that sends thousands of notes at one sample) costs time linear
// in them, in the voices' echoes and in handing them to the host. The buffers are kept from block
// to block, as in the plug-in, so that the timed blocks do not fault in fresh memory.
TEST (NoteEchoBuffer, ManyEchoesAtOneSampleCostLinearTime)
{
    MidiOutputBuffer echo;
    juce::MidiBuffer out;
    // One block of count echoes alternating note-on and note-off at position 0, handed over after
    // one rendered sample.
    const auto echoBlock = [&] (int count)
    {
        echo.beginBlock();
        for (int i = 0; i < count; ++i)
        {
            if (i % 2 == 0)
                echo.addNoteOn (36 + i % 60, 1.0f);
            else
                echo.addNoteOff (36 + i % 60);
        }
        echo.position = 1;
        echo.endBlock (out, true);
        ASSERT_EQ (out.getNumEvents(), count);
        // Every echo is stamped at sample 0.
        ASSERT_EQ (out.getLastEventTime(), 0);
    };
    // A 32000-echo warm-up grows the reused buffers; growthOfCost then compares 2000 echoes with
    // 16 times as many, and a limit of 64 separates linear from quadratic.
    echoBlock (32000);
    // 16 times the echoes: about 16 times the time when linear, 256 times when quadratic.
    EXPECT_LT (orvtest::growthOfCost (echoBlock, 2000, 16), 64.0);
}

// Appending gives the very buffer that MidiBuffer::addEvent gives for events in time order, event
// kinds of every length rule included, and refuses what addEvent refuses.
TEST (MidiBufferAppend, GivesTheBufferAddEventGives)
{
    // Each case holds the raw bytes, how many of them are offered, and the sample position.
    struct Case
    {
        std::vector<juce::uint8> bytes;
        int maxBytes; // bytes offered; the event's own length is found from its first bytes
        int position;
    };
    // A 70000-byte sysex framed by 0xF0 and 0xF7, long enough to be refused.
    std::vector<juce::uint8> longSysex (70000, 0x11);
    longSysex.front() = 0xf0;
    longSysex.back() = 0xf7;
    const std::vector<Case> cases {
        { { 0x90, 60, 100 }, 3, 0 },
        { { 0xc3, 5 }, 2, 0 },                              // same position: behind the first
        { { 0xf8 }, 1, 5 },
        { { 0xf0, 1, 2, 0xf7 }, 4, 5 },
        { { 0xf0, 1, 0xf7, 0x55, 0x55 }, 5, 6 },            // ends at its first 0xF7
        { { 0xff, 0x51, 3, 7, 0xa1, 0x20, 0x99 }, 7, 7 },   // ends where its length says
        { { 0x3c, 0x40 }, 2, 8 },                           // no status byte: nothing added
        { { 0x80, 60, 64 }, 2, 9 },                         // cut to the bytes offered
        { { 0xe0, 0, 64 }, 3, 1 << 20 },
        { longSysex, (int) longSysex.size(), 1 << 20 },     // too long for a buffer: refused
    };
    juce::MidiBuffer appended, added;
    for (const auto& c : cases)
    {
        // Both calls get identical input, and their return values must agree, refusals included.
        EXPECT_EQ (appendMidiEvent (appended, c.bytes.data(), c.maxBytes, c.position),
                   added.addEvent (c.bytes.data(), c.maxBytes, c.position))
            << "event at " << c.position;
        // The raw data is compared after every case, so each event's layout and order must match,
        // not only the count.
        ASSERT_EQ (appended.data.size(), added.data.size()) << "event at " << c.position;
        EXPECT_EQ (std::memcmp (appended.data.begin(), added.data.begin(), (size_t) added.data.size()), 0)
            << "event at " << c.position;
    }
    // Ten cases, two of them refused (no status byte, too long), leave 8 events.
    EXPECT_EQ (appended.getNumEvents(), 8);
}
