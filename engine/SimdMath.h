#pragma once

#include <cstdint>

#include <xsimd/xsimd.hpp>

// Vector forms of the engine's numeric helpers (DspHelpers.h) for the batched voice kernels.
// Every function performs the same IEEE operations in the same order as its scalar twin, so each
// lane's result is bit for bit the scalar result for that lane's input. No FMA contraction is
// possible: the baseline architecture has none.
//
// The baseline is SSE2, which every x86-64 processor has; FloatBatch holds four float lanes.
namespace orvsimd
{
using Arch = xsimd::sse2;
using FloatBatch = xsimd::batch<float, Arch>;
using IntBatch = xsimd::batch<int32_t, Arch>;
using FloatMask = xsimd::batch_bool<float, Arch>;
constexpr int width = (int) FloatBatch::size;

// (float) (int) x: truncation toward zero, as the scalar cast compiles.
inline FloatBatch truncateToInteger (FloatBatch x) noexcept
{
    return xsimd::to_float (xsimd::to_int (x));
}

// clampFinite: NaN gives the lower bound.
inline FloatBatch clampFinite (FloatBatch x, FloatBatch lo, FloatBatch hi) noexcept
{
    return xsimd::select (x > lo, xsimd::select (x < hi, x, hi), lo);
}

// flushDenormal: values below 1e-20 in magnitude become exact zeros.
inline FloatBatch flushDenormal (FloatBatch x) noexcept
{
    return xsimd::select (xsimd::abs (x) < FloatBatch (1.0e-20f), FloatBatch (0.0f), x);
}

// fastPow2, exponent held to [-126, 127], NaN counting as -126.
inline FloatBatch fastPow2 (FloatBatch p) noexcept
{
    FloatBatch q = xsimd::select (p >= FloatBatch (-126.0f), p, FloatBatch (-126.0f));
    q = xsimd::select (q > FloatBatch (127.0f), FloatBatch (127.0f), q);
    const FloatBatch offset = xsimd::select (q < FloatBatch (0.0f), FloatBatch (1.0f), FloatBatch (0.0f));
    const FloatBatch z = q - truncateToInteger (q) + offset;
    const FloatBatch bits = FloatBatch (8388608.0f)
                          * (q + FloatBatch (121.274055f) + FloatBatch (27.728024f) / (FloatBatch (4.8425255f) - z)
                             - FloatBatch (1.4901291f) * z);
    // bits lies in (0, 2^31) for every held exponent, where the signed conversion equals the
    // scalar unsigned one.
    return xsimd::bitwise_cast<FloatBatch> (xsimd::to_int (bits));
}

// sinePolynomial: sin(u) for u in [-pi, pi].
inline FloatBatch sinePolynomial (FloatBatch u) noexcept
{
    const FloatBatch y = FloatBatch (1.2732395f) * u - FloatBatch (0.40528473f) * u * xsimd::abs (u);
    const FloatBatch y2 = y * y;
    const FloatBatch y4 = y2 * y2;
    const FloatBatch sign = xsimd::select (u > FloatBatch (0.0f), FloatBatch (1.0f),
                                           xsimd::select (u < FloatBatch (0.0f), FloatBatch (-1.0f), FloatBatch (0.0f)));
    return FloatBatch (0.78444487f) * y
         + sign * (FloatBatch (0.20363937f) * y2 + FloatBatch (0.015124941f) * y4 - FloatBatch (0.0032225901f) * y4 * y2);
}

// approxSine: sin(x) for moderate |x|.
inline FloatBatch approxSine (FloatBatch x) noexcept
{
    const FloatBatch turns = truncateToInteger (x * FloatBatch (0.15915494f));
    const FloatBatch half = xsimd::select (x >= FloatBatch (0.0f), FloatBatch (0.5f), FloatBatch (-0.5f));
    return sinePolynomial ((turns + half) * FloatBatch (6.2831855f) - x);
}

// (float) ((double) x * factor) per lane: the scalar code's products taken in double precision.
inline FloatBatch multiplyThroughDouble (FloatBatch x, double factor) noexcept
{
    const __m128 v = x;
    const __m128d f = _mm_set1_pd (factor);
    const __m128 low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (v), f));
    const __m128 high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), f));
    return _mm_movelh_ps (low, high);
}

// (float) (wa * (double) a + wb * (double) b + wc * (double) c) per lane, summed left to right.
inline FloatBatch weightedSumThroughDouble (FloatBatch a, double wa, FloatBatch b, double wb, FloatBatch c,
                                            double wc) noexcept
{
    const auto half = [] (__m128 x, __m128 y, __m128 z, double p, double q, double r)
    {
        const __m128d sum = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_set1_pd (p), _mm_cvtps_pd (x)),
                                                    _mm_mul_pd (_mm_set1_pd (q), _mm_cvtps_pd (y))),
                                        _mm_mul_pd (_mm_set1_pd (r), _mm_cvtps_pd (z)));
        return _mm_cvtpd_ps (sum);
    };
    const __m128 va = a, vb = b, vc = c;
    const __m128 low = half (va, vb, vc, wa, wb, wc);
    const __m128 high = half (_mm_movehl_ps (va, va), _mm_movehl_ps (vb, vb), _mm_movehl_ps (vc, vc), wa, wb, wc);
    return _mm_movelh_ps (low, high);
}

// One bit per lane, lane 0 in bit 0.
inline int laneBits (FloatMask m) noexcept { return _mm_movemask_ps (m); }

// The mask whose lane i is set when bit i of bits (0..15) is.
inline FloatMask maskOfBits (int bits) noexcept
{
    return FloatMask (_mm_castsi128_ps (_mm_set_epi32 ((bits & 8) != 0 ? -1 : 0, (bits & 4) != 0 ? -1 : 0,
                                                       (bits & 2) != 0 ? -1 : 0, (bits & 1) != 0 ? -1 : 0)));
}

// One step of OnePoleFilter's trapezoidal low-pass on lane states s: returns the low-pass output.
inline FloatBatch onePoleTick (FloatBatch& s, FloatBatch x, FloatBatch G) noexcept
{
    const FloatBatch v = (x - s) * G;
    const FloatBatch y = s + v;
    s = flushDenormal (y + v);
    return y;
}
} // namespace orvsimd
