#pragma once

// The vector helpers of engine/SimdMath.h applied over plain arrays, for any architecture: the
// baseline test instantiates them for SSE2, SimdMathAvx2Lanes.cpp (built for AVX2) for AVX2.
#include "engine/SimdMath.h"

namespace simdmathlanes
{
enum class Helper { fastPow2, approxSine, flushDenormal, clampFinite, sinePolynomial, multiplyByPi, multiplyByTwoPi,
                    weightedSum };

// out[i] = helper (in[i]) for n values (a multiple of the vector width).
template <class A>
void apply (Helper helper, const float* in, float* out, int n) noexcept
{
    using F = orvsimd::Floats<A>;
    for (int i = 0; i < n; i += (int) F::size)
    {
        const F x = F::load_unaligned (in + i);
        F y = x;
        switch (helper)
        {
            case Helper::fastPow2: y = orvsimd::fastPow2 (x); break;
            case Helper::approxSine: y = orvsimd::approxSine (x); break;
            case Helper::flushDenormal: y = orvsimd::flushDenormal (x * F (1.0e-19f)); break;
            case Helper::clampFinite: y = orvsimd::clampFinite (x, F (-2.0f), F (3.0f)); break;
            case Helper::sinePolynomial: y = orvsimd::sinePolynomial (x); break;
            case Helper::multiplyByPi: y = orvsimd::multiplyThroughDouble (x, 3.141592653589793); break;
            case Helper::multiplyByTwoPi: y = orvsimd::multiplyThroughDouble (x, 6.283185307179586); break;
            // Three different operands per lane, so the lane order of every input counts.
            case Helper::weightedSum:
                y = orvsimd::weightedSumThroughDouble (x, 0.82, x * F (0.37f), 0.05, F (1.0f) - x, 0.07);
                break;
        }
        y.store_unaligned (out + i);
    }
}

// laneBits (maskOfBits (bits)).
template <class A>
int maskRoundTrip (int bits) noexcept
{
    return orvsimd::laneBits (orvsimd::maskOfBits<A> (bits));
}

// The AVX2 instantiations; call only when orvcpu::hasAvx2().
void applyAvx2 (Helper helper, const float* in, float* out, int n) noexcept;
int maskRoundTripAvx2 (int bits) noexcept;
} // namespace simdmathlanes
