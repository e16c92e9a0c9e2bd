/*
 * Drives OrvCore::processBlock end to end through EngineFixture and checks what a host sees. It
 * covers how the incoming MIDI buffer is emptied and refilled with note echoes at their sample
 * positions, which layer's voices become gated, and what lands on each output channel. It also
 * covers when a sample-rate rebuild happens and how a stopped transport's tempo reaches the
 * arpeggiators and the delay. Each test builds a fresh fixture and sets parameters through the
 * host path before rendering. renderPeaks wraps the common pattern: one silent block for pending
 * releases, then a run of blocks whose per-channel peaks are collected.
 */
#include "EngineTestSupport.h"
#include "engine/ArpSeqController.h"
#include "engine/DelayEngine.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceManager.h"
#include "params/ParamIds.h"

#include <cmath>
#include <thread>

using orvtest::EngineFixture;
using orvtest::gatedVoices;

namespace
{

// Largest absolute sample of one channel over the whole buffer, so an exact 0 means the channel
// was never written with sound.
float peak (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

// Play head whose getPosition returns whatever PositionInfo the test stored, so tempo and
// transport state can be changed between blocks.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    // Edited directly by the tests before each processBlock call; getPosition hands back a copy of
    // it as it stands.
    PositionInfo info;
};

// Renders one silent block (so that releases asked for by parameter changes land first), then
// `blocks` blocks of `numChannels` channels with the MIDI in the first. Returns the largest
// magnitude seen per channel.
std::vector<float> renderPeaks (OrvCore& core, int numChannels, juce::MidiBuffer firstMidi, int blocks)
{
    // One running maximum per channel, starting at 0 so a channel that never sounds reports
    // exactly 0.0f.
    std::vector<float> peaks ((size_t) numChannels, 0.0f);
    // The same 256-sample buffer is reused for every block; processBlock overwrites it, so each
    // block's peak is read straight after rendering.
    juce::AudioBuffer<float> buffer (numChannels, 256);
    juce::MidiBuffer none;
    core.processBlock (buffer, none);
    for (int b = 0; b < blocks; ++b)
    {
        // A fresh MIDI buffer per block, because processBlock replaces its contents with the
        // engine's echoes.
        juce::MidiBuffer midi;
        // Only the first rendered block carries the notes; no note-off is ever sent, so the note
        // stays held for the whole run.
        if (b == 0)
            midi = firstMidi;
        core.processBlock (buffer, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            peaks[(size_t) ch] = juce::jmax (peaks[(size_t) ch], peak (buffer, ch));
    }
    return peaks;
}
} // namespace

TEST (EngineAudio, FewerThanTwoChannelsNeitherRendersNorDispatches)
{
    EngineFixture f;
    juce::AudioBuffer<float> mono (1, 128);
    // A non-zero input sample, so a zero magnitude afterwards shows the buffer was actively
    // cleared rather than left alone.
    mono.setSample (0, 5, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 127), 10);
    f.core->processBlock (mono, midi);

    EXPECT_TRUE (midi.isEmpty());                  // host buffer still emptied
    EXPECT_EQ (mono.getMagnitude (0, 0, 128), 0.0f);  // cleared, nothing rendered
    // No voice was gated either, so the note was dropped outright rather than merely left
    // unrendered.
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 0);

    // A normal stereo block afterwards shows the dropped note was not queued for later playback or
    // echo.
    juce::AudioBuffer<float> stereo (2, 128);
    juce::MidiBuffer next;
    f.core->processBlock (stereo, next);
    EXPECT_TRUE (next.isEmpty());                  // the note was never played, so never echoed
}

TEST (EngineAudio, NotesAreDispatchedAtTheirSamplePositionsAndEchoedInsteadOfPassedThrough)
{
    EngineFixture f;
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 127), 17);
    // The controller comes earlier in time than the note, yet the output holds only the engine's
    // own echoes, so it disappears.
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 7, 99), 3);  // no echo of its own
    f.core->processBlock (buffer, midi);

    ASSERT_EQ (midi.getNumEvents(), 1);
    const auto meta = *midi.begin();
    // The echo keeps the incoming offset of 17, which shows the note was dispatched at that sample
    // rather than at the block start.
    EXPECT_EQ (meta.samplePosition, 17);
    const auto echo = meta.getMessage();
    EXPECT_TRUE (echo.isNoteOn());
    EXPECT_EQ (echo.getNoteNumber(), 64);
    EXPECT_EQ (echo.getChannel(), 1);
    EXPECT_EQ (echo.getVelocity(), 127);
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 1);  // defaults: WHOLE, UPPER panel

    // In the following block a note-off is echoed back in the same buffer it arrived in.
    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    f.core->processBlock (buffer, off);
    ASSERT_EQ (off.getNumEvents(), 1);
    EXPECT_TRUE ((*off.begin()).getMessage().isNoteOff());
}

