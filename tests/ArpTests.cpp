/*
 * Tests the arpeggiator controller on its own. A HeadlessProcessor owns the parameters,
 * RecordingVoices logs each note-on with the sample it was played at, and CountingLfo counts key
 * triggers. The fixture builds one ArpSeqController for a layer, sets its parameters by normalised
 * value and calls process() once per sample while stamping the sample counter into the voices, so
 * every recorded step carries its exact time. The tests cover note order for each mode, extra mode
 * and range, step rates for every sync source, hold and release, requests from another thread, and
 * pattern bounds.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <thread>
#include "ArpTestSupport.h"
#include "engine/ArpSeqController.h"

namespace
{
// Modes become normalised values by dividing by 4, so up is 0.25 and random 1.0; 0 switches the
// arpeggiator off, as setMode(0) does throughout.
constexpr int up = 1, down = 2, upDown = 3, randomMode = 4; // "arpmode" positions
// Divided by 2: q7 is 0.0, q7Mod 0.5, mod 1.0. In the cases below, q7 leaves out notes above 96
// and q7Mod keeps them; both follow the played order, while mod sorts the held notes.
constexpr int q7 = 0, q7Mod = 1, mod = 2;                   // "arpextramode"
// Divided by 3. Unlike the others this is one parameter for both layers, so setSyncMode sets it
// without the layer suffix.
constexpr int trigger = 0, host = 1, midiClock = 2, ext = 3; // "arpsyncmode"

class ArpTest : public ::testing::Test
{
protected:
    // Every test starts on layer "1" with channel 15 as its trigger channel; the upper-layer test
    // rebuilds with build("2", 16).
    void SetUp() override { build ("1", 15); }

    void build (const juce::String& layer, int triggerChannel)
    {
        // The previous controller is destroyed before the new one is made, so only one exists at a
        // time on voices, lfo and the parameters.
        arp.reset();
        layerName = layer;
        arp = std::make_unique<ArpSeqController> (voices, proc.params, layer, triggerChannel, &lfo);
    }

    // Layer parameters are named stem plus layer, so set("arpmode", x) on layer "1" sets
    // "arpmode1".
    void set (const char* stem, float normalised) { proc.set (stem + layerName, normalised); }
    void setMode (int m) { set ("arpmode", (float) m / 4.0f); }
    void setExtra (int e) { set ("arpextramode", (float) e / 2.0f); }
    // Range r spans r + 1 octaves in the cases: 0 is one octave, 3 is four.
    void setRange (int r) { set ("arprange", (float) r / 3.0f); }
    void setSyncMode (int s) { proc.set ("arpsyncmode", (float) s / 3.0f); }
    void setInternSync (bool intern) { set ("arpsync", intern ? 1.0f : 0.0f); }
    // Index into the tempo-synced rates: "1/2" is 0, "1/16" is 9, "1/64T" is 17.
    void setNoteValue (int index) { set ("arprate", (float) index / 17.0f); }

    // Each sample first stamps voices.now with the counter and then advances it, so a note started
    // during process() is recorded with that sample's index. The counter keeps running across
    // calls and voices.clear().
    void run (long samples)
    {
        for (long i = 0; i < samples; ++i)
        {
            voices.now = now++;
            arp->process();
        }
    }

    // Runs until n notes have been played (fast free rate assumed).
    std::vector<int> play (size_t n)
    {
        // One sample at a time, so no step is overshot. The guard of ten million samples ends a
        // pattern that never reaches n notes; the shorter result then fails the comparison instead
        // of hanging.
        for (long guard = 0; voices.notes.size() < n && guard < 10000000; ++guard)
            run (1);
        auto notes = voices.playedNotes();
        // Cut to n in case more notes were recorded than were asked for.
        notes.resize (std::min (n, notes.size()));
        return notes;
    }

    // The fastest free rate: one step every 1764 samples at 44100 Hz.
    void fastFreeClock()
    {
        // Trigger sync with the internal clock steps on its own; the free rates run from 0.5 Hz at
        // 0.0 to 25 Hz at 1.0, as the rate cases show.
        setSyncMode (trigger);
        setInternSync (true);
        set ("arprate", 1.0f);
    }

    std::vector<long> stepSamples() const
    {
        std::vector<long> out;
        for (auto& n : voices.notes)
            out.push_back (n.sample);
        return out;
    }

    orvtest::HeadlessProcessor proc;
    orvtest::RecordingVoices voices;
    orvtest::CountingLfo lfo;
    juce::String layerName;
    std::unique_ptr<ArpSeqController> arp;
    // Never reset, so stamps keep rising across cases within a test.
    long now = 0;
};

// Held notes are pressed in this order on channel 1; expected lists the first steps they produce.
struct OrderCase
{
    const char* name;
    int mode, extra, range;
    std::vector<int> held;
    std::vector<int> expected;
};

TEST_F (ArpTest, PlaysTheNoteOrderOfEachModeAndRange)
{
    // Worked case: "up and down, sorted" plays 60 64 67, then 64 on the way back and 60 again
    // without repeating the top, so one cycle over three notes takes four steps.
    const OrderCase cases[] = {
        { "up, played order", up, q7, 0, { 60, 67, 64 }, { 60, 67, 64, 60, 67 } },
        { "up, sorted", up, mod, 0, { 60, 67, 64 }, { 60, 64, 67, 60 } },
        { "down, played order backwards from the first", down, q7, 0, { 60, 67, 64 }, { 60, 64, 67, 60, 64 } },
        { "down, sorted high to low", down, mod, 0, { 60, 67, 64 }, { 67, 64, 60, 67 } },
        { "up and down, sorted", upDown, mod, 0, { 60, 67, 64 }, { 60, 64, 67, 64, 60, 64, 67 } },
        { "up and down, played order", upDown, q7, 0, { 60, 67, 64 }, { 60, 67, 64, 67, 60 } },
        { "up and down, two notes have no return", upDown, mod, 0, { 60, 64 }, { 60, 64, 60, 64 } },
        { "up, two octaves", up, q7, 1, { 60, 67, 64 }, { 60, 67, 64, 72, 79, 76, 60 } },
        { "down, two octaves, starts on the top copy", down, q7Mod, 1, { 60, 67, 64 }, { 72, 64, 67, 60, 76, 79, 72 } },
        { "down, sorted, octaves go down", down, mod, 1, { 60, 64 }, { 64, 60, 52, 48, 64 } },
        { "up and down over two octaves", upDown, mod, 1, { 64, 60 }, { 60, 64, 72, 76, 72, 64, 60 } },
        { "four octaves drop copies above 96", up, q7, 3, { 70 }, { 70, 82, 94, 70 } },
        { "four octaves without the limit", up, q7Mod, 3, { 70 }, { 70, 82, 94, 106, 70 } },
        { "dropped copies leave no stray notes", up, q7, 1, { 60, 100, 50 }, { 60, 72, 60, 72 } },
        { "sorted copies above 127 are limited", up, mod, 3, { 120 }, { 120, 127, 127, 127, 120 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only the recorder is cleared here. The previous case's keys are never released; they are
        // dropped by switching the mode off and processing one sample at the end of the loop.
        voices.clear();
        fastFreeClock();
        setMode (c.mode);
        setExtra (c.extra);
        setRange (c.range);
        for (int n : c.held)
            arp->noteOn (1, n);
        // The first note sounds on the first processed sample, so each expected list starts at the
        // pattern's beginning.
        EXPECT_EQ (play (c.expected.size()), c.expected);

        setMode (0); // off: the next use starts empty
        run (1);
    }
}

TEST_F (ArpTest, EveryStepReleasesTheLayerAndStartsOneNoteAtFullVelocity)
{
    fastFreeClock();
    setMode (up);
    arp->noteOn (1, 60);
    arp->noteOn (1, 64);
    // At 25 Hz the first note sounds at once and the rest every 1764 samples, at 0, 1764, 3528 and
    // 5292, so 4 × 1764 samples hold at least four notes.
    run (1764 * 4);

    ASSERT_GE (voices.notes.size(), 4u);
    for (auto& n : voices.notes)
    {
        EXPECT_EQ (n.velocity, 1.0f);
        EXPECT_TRUE (n.cycle);
    }
    // Every step requests all notes off and has the request handled, so releases match notes one
    // for one; every step also triggers the LFO as a key with no other notes held.
    EXPECT_EQ (voices.releases, (int) voices.notes.size());
    EXPECT_EQ (lfo.freeTriggers, (int) voices.notes.size());
    EXPECT_EQ (lfo.heldTriggers, 0);
}

TEST_F (ArpTest, RandomModePicksOnlyHeldNotes)
{
    fastFreeClock();
    setMode (randomMode);
    // Two octaves: the three held notes and their copies one octave up are the only allowed picks.
    setRange (1);
    for (int n : { 48, 55, 60 })
        arp->noteOn (1, n);
    const auto notes = play (200);

    const std::set<int> allowed { 48, 55, 60, 60, 67, 72 };
    std::set<int> seen (notes.begin(), notes.end());
    for (int n : seen)
        EXPECT_TRUE (allowed.count (n)) << n;
    // Seeing at least three different notes in 200 picks keeps a single repeated note from
    // passing.
    EXPECT_GE (seen.size(), 3u);
}

TEST_F (ArpTest, FreeAndSyncedRatesStepAtTheirIntervalsAndShowTheirText)
{
    struct RateCase
    {
        bool intern;
        float value;
        double stepsPerSecond;
        const char* text;
    };
    // At 120 bpm a 1/16 lasts a quarter of a 0.5 s beat, so 8 steps per second, or 5512.5 samples;
    // "1/4." lasts 0.75 s, hence 4/3.
    const RateCase cases[] = {
        { true, 0.0f, 0.5, "0.50 Hz" },
        { true, 0.5f, 3.5625, "3.56 Hz" },
        { true, 1.0f, 25.0, "25.00 Hz" },
        { false, 9.0f / 17.0f, 8.0, "1/16" }, // 120 bpm
        { false, 3.0f / 17.0f, 2.0, "1/4" },
        { false, 1.0f / 17.0f, 4.0 / 3.0, "1/4." },
        { false, 17.0f / 17.0f, 48.0, "1/64T" },
    };

    setSyncMode (trigger);
    setMode (up);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setInternSync (c.intern);
        set ("arprate", c.value);
        // Layer "1" writes its rate text to arpRateTextLower.
        EXPECT_EQ (proc.params.arpRateTextLower.get(), juce::String (c.text));
        EXPECT_EQ (arp->getRateText(), juce::String (c.text));

        voices.clear();
        arp->noteOn (1, 60);
        // Five seconds hold at least three steps even at 0.5 Hz: samples 0, 88200 and 176400.
        run (44100 * 5);
        const auto steps = stepSamples();
        ASSERT_GE (steps.size(), 3u);
        // The first step is left out because it sounds at the key press, not on the clock. At 0.5
        // Hz this gives (176400 − 88200) / 1 = 88200.
        const double interval = double (steps.back() - steps[1]) / double (steps.size() - 2);
        EXPECT_NEAR (interval, 44100.0 / c.stepsPerSecond, 1.0);

        // Releasing the only key stops the arpeggiator, so the next case's first note again sounds
        // at its key press.
        arp->noteOff (1, 60);
    }
}

TEST_F (ArpTest, TempoAndSampleRateChangesRecomputeTheClock)
{
    setSyncMode (trigger);
    setInternSync (false);
    setNoteValue (9); // "1/16"
    setMode (up);

    arp->setBpm (60.0f);
    arp->noteOn (1, 60);
    run (44100 * 2);
    // At 60 bpm a 1/16 lasts 0.25 s, so two seconds give 8 clocked steps plus the first note at
    // the press.
    EXPECT_NEAR ((double) voices.notes.size(), 1 + 8, 1.0); // 4 steps per second at 60 bpm

    arp->setSampleRate (48000.0f);
    voices.clear();
    run (48000 * 2);
    // Two seconds are now 96000 samples and still hold 8 steps, so the step length in samples
    // followed the new rate.
    EXPECT_NEAR ((double) voices.notes.size(), 8, 1.0);

    // Free rates follow the new sample rate as well.
    setInternSync (true);
    set ("arprate", 1.0f);
    voices.clear();
    run (48000);
    // 25 steps in one second of 48000 samples.
    EXPECT_NEAR ((double) voices.notes.size(), 25, 1.0);
}

TEST_F (ArpTest, FirstNoteSoundsAtTheNextSampleInEverySyncMode)
{
    for (int mode : { trigger, host, midiClock, ext })
    {
        for (bool intern : { true, false })
        {
            SCOPED_TRACE (juce::String ("sync mode ") + juce::String (mode) + (intern ? " intern" : " ext"));
            // Mode off plus one processed sample empties the arpeggiator, so each combination
            // starts with no held notes.
            setMode (0);
            run (1);
            voices.clear();
            setSyncMode (mode);
            setInternSync (intern);
            // The slowest rate, so the clock cannot produce a step within the next sample by
            // itself.
            set ("arprate", 0.0f);
            setMode (up);
            run (100); // an empty arpeggiator plays nothing

            arp->noteOn (1, 62);
            // The next run(1) stamps this index, so the note must carry exactly it in every sync
            // source, including external and MIDI clock, which otherwise step only on their ticks.
            const long pressed = now;
            run (1);
            ASSERT_EQ (voices.notes.size(), 1u);
            EXPECT_EQ (voices.notes[0].sample, pressed);
            EXPECT_EQ (voices.notes[0].note, 62);
        }
    }
}

TEST_F (ArpTest, ReleasingTheLastKeyWithoutHoldStopsAtOnce)
{
    fastFreeClock();
    setMode (up);
    arp->noteOn (1, 60);
    arp->noteOn (1, 64);
    run (1764 * 2);
    arp->noteOff (1, 60);
    const int releasesBefore = voices.releases;
    // No sample is processed before the checks, so the release and the emptied pattern come from
    // noteOff itself.
    arp->noteOff (1, 64);

    EXPECT_EQ (voices.releases, releasesBefore + 1);
    EXPECT_EQ (arp->getArpeggiator().patternLength, 0);
    const auto played = voices.notes.size();
    run (1764 * 4);
    EXPECT_EQ (voices.notes.size(), played);
}

TEST_F (ArpTest, HoldKeepsThePatternUntilTheNextKey)
{
    fastFreeClock();
    setMode (up);
    arp->setHold (true);
    arp->noteOn (1, 60);
    arp->noteOn (1, 64);
    arp->noteOff (1, 60);
    arp->noteOff (1, 64);
    EXPECT_EQ (play (4), (std::vector<int> { 60, 64, 60, 64 }));

    // A new key after all were released starts a new pattern from the keys down.
    arp->noteOn (1, 67);
    voices.clear();
    // Only 67 is held, so every step repeats it.
    EXPECT_EQ (play (3), (std::vector<int> { 67, 67, 67 }));

    // Switching hold off drops the released notes: nothing is down, so everything stops.
    arp->noteOff (1, 67);
    arp->setHold (false);
    voices.clear();
    run (1);
    // Switching hold off takes effect at the next processed sample: one release and an empty
    // pattern.
    EXPECT_EQ (voices.releases, 1);
    EXPECT_EQ (arp->getArpeggiator().patternLength, 0);
    run (1764 * 3);
    EXPECT_TRUE (voices.notes.empty());
}

TEST_F (ArpTest, HoldAndResetFromAnotherThreadAreAppliedOnTheAudioThread)
{
    fastFreeClock();
    set ("arprate", 0.0f);
    setMode (up);
    auto& arpeggiator = arp->getArpeggiator();

    std::atomic<bool> done { false };
    // This thread toggles hold 20000 times and requests a reset every 97th round while the main
    // thread presses keys and processes.
    std::thread other ([&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            arp->setHold ((i & 1) != 0);
            if (i % 97 == 0)
                arp->requestReset();
        }
        done = true;
    });

    // Runs until the other thread is done and at least 1000 rounds have passed, so the two
    // overlap.
    for (int i = 0; ! done || i < 1000; ++i)
    {
        arp->noteOn (1, 40 + (i % 60));
        if (i % 3 == 0)
            arp->noteOff (1, 40 + ((i + 7) % 60));
        run (3);
        // Checked after every round: held notes never exceed maxHeldNotes and the pattern never
        // exceeds patternSize, whatever order the requests land in.
        ASSERT_LE (arpeggiator.heldNotes.size(), Arpeggiator::maxHeldNotes);
        ASSERT_LE (arpeggiator.patternLength, Arpeggiator::patternSize);
    }
    other.join();

    // A reset requested elsewhere empties the arpeggiator before its next use.
    arp->setHold (false);
    arp->noteOn (1, 60);
    arp->noteOn (1, 62);
    arp->requestReset();
    // The reset is only requested here; the held notes stay until the next process() call.
    EXPECT_GT (arpeggiator.heldNotes.size(), 0);
    run (1);
    EXPECT_EQ (arpeggiator.heldNotes.size(), 0);
}

TEST_F (ArpTest, ExternalTriggerNotesStepOnTheirOwnChannel)
{
    setSyncMode (ext);
    setInternSync (false);
    setMode (up);

    // Channel 16 is not this layer's trigger channel, which is 15 from SetUp.
    arp->noteOn (16, 60); // another channel: held like any note
    arp->noteOn (1, 64);
    run (1);
    ASSERT_EQ (voices.playedNotes(), (std::vector<int> { 60 }));

    run (44100); // no trigger, no step
    EXPECT_EQ (voices.notes.size(), 1u);

    for (int i = 0; i < 3; ++i)
    {
        arp->noteOn (15, 100); // trigger: steps and is never held or played
        run (10);
        arp->noteOff (15, 100);
    }
    // Three triggers step 64, 60, 64 after the first 60.
    EXPECT_EQ (voices.playedNotes(), (std::vector<int> { 60, 64, 60, 64 }));
    EXPECT_FALSE (arp->getArpeggiator().heldNotes.contains (100));

    // With the internal clock the trigger note is still swallowed but steps nothing.
    setInternSync (true);
    set ("arprate", 0.0f); // 0.5 Hz
    run (1);               // the phase left at the wrap steps once
    voices.clear();
    for (int i = 0; i < 5; ++i)
    {
        arp->noteOn (15, 100);
        // At 0.5 Hz a step takes 88200 samples, so 500 samples bring none from the clock, and the
        // trigger notes must bring none either.
        run (100);
    }
    EXPECT_TRUE (voices.notes.empty());
    EXPECT_FALSE (arp->getArpeggiator().heldNotes.contains (100));
}

TEST_F (ArpTest, UpperLayerTriggersOnChannelSixteen)
{
    build ("2", 16);
    setSyncMode (ext);
    setInternSync (false);
    setMode (up);
    // On layer "2" channel 15 is an ordinary note.
    arp->noteOn (15, 60);
    arp->noteOn (1, 64);
    run (1);
    // A trigger with note number 0 still steps, from 60 to 64.
    arp->noteOn (16, 0);
    run (1);
    EXPECT_EQ (voices.playedNotes(), (std::vector<int> { 60, 64 }));
    // The upper layer writes its rate text to arpRateTextUpper.
    EXPECT_EQ (proc.params.arpRateTextUpper.get(), arp->getRateText());
}

TEST_F (ArpTest, MidiClockStepsEveryPeriodOfTheNoteValue)
{
    struct ClockCase
    {
        int noteValue;
        int clocksPerStep;
    };
    // At the MIDI clock's 24 ticks per quarter note, 1/16 (index 9) is 6 ticks, "1/2" (index 0) 48
    // and "1/4." (index 1) 36; indices 15 to 17 step on every tick.
    const ClockCase cases[] = { { 9, 6 }, { 1, 36 }, { 0, 48 }, { 8, 8 }, { 10, 4 }, { 15, 1 }, { 16, 1 }, { 17, 1 } };

    setSyncMode (midiClock);
    setInternSync (false);
    setMode (up);
    for (auto& c : cases)
    {
        SCOPED_TRACE (ArpClock::noteValueText (c.noteValue));
        setNoteValue (c.noteValue);
        arp->noteOn (1, 60);
        run (1); // the first note steps at once
        voices.clear();

        arp->midiClockStart();
        std::vector<int> stepClocks;
        // Each tick is followed by 20 samples, so a step it causes is recorded against its index;
        // for 1/16 the steps come at ticks 6, 12 and 18.
        for (int clockIndex = 1; clockIndex <= 3 * c.clocksPerStep; ++clockIndex)
        {
            arp->midiClockTick();
            const auto before = voices.notes.size();
            run (20);
            if (voices.notes.size() > before)
                stepClocks.push_back (clockIndex);
        }
        EXPECT_EQ (stepClocks, (std::vector<int> { c.clocksPerStep, 2 * c.clocksPerStep, 3 * c.clocksPerStep }));
        // Released so the next case starts empty with a fresh first note.
        arp->noteOff (1, 60);
    }
}

TEST_F (ArpTest, MidiClockIsIgnoredInOtherSyncModes)
{
    setSyncMode (ext);
    setInternSync (false);
    setMode (up);
    arp->noteOn (1, 60);
    run (1);
    // Two quarter notes' worth of ticks bring no step in external trigger mode.
    for (int i = 0; i < 48; ++i)
    {
        arp->midiClockTick();
        run (1);
    }
    EXPECT_EQ (voices.notes.size(), 1u);
}

TEST_F (ArpTest, HostPositionLocksThePhaseAndTicksOnWrap)
{
    setSyncMode (host);
    setInternSync (false);
    setNoteValue (9); // "1/16": phase = fraction of 4 x quarter notes
    setMode (up);
    arp->noteOn (1, 60);
    run (1);
    voices.clear();

    arp->syncToHost (120.0, 0.24, true); // phase 0.96
    run (1);
    EXPECT_TRUE (voices.notes.empty());
    arp->syncToHost (120.0, 0.255, true); // phase 0.02: wrapped
    run (1);
    // The phase wrapped from 0.96 to 0.02, which steps once.
    EXPECT_EQ (voices.notes.size(), 1u);

    arp->syncToHost (120.0, 0.35, true); // 0.40
    run (1);
    arp->syncToHost (120.0, 0.40, true); // 0.60: no wrap
    run (1);
    EXPECT_EQ (voices.notes.size(), 1u);

    // Between blocks the clock runs on at the host tempo: 8 steps per second at 120 bpm.
    voices.clear();
    run (44100);
    EXPECT_NEAR ((double) voices.notes.size(), 8.0, 1.0);

    // Other sync modes ignore the host position.
    setSyncMode (trigger);
    voices.clear();
    arp->syncToHost (120.0, 0.24, true);
    run (1);
    arp->syncToHost (120.0, 0.255, true);
    run (1);
    EXPECT_TRUE (voices.notes.empty());
}

TEST_F (ArpTest, SettingChangesApplyAtTheNextSampleAndOffEmptiesTheArpeggiator)
{
    fastFreeClock();
    setMode (up);
    for (int n : { 60, 64, 67 })
        arp->noteOn (1, n);
    EXPECT_EQ (play (2), (std::vector<int> { 60, 64 }));

    setExtra (mod);
    setMode (down);
    run (1);
    // Extra mode mod and mode down are applied at the next sample: the pattern is rebuilt sorted
    // high to low, so it starts on 67.
    EXPECT_EQ (arp->getArpeggiator().mode, arpModeDown);
    EXPECT_EQ (arp->getArpeggiator().pattern[0], 67);

    setMode (0);
    // isOn reflects the new mode at once, but held notes and pattern are emptied only by the next
    // process() call.
    EXPECT_FALSE (arp->isOn());
    run (1);
    EXPECT_EQ (arp->getArpeggiator().heldNotes.size(), 0);
    EXPECT_EQ (arp->getArpeggiator().patternLength, 0);
}

TEST_F (ArpTest, HeldPatternRebuiltForNewSettingsStartsFromTheHeldChord)
{
    fastFreeClock();
    setMode (up);
    setRange (1);
    arp->setHold (true);
    for (int n : { 60, 100, 50 })
        arp->noteOn (1, n);
    for (int n : { 60, 100, 50 })
        arp->noteOff (1, n);
    EXPECT_EQ (play (3), (std::vector<int> { 60, 72, 60 })); // 100 and its copies dropped, 50 after it too

    setExtra (q7Mod); // no limit: the whole chord over two octaves, continuing at step 1
    voices.clear();
    // Without the limit the two-octave pattern in played order is 60, 100, 50, 72, 112, 62;
    // continuing from index 1 gives 100, 50, 72, 112, 62 and then 60 again.
    EXPECT_EQ (play (6), (std::vector<int> { 100, 50, 72, 112, 62, 60 }));
}

TEST_F (ArpTest, LargeChordsStayInsideThePatternBounds)
{
    fastFreeClock();
    set ("arprate", 1.0f);
    // A fixed seed, so the random chords are the same on every run.
    juce::Random random (7);

    for (int m : { up, down, upDown, randomMode })
    {
        for (int e : { q7, q7Mod, mod })
        {
            SCOPED_TRACE (juce::String (m) + "/" + juce::String (e));
            setMode (0);
            run (1);
            setMode (m);
            setExtra (e);
            setRange (3);
            voices.clear();

            for (int n = 0; n < 200; ++n) // more than there are notes, and out of range too
                arp->noteOn (1, n - 30);
            auto& a = arp->getArpeggiator();
            // 200 presses of numbers from −30 to 169 leave 128 held notes.
            EXPECT_EQ (a.heldNotes.size(), 128);
            run (1);
            EXPECT_LE (a.patternLength, 1022);
            if (e != q7)
            {
                // Without the q7 limit each of the 128 notes gets four octave copies, 128 × 4 =
                // 512 steps; up and down runs them forward and back without repeating the two
                // ends, 2 × 512 − 2 = 1022.
                EXPECT_EQ (a.patternLength, m == upDown ? 1022 : 512);
            }

            // Random chords released and pressed while it runs.
            for (int i = 0; i < 300; ++i)
            {
                arp->noteOff (1, random.nextInt (128));
                // One step at 25 Hz between each change to the chord.
                run (1764);
                if (i % 5 == 0)
                    arp->noteOn (1, random.nextInt (128));
            }
            for (auto& n : voices.notes)
                ASSERT_TRUE (n.note >= 0 && n.note <= 127) << n.note;
            // 300 rounds of one step each should give about 300 notes; more than 250 shows it
            // keeps playing while keys are released.
            EXPECT_GT (voices.notes.size(), 250u);
        }
    }
}
} // namespace
