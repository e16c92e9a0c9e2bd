/*
 * Drives LadderFilter through HalfBandDecimator at 48 kHz with twice-rate input pairs. It checks
 * the cutoff mapping, small-signal gains for slopes 0 and 1, self-oscillation onset and pitch, and
 * finiteness under extreme controls. It also checks what clear and setSampleRate reset, how jitter
 * follows cutoff, and that decaying tails hold no denormals. Rig owns a filter and decimator pair,
 * and run feeds the same samples to both channels. Most tests switch denormals off with
 * ScopedNoDenormals; the tail test leaves them on.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "SignalAnalysis.h"

namespace
{
constexpr double ladderTestRate = 48000.0;

// Cutoff control for a nominal cutoff in Hz: 440 * 2^((111 c - 48) / 12).
float controlFor (double hz) { return (float) ((12.0 * std::log2 (hz / 440.0) + 48.0) / 111.0); }

// Each Rig is a fresh filter and decimator set to 48 kHz, so cases do not share state.
struct Rig
{
    Rig() { ladder.setSampleRate ((float) ladderTestRate); }

    // Runs `samples` host samples of the filter path; input(n) gives the twice-rate stream.
    std::vector<float> run (size_t samples, float c, float r, int slope, const std::function<float (size_t)>& input)
    {
        std::vector<float> out (samples);
        for (size_t i = 0; i < samples; ++i)
        {
            // Host sample i consumes input samples 2i and 2i + 1.
            const float a = input (2 * i), b = input (2 * i + 1);
            float right = 0.0f;
            // The same pair feeds both channels, and only the left output is kept.
            ladder.process (decimator, a, b, a, b, c, r, slope, out[i], right);
        }
        return out;
    }

    LadderFilter ladder;
    HalfBandDecimator decimator;
};

std::function<float (size_t)> sine (double freq, float amplitude)
{
    // n counts twice-rate samples, hence the 2 × ladderTestRate in the phase.
    return [=] (size_t n) { return amplitude * (float) std::sin (2.0 * orvtest::pi * freq * (double) n / (2.0 * ladderTestRate)); };
}

double gainAt (int slope, float r, double cutoffHz, double freq)
{
    Rig rig;
    // The 0.01 amplitude keeps the test in the small-signal range the expected gains assume.
    const float amplitude = 0.01f;
    const float c = controlFor (cutoffHz);
    if (freq == 0.0)
    {
        // The DC gain is the last output after one second of constant input.
        const auto out = rig.run (48000, c, r, slope, [=] (size_t) { return amplitude; });
        return out.back() / amplitude;
    }
    auto out = rig.run (48000 + 32768, c, r, slope, sine (freq, amplitude));
    // The first second is dropped as settling before the tone is measured.
    out.erase (out.begin(), out.begin() + 48000);
    return orvtest::toneAmplitude (out, freq, ladderTestRate) / amplitude;
}
} // namespace

TEST (DspLadder, CutoffMappingAndGains)
{
    LadderFilter f;
    f.setSampleRate ((float) ladderTestRate);
    struct Case { float c; double expectedHz; };
    // Control 0 maps to 440 × 2^(-48/12) = 27.5 Hz and control 1 to 440 × 2^(63/12) ≈ 16744 Hz.
    // Control 5 exceeds the limit and clamps to 0.75 × rate. cutoff holds a quarter of the
    // frequency in Hz, hence the factor 4.
    for (const Case cs : { Case { 0.0f, 27.5 }, Case { 1.0f, 16744.0 }, Case { 5.0f, 0.75 * ladderTestRate } })
    {
        f.setup (cs.c, 0.0f, 0);
        EXPECT_NEAR (f.cutoff * 4.0, cs.expectedHz, cs.expectedHz * 0.004) << cs.c;
    }
    f.setup (0.5f, 0.0f, 0);
    // With r = 0 both values stay neutral. The r = 1.256 case pins k and inputGain.
    EXPECT_EQ (f.k, 0.0f);
    EXPECT_EQ (f.inputGain, 1.0f);
    f.setup (0.5f, 1.256f, 0);
    EXPECT_NEAR (f.k, 5.582, 1e-3);
    EXPECT_NEAR (f.inputGain, 1.7536, 1e-4);
}

TEST (DspLadder, SmallSignalResponseBothSlopes)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case { int slope; float r; double freqRatio; double expectedDb; };
    const Case cases[] = {
        // DC gain: the zero-stuffed input halves the level.
        { 0, 0.0f, 0.0, -6.02 },
        { 1, 0.0f, 0.0, -6.43 },
        { 0, 0.5f, 0.0, -13.91 },
        { 1, 0.5f, 0.0, -14.31 },
        // Relative to DC, cutoff 2 kHz.
        { 0, 0.0f, 1.0, -12.9 },
        { 0, 0.0f, 2.0, -29.3 },
        { 0, 0.0f, 4.0, -51.0 },
        { 1, 0.0f, 1.0, -6.45 },
        { 1, 0.0f, 2.0, -14.7 },
        { 1, 0.0f, 4.0, -25.5 },
    };
    const double cutoff = 2000.0;
    for (const auto& c : cases)
    {
        const double dc = gainAt (c.slope, c.r, cutoff, 0.0);
        // Non-DC rows are divided by the DC gain for the same slope and r, so they show only the
        // shape of the response.
        const double db = c.freqRatio == 0.0 ? orvtest::toDb (dc)
                                             : orvtest::toDb (gainAt (c.slope, c.r, cutoff, cutoff * c.freqRatio) / dc);
        EXPECT_NEAR (db, c.expectedDb, 1.0) << "slope " << c.slope << " r " << c.r << " at " << c.freqRatio << " x cutoff";
    }
}

TEST (DspLadder, SelfOscillationOnsetAndFrequency)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case { double cutoffHz; float r; bool sustains; };
    const Case cases[] = {
        { 1000.0, 0.5f, false },
        { 1000.0, 0.85f, false },
        { 1000.0, 0.95f, true },
        { 1000.0, 1.0f, true },
        { 4000.0, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        // An impulse in the first twice-rate sample starts the loop. After two seconds, the last
        // 32768 samples show whether the oscillation sustains.
        const auto out = rig.run (96000, controlFor (c.cutoffHz), c.r, 0, [] (size_t n) { return n == 0 ? 1.0f : 0.0f; });
        const std::vector<float> tail (out.end() - 32768, out.end());
        const double level = orvtest::rms (tail);
        if (c.sustains)
        {
            EXPECT_GT (level, 0.02) << c.cutoffHz << " r " << c.r;
            // A sustaining loop must ring at about 0.95 of the nominal cutoff, within 5 %.
            EXPECT_NEAR (orvtest::peakFrequency (tail, ladderTestRate, 20.0), 0.95 * c.cutoffHz, 0.05 * 0.95 * c.cutoffHz)
                << c.cutoffHz << " r " << c.r;
        }
        else
            EXPECT_LT (level, 1e-6) << c.cutoffHz << " r " << c.r;
    }
}

TEST (DspLadder, FiniteAndBoundedForEveryParameter)
{
    juce::ScopedNoDenormals noDenormals;
    const float inf = std::numeric_limits<float>::infinity();
    // Extreme controls come from pitch bend of up to +-48 semitones on the cutoff.
    for (float c : { -inf, -1000.0f, -5.0f, 0.0f, 0.5f, 1.0f, 14.27f, 15.0f, 50.0f, 1.0e6f, inf })
        for (float r : { 0.0f, 0.5f, 1.0f, 1.256f })
            for (int slope : { 0, 1 })
            {
                Rig rig;
                // A ±10 square wave that flips every 37 twice-rate samples drives the loop hard.
                const auto out = rig.run (4000, c, r, slope, [] (size_t n) { return (n / 37) % 2 ? 10.0f : -10.0f; });
                ASSERT_TRUE (orvtest::allFinite (out)) << c << " " << r << " " << slope;
                // No runaway: at full resonance the loop holds a +-10 square below 4; open and
                // without resonance the unsaturated 24 dB output stays near the input level.
                EXPECT_LT (orvtest::peakAbs (out), r >= 1.25f ? 4.0f : 12.0f) << c << " " << r << " " << slope;
                EXPECT_TRUE (std::isfinite (rig.ladder.cutoff));
            }
}

TEST (DspLadder, ClearAndRateChangeKeepJitter)
{
    Rig rig;
    rig.run (5000, 0.8f, 0.5f, 0, sine (440.0, 0.5f));
    auto& f = rig.ladder;
    // The run must leave nonzero state so that clear has something to reset.
    EXPECT_NE (f.s1[0], 0.0f);
    const float jitter[] = { f.jitterPhase1, f.jitterPhase2, f.jitterRate1, f.jitterRate2 };

    // Expects every lane's state sum to be zero while the four jitter values keep their captured
    // values.
    const auto expectSilentStatesAndSameJitter = [&] {
        for (int i = 0; i < LadderFilter::lanes; ++i)
            EXPECT_EQ (f.s1[i] + f.s2[i] + f.s3[i] + f.s4[i] + f.previousInput[i], 0.0f);
        EXPECT_EQ (f.jitterPhase1, jitter[0]);
        EXPECT_EQ (f.jitterPhase2, jitter[1]);
        EXPECT_EQ (f.jitterRate1, jitter[2]);
        EXPECT_EQ (f.jitterRate2, jitter[3]);
    };
    f.clear();
    expectSilentStatesAndSameJitter();

    // Setting a nonzero state before setSampleRate shows that a rate change also resets the
    // states.
    f.s2[1] = 0.3f;
    f.setSampleRate (96000.0f);
    expectSilentStatesAndSameJitter();
    // maximumCutoff is stored as a quarter of 0.75 × rate, e.g. 18000 at 96 kHz.
    EXPECT_EQ (f.maximumCutoff, 0.75f * 96000.0f / 4.0f);

    // A zero rate is ignored, and the previous rate is kept.
    f.setSampleRate (0.0f);
    EXPECT_EQ (f.sampleRate, 96000.0f);
}

TEST (DspLadder, JitterFollowsCutoff)
{
    LadderFilter low, high;
    low.setSampleRate ((float) ladderTestRate);
    high.setSampleRate ((float) ladderTestRate);
    // Ten setup calls let the jitter phase advance. Control 0.6 maps to about 1288 Hz and control
    // 0.3 to about 188 Hz, a ratio near 6.8. The high filter's phase must be more than four times
    // the low one's.
    for (int i = 0; i < 10; ++i)
    {
        low.setup (0.3f, 0.0f, 0);
        high.setup (0.6f, 0.0f, 0);
    }
    EXPECT_GT (high.jitterPhase1, 4.0f * low.jitterPhase1);
}

TEST (DspLadder, TailEndsInZerosWithoutDenormals)
{
    // Denormals are not switched off here: the states must still end as exact zeros.
    Rig rig;
    // A denormal here is any nonzero value whose magnitude is below the smallest normal float.
    const auto isDenormal = [] (float x) { return x != 0.0f && std::abs (x) < std::numeric_limits<float>::min(); };
    // The input is 0.5 for the first 2000 twice-rate samples and then silence, over six seconds in
    // all, with resonance 0.8.
    auto out = rig.run (48000 * 6, 0.3f, 0.8f, 0, [] (size_t n) { return n < 2000 ? 0.5f : 0.0f; });
    for (float v : out)
        ASSERT_FALSE (isDenormal (v));
    for (int i = 0; i < LadderFilter::lanes; ++i)
        for (float s : { rig.ladder.s1[i], rig.ladder.s2[i], rig.ladder.s3[i], rig.ladder.s4[i] })
            EXPECT_FALSE (isDenormal (s));
}