TEST (EngineAudio, SplitKeyboardThroughTheAudioCallback)
{
    EngineFixture f;
    // 0.5 selects SPLIT, where notes below 60 go to LOWER and 60 and up go to UPPER.
    f.set (ParamIds::keyMode, 0.5f);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    f.core->processBlock (buffer, midi);  // the mode change releases everything at the first sample
    // Note 59 goes to the lower layer and 60 and 61 to the upper, giving gated counts of 1 and 2.
    midi.addEvent (juce::MidiMessage::noteOn (1, 59, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 2);
    f.core->processBlock (buffer, midi);
    EXPECT_EQ (gatedVoices (*f.engine().getLowerLayer()), 1);
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 2);
}

TEST (EngineAudio, MidiOutputSwitchedOffInTheSettingsSendsNoEchoes)
{
    // The stored text decides the switch: only "1" turns echoes off here, while "true" and "0"
    // both leave them on.
    struct Case { const char* stored; bool sent; };
    for (const auto& c : { Case { "1", false }, Case { "true", true }, Case { "0", true } })
    {
        EngineFixture f;
        // The setting is written straight into the settings file before any block is rendered, and
        // it still governs every block that follows.
        f.core->settings.getFile().setValue (ParamIds::midiOutputDisabled, c.stored);
        juce::AudioBuffer<float> buffer (2, 64);
        // Three blocks with notes 40, 41 and 42 at sample 4; each block's echo count is checked on
        // its own.
        for (int block = 0; block < 3; ++block)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block, (juce::uint8) 90), 4);
            f.core->processBlock (buffer, midi);
            EXPECT_EQ (midi.getNumEvents(), c.sent ? 1 : 0) << c.stored;
        }
        // Whether or not output is enabled, nothing is left waiting in the core's echo buffer
        // after the blocks.
        EXPECT_EQ (f.core->midiOutputBuffer->events.getNumEvents(), 0) << c.stored;
    }
}

