/*
 * Tests LfoHandler by calling its setters and then running process() once per sample, checking the
 * rate mapping and its text, waveform shapes, the delayed fade-in and key trigger. The fixture
 * wires a SynthEngineState and a ParamHelperLayer into the handler through createSection, and
 * seeds OrvRandom so random draws repeat from run to run. The helpers collect raw samples, find
 * the falling zero crossings and average their spacing, which turns a saw's resets into a measured
 * period in samples. Settings must be made before the samples that should show them, because each
 * process() call advances the oscillator by one step.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <vector>
#include "ArpTestSupport.h"
#include "engine/LfoHandler.h"
#include "engine/OrvRandom.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"

namespace
{
// Samples per second the tests assume: getIncrement is expected to be the frequency divided by it,
// and sample counts convert to seconds through it.
constexpr float lfoRate = 44100.0f;
constexpr int sine = 0, saw = 1, pulse = 2, randomWave = 3; // "lfowaveform" positions

class LfoTest : public ::testing::Test
{
protected:
    LfoTest()
    {
        // Seeded before each test so the random waveform draws the same values on every run.
        OrvRandom::setSeed (1234);
        lfo.createSection (&mapping);
    }

    // Advances the oscillator before each read, so the first value returned is already one step
    // past the current state.
    std::vector<float> raw (int samples)
    {
        std::vector<float> out ((size_t) samples);
        for (auto& x : out)
        {
            lfo.process();
            x = lfo.getRawValue();
        }
        return out;
    }

    // Sample indexes at which the signal falls through zero (a rising saw does so only at its reset).
    static std::vector<int> drops (const std::vector<float>& x)
    {
        std::vector<int> out;
        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] >= 0.0f && x[i] < 0.0f)
                out.push_back ((int) i);
        return out;
    }

    // Averages event spacing over the whole span: events at 0, 100 and 210 give 210 / 2 = 105
    // samples. Fewer than two events give 0, which no expected period matches.
    static double meanPeriod (const std::vector<int>& events)
    {
        if (events.size() < 2)
            return 0.0;
        return double (events.back() - events.front()) / double (events.size() - 1);
    }

    // Declaration order matters: state points at tunings and mapping at state and proc.params, and
    // members are built in the order written here.
    orvtest::HeadlessProcessor proc;
    VoiceTuningSet tunings;
    SynthEngineState state { nullptr, &tunings };
    ParamHelperLayer mapping { &state, "1", &proc.params, nullptr };
    LfoHandler lfo;
};

TEST_F (LfoTest, RatesAndTextsForFreeAndSyncedSettings)
{
    struct RateCase
    {
        bool synced;
        float value;
        double hz;
        const char* text;
    };
    // Free positions follow a curve from 0.001 Hz to 40 Hz. Synced positions step by 1/31, so
    // there are 32 note values. At 120 bpm there are 8 sixteenths per second: 16/1 spans 256
    // sixteenths, giving 8 / 256 = 0.03125 Hz. A dotted 1/32 lasts 1.5 times as long, giving 16 /
    // 1.5 ≈ 10.67 Hz, and a 1/16 triplet gives 12 Hz.
    const RateCase cases[] = {
        { false, 0.0f, 0.001, "0.00 Hz" },
        { false, 0.2f, 0.0649984, "0.06 Hz" },
        { false, 0.5f, 2.5009375, "2.50 Hz" },
        { false, 1.0f, 40.0, "40.00 Hz" },
        { true, 0.0f, 0.03125, "16/1" }, // 120 bpm: 8 sixteenths per second
        { true, 1.0f / 31.0f, 8.0 * 0.0625 / 15.0, "15/1" },
        { true, 8.0f / 31.0f, 8.0 * 0.0625 * 0.125, "8/1" },
        { true, 15.0f / 31.0f, 8.0 * 0.03125 * 1.3333333333, "1/1." },
        { true, 19.0f / 31.0f, 8.0 * 0.0625 * 1.5, "1/1T" },
        { true, 23.0f / 31.0f, 2.0, "1/4" },
        { true, 29.0f / 31.0f, 8.0, "1/16" },
        { true, 30.0f / 31.0f, 8.0 * 1.3333333333, "1/32." },
        { true, 1.0f, 12.0, "1/16T" },
    };

    lfo.setBpm (120.0f);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        lfo.setSync (c.synced);
        lfo.setRate (c.value);
        // Tolerances are relative, so the 0.001 Hz case is held as tightly as the 40 Hz one.
        EXPECT_NEAR (lfo.getFrequency(), c.hz, c.hz * 1e-6);
        EXPECT_NEAR (lfo.getIncrement(), c.hz / lfoRate, c.hz / lfoRate * 1e-6);
        EXPECT_EQ (lfo.getRateText(), juce::String (c.text));
    }
}

TEST_F (LfoTest, SawPeriodFollowsFreeAndSyncedRates)
{
    lfo.setWaveform (saw);

    // The phase runs in single precision: periods hold to about 0.05 %.
    lfo.setRate (0.5f); // 2.5009375 Hz
    // At 2.5009375 Hz a cycle lasts 44100 / 2.5009375 ≈ 17633 samples, so the tolerance is about 9
    // samples. Five seconds give about 12 resets to average over.
    EXPECT_NEAR (meanPeriod (drops (raw ((int) lfoRate * 5))), lfoRate / 2.5009375, lfoRate / 2.5009375 * 5e-4);

    lfo.setBpm (90.0f);
    lfo.setSync (true);
    lfo.setRate (23.0f / 31.0f); // "1/4": one cycle per beat, 1.5 Hz
    EXPECT_NEAR (meanPeriod (drops (raw ((int) lfoRate * 5))), lfoRate / 1.5, lfoRate / 1.5 * 5e-4);
}

// A free rate ignores tempo. The synced reading of the same knob position changes with bpm: a 1/4
// is 140 / 60 Hz at 140 bpm and 1 Hz at 60 bpm.
TEST_F (LfoTest, TempoChangesActOnlyOnSyncedRates)
{
    lfo.setRate (0.5f);
    lfo.setBpm (140.0f);
    EXPECT_EQ (lfo.getRateText(), "2.50 Hz");
    EXPECT_NEAR (lfo.getFrequency(), 2.5009375, 1e-5);

    lfo.setSync (true); // same knob position, now a note value
    EXPECT_EQ (lfo.getRateText(), "2/1T");
    lfo.setRate (23.0f / 31.0f);
    EXPECT_NEAR (lfo.getFrequency(), 140.0 / 60.0, 1e-5);
    lfo.setBpm (60.0f);
    EXPECT_NEAR (lfo.getFrequency(), 1.0, 1e-5);

    lfo.setSync (false);
    // Leaving sync keeps the knob at 23/31, which on the free curve reads 12.12 Hz.
    EXPECT_EQ (lfo.getRateText(), "12.12 Hz");
}

struct ShapeCase
{
    const char* name;
    int index;
    int code;
    std::function<void (const std::vector<float>&)> check;
};

// At 2 Hz, two seconds hold four cycles, hence four saw resets and four held random values. The
// first 100 samples are dropped to get past the start-up latency.
TEST_F (LfoTest, WaveformShapes)
{
    // Two cycles per second; measured after the oscillator's start-up latency.
    const ShapeCase cases[] = {
        { "sine", sine, waveformSine, [] (const std::vector<float>& x)
          {
              const auto [lo, hi] = std::minmax_element (x.begin(), x.end());
              EXPECT_NEAR (*hi, 1.0f, 0.01f);
              EXPECT_NEAR (*lo, -1.0f, 0.01f);
              float steepest = 0.0f;
              for (size_t i = 1; i < x.size(); ++i)
                  steepest = std::max (steepest, std::abs (x[i] - x[i - 1]));
              // A sine at f Hz moves at most 2πf / 44100 per sample, about 2.85e-4 at 2 Hz; any
              // larger step would be a jump.
              EXPECT_NEAR (steepest, 2.0 * juce::MathConstants<double>::pi * 2.0 / lfoRate, 1e-4); // no jumps
          } },
        { "saw", saw, waveformSaw, [] (const std::vector<float>& x)
          {
              int rising = 0;
              for (size_t i = 1; i < x.size(); ++i)
                  rising += x[i] > x[i - 1];
              EXPECT_GT (rising, (int) x.size() - 200); // ramps up, a short drop per cycle
              EXPECT_EQ (drops (x).size(), 4u);
          } },
        { "pulse, fixed width", pulse, waveformPulseAlt, [] (const std::vector<float>& x)
          {
              int high = 0, settled = 0;
              for (auto v : x)
              {
                  high += v > 0.0f;
                  settled += std::abs (std::abs (v) - 1.0f) < 0.01f;
              }
              EXPECT_NEAR (high / (double) x.size(), 0.49, 0.005); // low up to 0.51 of the cycle
              EXPECT_GT (settled, (int) x.size() - 300);
          } },
        { "random, held per cycle", randomWave, waveformSampleAndHold, [] (const std::vector<float>& x)
          {
              int changes = 0;
              for (size_t i = 1; i < x.size(); ++i)
                  changes += x[i] != x[i - 1];
              EXPECT_EQ (changes, 4);
              for (auto v : x)
                  EXPECT_TRUE (v >= -1.0f && v <= 1.0f);
          } },
    };

    lfo.setSync (true);
    lfo.setBpm (120.0f);
    lfo.setRate (23.0f / 31.0f); // 2 Hz
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        lfo.setWaveform (c.index);
        EXPECT_EQ (lfo.getWaveformCode(), c.code);
        raw (100);
        c.check (raw ((int) lfoRate * 2));
    }

    // Positions run 0 to 3. An out-of-range index keeps the code from the last valid call.
    lfo.setWaveform (4); // not a position: ignored
    EXPECT_EQ (lfo.getWaveformCode(), waveformSampleAndHold);
}

// With no setDelay call, noteOn starts no silent stretch, so getValue must equal getRawValue
// exactly on every sample.
TEST_F (LfoTest, WithoutDelayTheFadedOutputIsTheRawOutput)
{
    lfo.setWaveform (saw);
    lfo.setRate (0.6f);
    lfo.noteOn (false);
    for (int i = 0; i < 20000; ++i)
    {
        lfo.process();
        ASSERT_EQ (lfo.getValue(), lfo.getRawValue()) << i;
    }
}

TEST_F (LfoTest, DelayHoldsTheLfoSilentThenFadesItIn)
{
    struct DelayCase
    {
        float value;
        double silentSeconds, fadeSeconds;
    };
    // Delay 1.0 gives 2 s of silence and then a 3.125 s ramp. Delay 0.5 gives about 0.48 s of
    // silence and a ramp of about 0.89 s.
    const DelayCase cases[] = {
        { 1.0f, 2.0, 3.125 },
        { 0.5f, 2.0 * (std::sqrt (10.0) - 1.0) / 9.0, 1.0 / (1.6 * 0.7) },
    };

    lfo.setWaveform (sine);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        lfo.setDelay (c.value);
        lfo.noteOn (false);

        int firstAudible = -1, full = -1;
        // Stops at the first sample with full fade, or after eight seconds if the fade never
        // reaches 1.
        for (int i = 0; i < (int) (lfoRate * 8) && full < 0; ++i)
        {
            lfo.process();
            if (firstAudible < 0 && lfo.getFade() > 0.0f)
                firstAudible = i;
            if (full < 0 && lfo.getFade() >= 1.0f)
                full = i;
        }
        EXPECT_NEAR ((float) firstAudible / lfoRate, c.silentSeconds, 0.001);
        // The ramp is single precision.
        EXPECT_NEAR ((float) (full - firstAudible) / lfoRate, c.fadeSeconds, c.fadeSeconds * 2e-3);

        // Half way through the ramp the fade is at one half.
        lfo.noteOn (false);
        // The noteOn above restarts the delay. Running through the silence and half the ramp
        // should leave the fade at one half, and the output scaled by it.
        for (int i = 0; i < (int) ((c.silentSeconds + c.fadeSeconds / 2.0) * lfoRate); ++i)
            lfo.process();
        EXPECT_NEAR (lfo.getFade(), 0.5f, 0.01f);
        EXPECT_NEAR (lfo.getValue(), 0.5f * lfo.getRawValue(), 0.01f);
    }
}

// A note with other notes held leaves a finished fade untouched. A note with none held drops the
// fade to 0 on the next sample.
TEST_F (LfoTest, OnlyANoteWithoutOthersHeldRestartsTheDelay)
{
    lfo.setDelay (0.3f);
    lfo.noteOn (false);
    raw ((int) lfoRate * 3);
    ASSERT_GE (lfo.getFade(), 1.0f - 1e-3f);

    lfo.noteOn (true);
    lfo.process();
    EXPECT_GE (lfo.getFade(), 1.0f - 1e-3f);

    lfo.noteOn (false);
    lfo.process();
    EXPECT_EQ (lfo.getFade(), 0.0f);
}

// Without trigger, notes at different points of the cycle see different stretches of the saw. With
// trigger, every note restarts the saw at its bottom, whether or not others are held. The first 20
// samples of each stretch are skipped.
TEST_F (LfoTest, KeyTriggerRestartsTheWaveform)
{
    lfo.setWaveform (saw);
    lfo.setRate (0.55f);

    auto afterNote = [this] (bool othersHeld)
    {
        lfo.noteOn (othersHeld);
        auto x = raw (3000);
        return std::vector<float> (x.begin() + 20, x.end()); // past the correction latency
    };

    // Without key trigger the cycle runs on.
    raw (1234);
    const auto a = afterNote (false);
    raw (777);
    EXPECT_NE (afterNote (false), a);

    // With it, every note starts the same cycle, also while other notes are held.
    lfo.setTrigger (true);
    raw (1234);
    const auto b = afterNote (false);
    raw (777);
    const auto c = afterNote (true);
    ASSERT_EQ (b.size(), c.size());
    for (size_t i = 0; i < b.size(); ++i)
        ASSERT_NEAR (b[i], c[i], 1e-4f) << i;
    EXPECT_LT (b.front(), -0.9f); // the cycle starts at the bottom of the ramp
}

// At rate 0 the wave steps once per 1000 s, so no step happens on its own during the test. Each
// triggered note must change the value on the very next sample, even with other notes held.
TEST_F (LfoTest, KeyTriggerDrawsANewRandomValueAtOnce)
{
    lfo.setWaveform (randomWave);
    lfo.setRate (0.0f); // one value per 1000 s
    lfo.setTrigger (true);
    float previous = raw (10).back();
    for (int i = 0; i < 5; ++i)
    {
        lfo.noteOn (true);
        const float now = raw (1).back();
        EXPECT_NE (now, previous);
        previous = now;
    }
}
} // namespace
