// The vector helpers must give, lane by lane, exactly the bits of the scalar helpers: the batched
// voice path relies on it to sound the same as the one-voice-at-a-time path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "engine/DspHelpers.h"
#include "SimdMathLanes.h"
#include "engine/CpuFeatures.h"
#include "engine/SimdMath.h"

namespace
{
// Copies the float's bits through memcpy so results compare exactly: 0.0f and -0.0f, equal as
// floats, differ here, and a vector result one unit off in the last place fails.
uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

// Inputs: a dense sweep over the range that matters plus the awkward values.
std::vector<float> inputs (float lo, float hi, int steps)
{
    // An even sweep of steps + 1 values from lo to hi, then sixteen fixed values; for (-140, 140,
    // 200000) that is 200001 values at a 0.0014 step plus 16, so 200017 in all.
    std::vector<float> v;
    for (int i = 0; i <= steps; ++i)
        v.push_back (lo + (hi - lo) * (float) i / (float) steps);
    for (float x : { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 0.5f, -0.5f, 1.0f, -1.0f, 126.99999f, -126.0f, 127.0f,
                     3.14159265f, -3.14159265f, std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        v.push_back (x);
    return v;
}

using simdmathlanes::Helper;

// A way to run a helper over arrays: the SSE2 or the AVX2 instantiation.
struct Path
{
    const char* name;
    void (*apply) (Helper, const float*, float*, int) noexcept;
    int (*maskRoundTrip) (int) noexcept;
    // Lanes per vector, 4 or 8; the round-trip test tries every mask of this many bits.
    int width;
};

// SSE2 always; AVX2 when this processor has it.
std::vector<Path> paths()
{
    std::vector<Path> p { { "SSE2", simdmathlanes::apply<xsimd::sse2>, simdmathlanes::maskRoundTrip<xsimd::sse2>,
                            4 } };
    // The AVX2 forms are only called when the processor reports AVX2; otherwise only SSE2 runs and
    // a skip line is printed.
    if (orvcpu::hasAvx2())
        p.push_back ({ "AVX2", simdmathlanes::applyAvx2, simdmathlanes::maskRoundTripAvx2, 8 });
    else
        std::cout << "[ SKIPPED  ] AVX2 forms: this processor has no AVX2\n";
    return p;
}

template <typename Scalar>
void expectSameBits (std::vector<float> in, Scalar scalar, Helper helper, const char* name)
{
    // apply steps a whole vector at a time, so the input is padded with 0.25f to a multiple of 8,
    // which suits both widths: 200017 values become 200024.
    while (in.size() % 8 != 0)
        in.push_back (0.25f);
    std::vector<float> out (in.size());
    for (const Path& path : paths())
    {
        path.apply (helper, in.data(), out.data(), (int) in.size());
        int mismatches = 0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = scalar (in[i]);
            // NaN results may differ in sign or payload, so any two NaNs match; every other bit
            // difference counts, and only the first four are reported in detail.
            if (bitsOf (expected) != bitsOf (out[i]) && ! (std::isnan (expected) && std::isnan (out[i])))
                if (++mismatches < 5)
                    ADD_FAILURE() << path.name << " " << name << "(" << in[i] << "): scalar " << expected
                                  << ", vector " << out[i];
        }
        EXPECT_EQ (mismatches, 0) << path.name << " " << name;
    }
}
} // namespace

TEST (SimdMath, EveryHelperMatchesItsScalarTwinBitForBit)
{
    const auto wide = inputs (-140.0f, 140.0f, 200000);
    expectSameBits (wide, [] (float x) { return fastPow2 (x); }, Helper::fastPow2, "fastPow2");
    expectSameBits (wide, [] (float x) { return approxSine (x); }, Helper::approxSine, "approxSine");
    // The same product by 1.0e-19f is taken on both sides, so the float multiply is compared along
    // with the helper.
    expectSameBits (wide, [] (float x) { return flushDenormal (x * 1.0e-19f); }, Helper::flushDenormal,
                    "flushDenormal");
    expectSameBits (wide, [] (float x) { return clampFinite (x, -2.0f, 3.0f); }, Helper::clampFinite, "clampFinite");
    expectSameBits (inputs (-3.1415927f, 3.1415927f, 100000), [] (float x) { return sinePolynomial (x); },
                    Helper::sinePolynomial, "sinePolynomial");
    expectSameBits (inputs (-2.0f, 2.0f, 100000), [] (float x) { return (float) (3.141592653589793 * (double) x); },
                    Helper::multiplyByPi, "multiplyThroughDouble by pi");
}

TEST (SimdMath, OnePoleLanesFollowTheScalarFilter)
{
    OnePoleFilter scalar;
    scalar.setSampleRate (48000.0f);
    scalar.setCutoff (8.0f);
    orvsimd::FloatBatch state (0.0f);
    for (int n = 0; n < 5000; ++n)
    {
        // Every lane gets the same input from a zeroed state, so lane 2 must track scalar lane 0
        // exactly; a sine for 2500 samples, then silence, so the decaying tail is compared too.
        const float x = n < 2500 ? std::sin ((float) n * 0.01f) : 0.0f;
        const float expected = scalar.processLane (0, x);
        const float got = orvsimd::onePoleTick (state, orvsimd::FloatBatch (x), orvsimd::FloatBatch (scalar.G)).get (2);
        ASSERT_EQ (bitsOf (expected), bitsOf (got)) << "sample " << n;
    }
    EXPECT_EQ (bitsOf (scalar.laneStates[0]), bitsOf (state.get (0)));
}

TEST (SimdMath, DoublePrecisionProductsAndSumsMatchTheScalarCasts)
{
    const auto values = inputs (-4.0f, 4.0f, 40000);
    expectSameBits (values, [] (float x) { return (float) (6.283185307179586 * (double) x); },
                    Helper::multiplyByTwoPi, "multiply");
    // x * 0.37f is rounded in float before widening to double, so the vector path must form that
    // float product first to match.
    const auto sum = [] (float x)
    { return (float) (0.82 * (double) x + 0.05 * (double) (x * 0.37f) + 0.07 * (double) (1.0f - x)); };
    expectSameBits (values, sum, Helper::weightedSum, "weighted sum");
}

TEST (SimdMath, LaneBitsAndMasksRoundTrip)
{
    // Every bit pattern the width allows: 16 for SSE2, 256 for AVX2.
    for (const Path& path : paths())
        for (int bits = 0; bits < (1 << path.width); ++bits)
            EXPECT_EQ (path.maskRoundTrip (bits), bits) << path.name;
}
