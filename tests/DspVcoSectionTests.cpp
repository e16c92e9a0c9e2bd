/*
 * Tests VcoSection, the two-oscillator source driven by a ParamHelperLayer whose fields each test
 * sets before building a section through makeSection. makeSection seeds OrvRandom before
 * construction, because construction draws the starting phases, the noise seed and a sine-shaping
 * amount from it; equal seeds and settings therefore render identical output. Each process call
 * adds two doubled-rate samples into a pair, which render collects into one buffer for pitch,
 * aliasing, noise and sync checks, while other checks read the oscillators' last increments
 * directly. Cases cover pitch mapping, increment clamps, low-frequency mode, the cross-modulation
 * threshold, hard sync both ways, unknown waves and noise.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/BlepTables.h"
#include "engine/OrvRandom.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSection.h"
#include "SignalAnalysis.h"

namespace
{
// Host rate the tables are built for.
constexpr float vcoTestRate = 48000.0f;
// process yields two samples per host sample, so increments times this doubled rate give Hz.
constexpr double vcoRunningRate = 2.0 * vcoTestRate;

// A layer mapping whose oscillator fields the tests set directly, on tables for 48 kHz, with the
// drift source at rest.
struct SectionFixture : ::testing::Test
{
    // By default only VCO1 is heard, as a saw at full level.
    SectionFixture()
    {
        state.blepTables->setSampleRate (vcoTestRate);
        layer.vco1Wave = VcoSection::vco1Saw;
        layer.vco2Wave = VcoSection::vco2SawWave;
        layer.vco1Level = 1.0f;
        layer.vco2Level = 0.0f;
    }

    std::unique_ptr<VcoSection> makeSection (uint32_t seed = 7)
    {
        // Seeding before construction makes the section's draws repeatable; the default seed is 7.
        OrvRandom::setSeed (seed);
        auto s = std::make_unique<VcoSection> (&layer, &drift);
        s->setSampleRate (vcoTestRate);
        return s;
    }

    // Doubled-rate output of `hostSamples` calls.
    static std::vector<float> render (VcoSection& s, size_t hostSamples, float note, float cross = 0.0f,
                                      float width = 0.5f, float offset1 = 0.0f, float offset2 = 0.0f)
    {
        std::vector<float> out;
        // Two samples per call.
        out.reserve (hostSamples * 2);
        for (size_t i = 0; i < hostSamples; ++i)
        {
            // Starts at zero because process adds into the pair.
            float pair[2] = { 0.0f, 0.0f };
            s.process (pair, note, offset1, offset2, cross, width);
            out.push_back (pair[0]);
            out.push_back (pair[1]);
        }
        return out;
    }

    // Note pitch (semitones) at which a VCO at range 0 sounds at hz.
    static float noteFor (double hz) { return (float) (45.0 + 12.0 * std::log2 (hz / 440.0)); }

    // Flushes denormals for the fixture's lifetime.
    juce::ScopedNoDenormals noDenormals;
    // State with null collaborators; its blepTables are the ones the constructor sets to 48 kHz.
    SynthEngineState state { nullptr, nullptr };
    ParamHelperLayer layer { &state, "1", nullptr, nullptr };
    VcoPitchInstability drift;
};

using DspVcoSection = SectionFixture;

TEST_F (DspVcoSection, PitchFollowsRangeNoteAndOffsets)
{
    struct Case { float range1; float range2; float fine; float note; float offset1; float offset2; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 45.0f, 0.0f, 0.0f },
        { -36.0f, -24.0f, 0.5f, 81.0f, 0.0f, 0.0f },
        { -24.0f, -7.0f, -0.5f, 60.0f, 2.5f, -3.0f },
        { -12.0f, -36.0f, 0.25f, 30.0f, -12.0f, 12.0f },
    };
    for (const auto& c : cases)
    {
        layer.vco1Range = c.range1;
        layer.vco2Range = c.range2;
        layer.vco2FineTune = c.fine;
        layer.vco2Level = 1.0f;
        auto s = makeSection();
        render (*s, 4, c.note, 0.0f, 0.5f, c.offset1, c.offset2);
        // Range, note and offset are semitones counted from note 45 at 440 Hz; VCO2 also adds its
        // fine tune.
        const double expected1 = 440.0 * std::exp2 ((c.range1 + c.note + c.offset1 - 45.0) / 12.0);
        const double expected2 = 440.0 * std::exp2 ((c.range2 + c.note + c.fine + c.offset2 - 45.0) / 12.0);
        const double cents = 0.2;
        // Tolerance of 0.2 cent, since one cent is a frequency ratio of about 1 + 1/1731.
        EXPECT_NEAR (s->vco1Main.lastIncrement * vcoRunningRate, expected1, expected1 * cents / 1731.0) << c.note;
        EXPECT_NEAR (s->vco2Main.lastIncrement * vcoRunningRate, expected2, expected2 * cents / 1731.0) << c.note;
    }

    // The sound itself: VCO1 at 440 Hz.
    auto s = makeSection();
    layer.vco1Range = 0.0f;
    layer.vco2Level = 0.0f;
    // 65536 calls give 131072 doubled-rate samples for the peak search.
    const auto out = render (*s, 1 << 16, 45.0f);
    EXPECT_NEAR (orvtest::peakFrequency (out, vcoRunningRate, 100.0), 440.0, 0.5);
}

TEST_F (DspVcoSection, IncrementsClampedAndOutputFinite)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float note; float expected; };
    // High and +inf notes clamp the increment to 0.3; low, -inf and NaN notes clamp it to 1e-6.
    for (const Case c : { Case { 200.0f, 0.3f }, Case { -300.0f, 1.0e-6f }, Case { inf, 0.3f }, Case { -inf, 1.0e-6f },
                          Case { nan, 1.0e-6f } })
    {
        // Every pairing of four VCO1 and four VCO2 wave settings with three sync settings, at
        // cross-modulation 0.5.
        for (int wave1 : { 0, 1, 2, 3 })
            for (int wave2 : { 0, 1, 2, 3 })
                for (int sync : { 0, 1, 2 })
                {
                    layer.vco1Wave = wave1;
                    layer.vco2Wave = wave2;
                    layer.vco2Sync = sync;
                    layer.vco2Level = 1.0f;
                    auto s = makeSection();
                    const auto out = render (*s, 200, c.note, 0.5f);
                    ASSERT_TRUE (orvtest::allFinite (out)) << c.note << " " << wave1 << " " << wave2 << " " << sync;
                    // Exact clamp values are checked only for wave setting 1 on both VCOs.
                    if (wave1 == 1 && wave2 == 1)
                    {
                        EXPECT_EQ (s->vco1Main.lastIncrement, c.expected) << c.note;
                        EXPECT_EQ (s->vco2Main.lastIncrement, c.expected) << c.note;
                    }
                }
    }
}

TEST_F (DspVcoSection, LowFrequencyModeIgnoresTheKey)
{
    // In low-frequency mode VCO2's pitch comes from vco2RangeValue and offset2, not from the note.
    layer.vco2LowFrequency = true;
    struct Case { float rangeValue; float offset2; double expectedHz; };
    // Range values 0, 0.5 and 1 give 2^0, 2^2.45 and 2^4.9 Hz; results are held between 1 Hz and
    // 2^4.9 Hz, so -48 at range 0 stays at 1 Hz and +24 at range 0.5 lands on the top.
    for (const Case c : { Case { 0.0f, 0.0f, 1.0 }, Case { 0.5f, 0.0f, std::exp2 (2.45) }, Case { 1.0f, 0.0f, std::exp2 (4.9) },
                          Case { 0.0f, -48.0f, 1.0 }, Case { 0.5f, 24.0f, std::exp2 (4.9) } })
    {
        layer.vco2RangeValue = c.rangeValue;
        for (float note : { 20.0f, 100.0f })
        {
            auto s = makeSection();
            render (*s, 2, note, 0.0f, 0.5f, 0.0f, c.offset2);
            // Each case is tried at a low and a high note, with a relative tolerance of 2e-4.
            EXPECT_NEAR (s->vco2Main.lastIncrement * vcoRunningRate, c.expectedHz, c.expectedHz * 2e-4) << c.rangeValue << " " << note;
        }
    }
}

TEST_F (DspVcoSection, CrossModulationThreshold)
{
    // VCO2 is a sine at level 0, so it reaches the output only through cross-modulation.
    layer.vco2Wave = VcoSection::vco2Sine;
    layer.vco2Level = 0.0f;
    auto reference = render (*makeSection(), 2000, 50.0f, 0.0f);
    // 0.0001 leaves the output identical to no cross-modulation while 0.001 changes it, so the
    // threshold lies between them.
    EXPECT_EQ (render (*makeSection(), 2000, 50.0f, 0.0001f), reference);
    EXPECT_NE (render (*makeSection(), 2000, 50.0f, 0.001f), reference);
}

TEST_F (DspVcoSection, HardSyncBothWaysIsPeriodicInTheMaster)
{
    struct Case { int sync; int wave1; int wave2; float level1; float level2; double masterHz; double slaveHz; double limitDb; };
    const Case cases[] = {
        // VCO2 synced to VCO1.
        { 2, VcoSection::vco1Saw, VcoSection::vco2SawWave, 0.0f, 1.0f, 1000.3, 2370.7, -60.0 },
        { 2, VcoSection::vco1Saw, VcoSection::vco2Rect, 0.0f, 1.0f, 1000.3, 2370.7, -60.0 },
        { 2, VcoSection::vco1Saw, VcoSection::vco2Sine, 0.0f, 1.0f, 1000.3, 2370.7, -60.0 },
        // VCO1 synced to VCO2.
        { 1, VcoSection::vco1Saw, VcoSection::vco2SawWave, 1.0f, 0.0f, 1000.3, 2370.7, -60.0 },
        { 1, VcoSection::vco1Pulse, VcoSection::vco2SawWave, 1.0f, 0.0f, 1000.3, 2370.7, -60.0 },
        // The triangle's saw partner is moved to phase 0.505 at each reset without a correction,
        // which leaves some aliasing at its small level.
        { 1, VcoSection::vco1Triangle, VcoSection::vco2SawWave, 1.0f, 0.0f, 1000.3, 2370.7, -40.0 },
    };
    for (const auto& c : cases)
    {
        layer.vco2Sync = c.sync;
        layer.vco1Wave = c.wave1;
        layer.vco2Wave = c.wave2;
        layer.vco1Level = c.level1;
        layer.vco2Level = c.level2;
        // Sync setting 2 makes VCO1 the master and 1 makes VCO2 the master.
        const bool vco1IsMaster = c.sync == 2;
        layer.vco1Range = 0.0f;
        layer.vco2Range = 0.0f;
        // The note puts VCO1 at its case frequency and offset2 moves VCO2 by the interval to the
        // other, 12 * log2(2370.7 / 1000.3), about 14.94 semitones, negated when VCO1 is the
        // slave.
        const float note = noteFor (vco1IsMaster ? c.masterHz : c.slaveHz);
        const float offset2 = (float) (12.0 * std::log2 ((vco1IsMaster ? c.slaveHz : c.masterHz) / (vco1IsMaster ? c.masterHz : c.slaveHz)));
        auto s = makeSection();
        // Settling render whose output is discarded; the section keeps its state for the measured
        // one.
        render (*s, 2048, note, 0.0f, 0.5f, 0.0f, offset2);
        const auto out = render (*s, 1 << 16, note, 0.0f, 0.5f, 0.0f, offset2);
        // Sync makes the output periodic at the master frequency, so anything off its harmonics
        // counts as aliasing.
        const double db = orvtest::worstNonHarmonicDb (out, vcoRunningRate, c.masterHz, 20.0, 20000.0);
        EXPECT_LE (db, c.limitDb) << "sync " << c.sync << " waves " << c.wave1 << "/" << c.wave2 << ": " << db << " dB";
    }
}

TEST_F (DspVcoSection, FreeRunningWaveformsAreAliasFree)
{
    layer.vco2Level = 0.0f;
    for (int wave : { 0, 1, 2, 3 })
        for (double hz : { 1000.3, 6000.7 })
        {
            layer.vco1Wave = wave;
            auto s = makeSection();
            // Settling render, as in the sync test.
            render (*s, 2048, noteFor (hz), 0.0f, 0.3f);
            const auto out = render (*s, 1 << 16, noteFor (hz), 0.0f, 0.3f);
            const double db = orvtest::worstNonHarmonicDb (out, vcoRunningRate, hz, 20.0, 20000.0);
            EXPECT_LE (db, -70.0) << "VCO1 wave " << wave << " at " << hz << ": " << db << " dB";
        }
}

TEST_F (DspVcoSection, UnknownWaveIsSilentAndOutputAccumulates)
{
    layer.vco1Wave = 4;
    layer.vco2Wave = 7;
    layer.vco2Level = 1.0f;
    auto s = makeSection();
    for (int i = 0; i < 500; ++i)
    {
        // Nonzero inputs show that process adds into the pair; with unknown wave settings it adds
        // nothing.
        float pair[2] = { 0.25f, -0.5f };
        s->process (pair, 60.0f, 0.0f, 0.0f, 0.3f, 0.5f);
        ASSERT_EQ (pair[0], 0.25f);
        ASSERT_EQ (pair[1], -0.5f);
    }
}

TEST_F (DspVcoSection, ConstructionDrawsFourValuesAndIsRepeatable)
{
    OrvRandom::setSeed (99);
    // Five draws from seed 99: construction is expected to use the first four and leave the fifth
    // as the next value.
    int draws[5];
    for (auto& d : draws)
        d = OrvRandom::next();

    OrvRandom::setSeed (99);
    VcoSection s (&layer, &drift);
    EXPECT_EQ (OrvRandom::next(), draws[4]);
    // Noise seed is the first draw times 16807; the phases are the second and third draws divided
    // by 65534; the third-harmonic amount maps the fourth draw into 0.048 to 0.060.
    EXPECT_EQ (s.noise.seed, draws[0] * 16807);
    EXPECT_FLOAT_EQ (s.vco1Main.phase, (float) draws[1] / 65534.0f);
    EXPECT_FLOAT_EQ (s.vco2Main.phase, (float) draws[2] / 65534.0f);
    EXPECT_NEAR (s.sineThirdHarmonic, 0.048 + 0.012 * draws[3] / 32767.0, 1e-7);
    EXPECT_GE (s.sineThirdHarmonic, 0.048f);
    EXPECT_LE (s.sineThirdHarmonic, 0.060f);

    layer.vco1Wave = VcoSection::vco1Triangle;
    layer.vco2Wave = VcoSection::vco2Noise;
    layer.vco2Level = 1.0f;
    // Same seed and settings give the same output, noise wave included.
    EXPECT_EQ (render (*makeSection (5), 3000, 60.0f, 0.4f), render (*makeSection (5), 3000, 60.0f, 0.4f));
}

TEST_F (DspVcoSection, NoiseLevelsAndSilentSeed)
{
    layer.vco1Level = 0.0f;
    layer.vco2Level = 1.0f;
    layer.vco2Wave = VcoSection::vco2Noise;
    auto s = makeSection();
    const auto white = render (*s, 20000, 60.0f);
    // White noise peaks at 0.55 and its RMS matches a uniform spread over ±0.55, which is 0.55 /
    // √3, about 0.318.
    EXPECT_LE (orvtest::peakAbs (white), 0.55f);
    EXPECT_NEAR (orvtest::rms (white), 0.55 / std::sqrt (3.0), 0.01);

    // Low-frequency noise is a slow one-pole walk: little difference between neighbours.
    layer.vco2LowFrequency = true;
    // The same section continues, now in low-frequency mode.
    const auto slow = render (*s, 20000, 60.0f);
    double diff = 0.0;
    for (size_t i = 1; i < slow.size(); ++i)
        diff += std::abs (slow[i] - slow[i - 1]);
    // The mean step between neighbours must stay small next to the signal's RMS.
    EXPECT_LT (diff / (double) slow.size(), 0.05 * orvtest::rms (slow) + 0.04);

    // A zero seed with zero filter state gives all-zero noise; clearSignalState is expected to
    // leave a nonzero seed.
    s->noise.seed = 0;
    s->noise.lowState = 0.0f;
    for (float v : render (*s, 100, 60.0f))
        ASSERT_EQ (v, 0.0f);
    s->clearSignalState();
    EXPECT_NE (s->noise.seed, 0);
}

TEST_F (DspVcoSection, NoiseMasterDoesNotFreezeASyncedVco1)
{
    // VCO2 stops running when switched to NOISE; VCO1 synced to it must keep its own pitch.
    layer.vco2Sync = 1;
    // VCO2 starts as a saw so it runs and wraps before being switched.
    layer.vco2Wave = VcoSection::vco2SawWave;
    auto s = makeSection();
    // Steps until VCO2 has just wrapped, then switches it to noise.
    while (! s->vco2Main.wrapped)
        render (*s, 1, 60.0f);
    layer.vco2Wave = VcoSection::vco2Noise;
    int wraps = 0;
    // 48000 calls are one second at the host rate; the expected count is 0.5 * 440 * 2^(15/12),
    // about 523.
    for (int i = 0; i < 48000; ++i)
    {
        float pair[2] = { 0.0f, 0.0f };
        s->process (pair, 60.0f, 0.0f, 0.0f, 0.0f, 0.5f);
        wraps += s->vco1Main.wrapped ? 1 : 0;
    }
    // One second of VCO1 at note 60; a wrap is seen when it falls in the second of the two
    // doubled-rate samples of a call, so about half of them.
    EXPECT_NEAR (wraps, 0.5 * 440.0 * std::exp2 ((60.0 - 45.0) / 12.0), 15.0);
}
} // namespace
