// The vector helpers must give, lane by lane, exactly the bits of the scalar helpers: the batched
// voice path relies on it to sound the same as the one-voice-at-a-time path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/DspHelpers.h"
#include "engine/SimdMath.h"

namespace
{
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

// Inputs: a dense sweep over the range that matters plus the awkward values.
std::vector<float> inputs (float lo, float hi, int steps)
{
    std::vector<float> v;
    for (int i = 0; i <= steps; ++i)
        v.push_back (lo + (hi - lo) * (float) i / (float) steps);
    for (float x : { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 0.5f, -0.5f, 1.0f, -1.0f, 126.99999f, -126.0f, 127.0f,
                     3.14159265f, -3.14159265f, std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        v.push_back (x);
    while (v.size() % orvsimd::width != 0)
        v.push_back (0.25f);
    return v;
}

template <typename Scalar, typename Vector>
void expectSameBits (const std::vector<float>& in, Scalar scalar, Vector vector, const char* name)
{
    int mismatches = 0;
    for (size_t i = 0; i < in.size(); i += orvsimd::width)
    {
        alignas (16) float out[orvsimd::width];
        vector (orvsimd::FloatBatch::load_unaligned (&in[i])).store_aligned (out);
        for (int lane = 0; lane < orvsimd::width; ++lane)
        {
            const float expected = scalar (in[i + (size_t) lane]);
            if (bitsOf (expected) != bitsOf (out[lane]) && ! (std::isnan (expected) && std::isnan (out[lane])))
                if (++mismatches < 5)
                    ADD_FAILURE() << name << "(" << in[i + (size_t) lane] << "): scalar " << expected << ", vector " << out[lane];
        }
    }
    EXPECT_EQ (mismatches, 0) << name;
}
} // namespace

TEST (SimdMath, EveryHelperMatchesItsScalarTwinBitForBit)
{
    using orvsimd::FloatBatch;
    const auto wide = inputs (-140.0f, 140.0f, 200000);
    expectSameBits (wide, [] (float x) { return fastPow2 (x); }, [] (FloatBatch x) { return orvsimd::fastPow2 (x); },
                    "fastPow2");
    expectSameBits (wide, [] (float x) { return approxSine (x); },
                    [] (FloatBatch x) { return orvsimd::approxSine (x); }, "approxSine");
    expectSameBits (wide, [] (float x) { return flushDenormal (x * 1.0e-19f); },
                    [] (FloatBatch x) { return orvsimd::flushDenormal (x * FloatBatch (1.0e-19f)); }, "flushDenormal");
    expectSameBits (wide, [] (float x) { return clampFinite (x, -2.0f, 3.0f); },
                    [] (FloatBatch x) { return orvsimd::clampFinite (x, FloatBatch (-2.0f), FloatBatch (3.0f)); },
                    "clampFinite");
    expectSameBits (inputs (-3.1415927f, 3.1415927f, 100000), [] (float x) { return sinePolynomial (x); },
                    [] (FloatBatch x) { return orvsimd::sinePolynomial (x); }, "sinePolynomial");
    expectSameBits (inputs (-2.0f, 2.0f, 100000), [] (float x) { return (float) (3.141592653589793 * (double) x); },
                    [] (FloatBatch x) { return orvsimd::multiplyThroughDouble (x, 3.141592653589793); },
                    "multiplyThroughDouble by pi");
}

TEST (SimdMath, OnePoleLanesFollowTheScalarFilter)
{
    OnePoleFilter scalar;
    scalar.setSampleRate (48000.0f);
    scalar.setCutoff (8.0f);
    orvsimd::FloatBatch state (0.0f);
    for (int n = 0; n < 5000; ++n)
    {
        const float x = n < 2500 ? std::sin ((float) n * 0.01f) : 0.0f;
        const float expected = scalar.processLane (0, x);
        const float got = orvsimd::onePoleTick (state, orvsimd::FloatBatch (x), orvsimd::FloatBatch (scalar.G)).get (2);
        ASSERT_EQ (bitsOf (expected), bitsOf (got)) << "sample " << n;
    }
    EXPECT_EQ (bitsOf (scalar.laneStates[0]), bitsOf (state.get (0)));
}

TEST (SimdMath, DoublePrecisionProductsAndSumsMatchTheScalarCasts)
{
    using orvsimd::FloatBatch;
    const auto values = inputs (-4.0f, 4.0f, 40000);
    expectSameBits (values, [] (float x) { return (float) (6.283185307179586 * (double) x); },
                    [] (FloatBatch x) { return orvsimd::multiplyThroughDouble (x, 6.283185307179586); }, "multiply");
    // Three different operands per lane, so the lane order of every input counts.
    expectSameBits (
        values, [] (float x) { return (float) (0.82 * (double) x + 0.05 * (double) (x * 0.37f) + 0.07 * (double) (1.0f - x)); },
        [] (FloatBatch x)
        { return orvsimd::weightedSumThroughDouble (x, 0.82, x * FloatBatch (0.37f), 0.05, FloatBatch (1.0f) - x, 0.07); },
        "weighted sum");
}

TEST (SimdMath, LaneBitsAndMasksRoundTrip)
{
    for (int bits = 0; bits < 16; ++bits)
        EXPECT_EQ (orvsimd::laneBits (orvsimd::maskOfBits (bits)), bits);
}
