/*
 * Exercises the shared DSP helpers one behaviour at a time: OrvRandom's seeded sequence and range,
 * fastPow2's accuracy, clamping and monotonicity, and approxSine's error. It also covers
 * clampFinite on non-finite input, ParamSmoother's rate-scaled time constant, OnePoleFilter's
 * cutoff and lanes, and NoiseGenerator's seed sequence and reseeding. OrvRandom is used through
 * static calls, so every test that reads it calls setSeed first.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <set>

#include "engine/DspHelpers.h"
#include "engine/OrvRandom.h"
#include "SignalAnalysis.h"

TEST (DspRandom, FifteenBitRangeAndRepeatableSequence)
{
    OrvRandom::setSeed (1);
    // Seed 1 must produce exactly these first five values.
    const int expected[] = { 41, 18467, 6334, 26500, 19169 };
    for (int e : expected)
        EXPECT_EQ (OrvRandom::next(), e);

    OrvRandom::setSeed (12345);
    int lo = OrvRandom::maxValue, hi = 0;
    // 200000 draws must stay within 0..maxValue and reach both ends of that range.
    for (int i = 0; i < 200000; ++i)
    {
        const int v = OrvRandom::next();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, OrvRandom::maxValue);
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    EXPECT_EQ (lo, 0);
    EXPECT_EQ (hi, OrvRandom::maxValue);
}

TEST (DspHelpers, FastPow2KnownPoints)
{
    struct Case { float p; float expected; float tolerance; };
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f },
        { 1.0f, 2.0f, 0.0f },
        { -1.0f, 0.5000114f, 2e-7f },
        { 0.5f, 1.4142227f, 2e-6f },
        { 10.0f, 1024.0f, 0.1f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (fastPow2 (c.p), c.expected, c.tolerance) << "p = " << c.p;

    // Exponents below -126 clamp to 2^-126, the smallest normal float.
    EXPECT_EQ (fastPow2 (-200.0f), fastPow2 (-126.0f));
    EXPECT_NEAR (fastPow2 (-126.0f), 1.17549435e-38f, 1e-42f);
}

TEST (DspHelpers, FastPow2StaysFiniteForAnyExponent)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Large, infinite and NaN exponents must still give a finite positive value. Exponents above
    // 127 clamp to the result at 127.
    for (float p : { 126.9f, 127.0f, 127.5f, 128.0f, 129.0f, 200.0f, 1.0e9f, inf, -inf, -1.0e9f,
                     std::numeric_limits<float>::quiet_NaN() })
    {
        const float v = fastPow2 (p);
        EXPECT_TRUE (std::isfinite (v)) << "p = " << p;
        EXPECT_GT (v, 0.0f) << "p = " << p;
    }
    EXPECT_EQ (fastPow2 (200.0f), fastPow2 (127.0f));
}

TEST (DspHelpers, FastPow2AccurateAndMonotonic)
{
    double worst = 0.0;
    float previous = 0.0f;
    // 40001 points from -20 to 20 in steps of 0.001. The relative error against exp2 must stay
    // under 1e-4, and the sequence must never decrease.
    for (int i = -20000; i <= 20000; ++i)
    {
        const float p = (float) i * 0.001f;
        const float v = fastPow2 (p);
        worst = std::max (worst, std::abs ((double) v / std::exp2 ((double) p) - 1.0));
        EXPECT_GE (v, previous) << "p = " << p;
        previous = v;
    }
    EXPECT_LT (worst, 1.0e-4);
}

TEST (DspHelpers, SineApproximationError)
{
    double worst = 0.0;
    for (int i = -40000; i < 40000; ++i)
    {
        // x spans -4π to just under 4π in steps of 2π / 20000, covering four full periods.
        const double x = (double) i * 2.0 * orvtest::pi / 20000.0;
        worst = std::max (worst, std::abs ((double) approxSine ((float) x) - std::sin (x)));
    }
    EXPECT_LT (worst, 4.5e-5);
}

TEST (DspHelpers, ClampFiniteMapsNaNToLowerBound)
{
    EXPECT_EQ (clampFinite (std::numeric_limits<float>::quiet_NaN(), 1e-6f, 0.3f), 1e-6f);
    EXPECT_EQ (clampFinite (std::numeric_limits<float>::infinity(), 1e-6f, 0.3f), 0.3f);
    EXPECT_EQ (clampFinite (0.1f, 1e-6f, 0.3f), 0.1f);
}

TEST (DspHelpers, ParamSmootherTimeConstantFollowsRate)
{
    struct Case { float rate; float g; };
    for (const Case c : { Case { 44100.0f, 200.0f }, Case { 88200.0f, 400.0f } })
    {
        ParamSmoother s (200.0f);
        s.setSampleRate (c.rate);
        // g scales with the rate: 200 at 44100 and 400 at 88200.
        EXPECT_FLOAT_EQ (s.g, c.g);
        // From a zero start, the first tick of a unit step moves by 1 / (g + 1), e.g. 1 / 201 at
        // 44100.
        EXPECT_FLOAT_EQ (s.tick (1.0f), 1.0f / (c.g + 1.0f));
        // Time to 63 % of a step is about g samples, the same time in seconds at both rates.
        int n = 1;
        // n starts at 1 to include the tick above, and counts until the output reaches 1 − e^-1 ≈
        // 0.632.
        while (s.tick (1.0f) < 1.0f - std::exp (-1.0f))
            ++n;
        EXPECT_NEAR ((double) n / c.rate, 200.0 / 44100.0, 2.0 / c.rate);
    }
}

TEST (DspHelpers, OnePoleDefaultsAndCutoff)
{
    OnePoleFilter f;
    // The default G before any sample rate or cutoff call is pinned.
    EXPECT_NEAR (f.G, 1.42473828e-05f, 1e-11f);

    f.setSampleRate (48000.0f);
    f.setCutoff (1000.0f);
    std::vector<float> low (48000), high (48000);
    for (size_t i = 0; i < low.size(); ++i)
    {
        const float x = (float) std::sin (2.0 * orvtest::pi * 1000.0 * (double) i / 48000.0);
        low[i] = f.process (x);
        // high is the input minus the low-pass output. At the cutoff both must sit at -3.01 dB
        // once the first 4800 samples (0.1 s) are dropped.
        high[i] = x - low[i];
    }
    std::vector<float> lowTail (low.begin() + 4800, low.end()), highTail (high.begin() + 4800, high.end());
    EXPECT_NEAR (orvtest::toDb (orvtest::toneAmplitude (lowTail, 1000.0, 48000.0)), -3.01, 0.05);
    EXPECT_NEAR (orvtest::toDb (orvtest::toneAmplitude (highTail, 1000.0, 48000.0)), -3.01, 0.05);
}

TEST (DspHelpers, OnePoleLanesAreIndependent)
{
    OnePoleFilter f;
    f.setCutoff (100.0f);
    for (int i = 0; i < 100; ++i)
        f.processLane (1, 1.0f);
    // Only laneStates[1] moves; lane 0 and the scalar state stay exactly zero.
    EXPECT_GT (f.laneStates[1], 0.0f);
    EXPECT_EQ (f.laneStates[0], 0.0f);
    EXPECT_EQ (f.state, 0.0f);
}

TEST (DspHelpers, NoiseSequence)
{
    NoiseGenerator n;
    n.seed = 1;
    // Each expected seed is the previous one times 16807, wrapped to signed 32 bits. For example,
    // 282475249 × 16807 mod 2^32 = 1622647863.
    const int32_t expected[] = { 16807, 282475249, 1622647863, -1199696159, 1578110407 };
    for (int32_t e : expected)
    {
        n.nextBipolar();
        EXPECT_EQ (n.seed, e);
    }

    n.seed = 1;
    for (int i = 0; i < 100000; ++i)
    {
        const float b = n.nextBipolar();
        ASSERT_GE (b, -1.0f);
        ASSERT_LE (b, 1.0f);
        const float u = n.nextUnipolar();
        ASSERT_GE (u, 0.0f);
        ASSERT_LE (u, 1.0f);
    }

    // Seed 0 maps to itself under that product, so the output stays 0.
    n.seed = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (n.nextBipolar(), 0.0f);
}

TEST (DspHelpers, NoiseReseedUsesEngineRandom)
{
    OrvRandom::setSeed (1);
    NoiseGenerator n;
    // With seed 1 the first OrvRandom value is 41. The constructor's seed is therefore 41 × 16807,
    // and heldValue is that seed divided by 2^31.
    EXPECT_EQ (n.seed, 41 * 16807);
    EXPECT_FLOAT_EQ (n.heldValue, (float) (41 * 16807) / 2147483648.0f);
    EXPECT_EQ (n.lowState, 0.0f);
}