TEST (EngineAudio, SampleRateChangeRebuildsOnceInPrepareOrAtTheFirstBlockAtTheNewRate)
{
    // A host that prepares again gets the rebuild in prepareToPlay, so the blocks find nothing to
    // do; a host that changes the rate between blocks without preparing gets it at the first block.
    for (const bool prepares : { true, false })
    {
        SCOPED_TRACE (prepares ? "prepared" : "not prepared");
        EngineFixture f;
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        // A baseline at 44.1 kHz followed by one rendered block, so the change count is read after
        // any work due at the starting rate.
        f.core->setRateAndBufferSizeDetails (44100.0, 64);
        f.core->processBlock (buffer, midi);
        const int before = f.core->getSampleRateChangeCount();

        // Changing the reported rate alone rebuilds nothing: without prepareToPlay the core still
        // runs at 44100 until the next block.
        f.core->setRateAndBufferSizeDetails (48000.0, 64);
        if (prepares)
        {
            f.core->prepareToPlay (48000.0, 64);
            EXPECT_EQ (f.core->getSampleRateChangeCount(), before + 1);
            EXPECT_FLOAT_EQ (f.core->sampleRate, 48000.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (f.core->sampleRate, 44100.0f);
        }
        // Four more blocks must not rebuild again; in both paths the count ends exactly one above
        // the baseline.
        for (int i = 0; i < 4; ++i)
            f.core->processBlock (buffer, midi);

        EXPECT_EQ (f.core->getSampleRateChangeCount(), before + 1);
        EXPECT_FLOAT_EQ (f.core->sampleRate, 48000.0f);
        EXPECT_FLOAT_EQ (f.engine().getSampleRate(), 48000.0f);
        // Upper-layer voice 3 shows that the rebuild reaches down into the voices, not only the
        // engine.
        EXPECT_FLOAT_EQ (f.engine().getUpperLayer()->getVoiceManager()->getVoice (3).getSampleRate(), 48000.0f);
    }
}

TEST (EngineAudio, StoppedTransportTempoReachesArpeggiatorsAndDelayOnlyWhenItChanges)
{
    EngineFixture f;
    TestPlayHead head;
    // The play head is a local object, so the test detaches it again before it goes out of scope.
    f.core->setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // With the transport stopped at 121 BPM, the core stores the tempo as lastBpm and hands it to
    // the arpeggiators and the delay's tempo.
    head.info.setIsPlaying (false);
    head.info.setBpm (121.0);
    f.core->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (f.core->lastBpm, 121.0f);
    EXPECT_FLOAT_EQ (f.engine().getLowerLayer()->getArpeggiator()->getBpm(), 121.0f);
    EXPECT_FLOAT_EQ (f.core->delay->tempo.load(), 121.0f);

    head.info.setBpm ({});  // a host that reports no tempo: keep the last one
    f.core->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (f.core->lastBpm, 121.0f);
    EXPECT_FLOAT_EQ (f.engine().getUpperLayer()->getArpeggiator()->getBpm(), 121.0f);

    head.info.setBpm (90.0);
    head.info.setIsPlaying (true);  // playing: the stopped tempo and the delay stay
    // While playing, 90 BPM leaves lastBpm and the delay tempo at 121, so this path only carries a
    // stopped transport's tempo.
    f.core->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (f.core->lastBpm, 121.0f);
    EXPECT_FLOAT_EQ (f.core->delay->tempo.load(), 121.0f);

    f.core->setPlayHead (nullptr);
}

TEST (EngineAudio, SixChannelsCarryEachLayerBeforeTheMasterMix)
{
    EngineFixture f;
    f.set (ParamIds::keyMode, 0.0f);  // DUAL: both layers sound
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    // Twenty 256-sample blocks with note 60 at full velocity in the first, rendered into six
    // channels.
    auto peaks = renderPeaks (*f.core, 6, midi, 20);
    for (int ch = 0; ch < 6; ++ch)
        EXPECT_GT (peaks[(size_t) ch], 0.0f) << ch;

    // Master volume acts on the main pair only.
    EngineFixture g;
    g.set (ParamIds::keyMode, 0.0f);
    // Volume 0 gives masterGain 0, which silences channels 0 and 1 while the four per-layer
    // channels keep sounding.
    g.set (ParamIds::masterVolume, 0.0f);
    peaks = renderPeaks (*g.core, 6, midi, 20);
    EXPECT_EQ (peaks[0], 0.0f);
    EXPECT_EQ (peaks[1], 0.0f);
    for (int ch = 2; ch < 6; ++ch)
        EXPECT_GT (peaks[(size_t) ch], 0.0f) << ch;
}

TEST (EngineAudio, OtherChannelCountsWriteTheMainPairOnly)
{
    EngineFixture f;
    f.set (ParamIds::keyMode, 0.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    // A four-channel buffer fits neither the stereo nor the six-channel layout, so channels 2 and
    // 3 must stay at exactly 0.
    const auto peaks = renderPeaks (*f.core, 4, midi, 20);
    EXPECT_GT (peaks[0], 0.0f);
    EXPECT_GT (peaks[1], 0.0f);
    EXPECT_EQ (peaks[2], 0.0f);
    EXPECT_EQ (peaks[3], 0.0f);
}

TEST (EngineAudio, PanAndBalanceActOnTheMainPairOnly)
{
    // id and value name a parameter and its normalised setting; mainLeft and mainRight say whether
    // channels 0 and 1 should sound.
    struct Case { const char* id; float value; bool mainLeft; bool mainRight; };
    // Defaults: WHOLE with the UPPER panel, so only layer "2" sounds; effects off.
    const Case cases[] = {
        { "pan2", 0.0f, true, false },               // hard left: right side silent
        { "pan2", 1.0f, false, true },               // hard right: left side silent
        { ParamIds::balance, 0.0f, false, false },   // all LOWER: the upper layer is gone
        { ParamIds::balance, 1.0f, true, true },
    };
    for (const auto& c : cases)
    {
        EngineFixture f;
        // Chorus and delay are turned off so the panned dry layer alone decides which main channel
        // carries signal.
        f.set (ParamIds::chorusOne, 0.0f);
        f.set (ParamIds::chorusTwo, 0.0f);
        f.set (ParamIds::delayDryWet, 0.0f);
        // Balance 0 gives upperBalance 0, so with only the upper layer playing, both main channels
        // fall silent while the layer's own pair still sounds.
        f.set (c.id, c.value);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        const auto peaks = renderPeaks (*f.core, 6, midi, 10);
        EXPECT_EQ (peaks[0] > 0.0f, c.mainLeft) << c.id << " " << c.value;
        EXPECT_EQ (peaks[1] > 0.0f, c.mainRight) << c.id << " " << c.value;
        EXPECT_GT (peaks[4], 0.0f) << c.id;  // the layer's own pair is untouched
        EXPECT_GT (peaks[5], 0.0f) << c.id;
    }
}

TEST (EngineAudio, PrepareToPlayReleasesEveryVoiceAndItsNoteOffGoesOutFirstInTheNextBlock)
{
    EngineFixture f;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    // Note 67 at sample 5 gates one upper voice under the default WHOLE/UPPER setup.
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 5);
    f.core->processBlock (buffer, midi);
    ASSERT_EQ (gatedVoices (*f.engine().getUpperLayer()), 1);

    // The host prepares again on its own thread; the note-off echo is kept for the next block.
    std::thread host ([&] { f.core->prepareToPlay (48000.0, 64); });
    // The host thread is joined before the check, so prepareToPlay has already dropped the voice's
    // gate.
    host.join();
    EXPECT_EQ (gatedVoices (*f.engine().getUpperLayer()), 0);

    // The note-off made outside processBlock is held over and goes out at sample 0 of the next
    // block, as that block's only event.
    juce::MidiBuffer next;
    f.core->processBlock (buffer, next);
    ASSERT_EQ (next.getNumEvents(), 1);
    const auto meta = *next.begin();
    EXPECT_EQ (meta.samplePosition, 0);
    EXPECT_TRUE (meta.getMessage().isNoteOff());
    EXPECT_EQ (meta.getMessage().getNoteNumber(), 67);
}
