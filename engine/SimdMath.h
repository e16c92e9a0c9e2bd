#pragma once

#include <cstdint>

#include <immintrin.h>
#include <xsimd/xsimd.hpp>

// Vector forms of the engine's numeric helpers (DspHelpers.h) for the batched voice kernels.
// Every function performs the same IEEE operations in the same order as its scalar twin, so each
// lane's result is bit for bit the scalar result for that lane's input. No FMA contraction may
// happen: the baseline architecture has none, and wider builds are compiled without it.
//
// The helpers are templates over the xsimd architecture, so a translation unit built for a wider
// instruction set instantiates its own copies (their symbol names carry the architecture). The
// baseline is SSE2, which every x86-64 processor has; FloatBatch holds its four float lanes.
namespace orvsimd
{
using Arch = xsimd::sse2;
using FloatBatch = xsimd::batch<float, Arch>;
using IntBatch = xsimd::batch<int32_t, Arch>;
using FloatMask = xsimd::batch_bool<float, Arch>;
constexpr int width = (int) FloatBatch::size;

template <class A>
using Floats = xsimd::batch<float, A>;
template <class A>
using Mask = xsimd::batch_bool<float, A>;

// (float) (int) x: truncation toward zero, as the scalar cast compiles.
template <class A>
inline Floats<A> truncateToInteger (Floats<A> x) noexcept
{
    return xsimd::to_float (xsimd::to_int (x));
}

// clampFinite: NaN gives the lower bound.
template <class A>
inline Floats<A> clampFinite (Floats<A> x, Floats<A> lo, Floats<A> hi) noexcept
{
    return xsimd::select (x > lo, xsimd::select (x < hi, x, hi), lo);
}

// flushDenormal: values below 1e-20 in magnitude become exact zeros.
template <class A>
inline Floats<A> flushDenormal (Floats<A> x) noexcept
{
    return xsimd::select (xsimd::abs (x) < Floats<A> (1.0e-20f), Floats<A> (0.0f), x);
}

// fastPow2, exponent held to [-126, 127], NaN counting as -126.
template <class A>
inline Floats<A> fastPow2 (Floats<A> p) noexcept
{
    using F = Floats<A>;
    F q = xsimd::select (p >= F (-126.0f), p, F (-126.0f));
    q = xsimd::select (q > F (127.0f), F (127.0f), q);
    const F offset = xsimd::select (q < F (0.0f), F (1.0f), F (0.0f));
    const F z = q - truncateToInteger (q) + offset;
    const F bits = F (8388608.0f) * (q + F (121.274055f) + F (27.728024f) / (F (4.8425255f) - z) - F (1.4901291f) * z);
    // bits lies in (0, 2^31) for every held exponent, where the signed conversion equals the
    // scalar unsigned one.
    return xsimd::bitwise_cast<F> (xsimd::to_int (bits));
}

// sinePolynomial: sin(u) for u in [-pi, pi].
template <class A>
inline Floats<A> sinePolynomial (Floats<A> u) noexcept
{
    using F = Floats<A>;
    const F y = F (1.2732395f) * u - F (0.40528473f) * u * xsimd::abs (u);
    const F y2 = y * y;
    const F y4 = y2 * y2;
    const F sign = xsimd::select (u > F (0.0f), F (1.0f), xsimd::select (u < F (0.0f), F (-1.0f), F (0.0f)));
    return F (0.78444487f) * y + sign * (F (0.20363937f) * y2 + F (0.015124941f) * y4 - F (0.0032225901f) * y4 * y2);
}

// approxSine: sin(x) for moderate |x|.
template <class A>
inline Floats<A> approxSine (Floats<A> x) noexcept
{
    using F = Floats<A>;
    const F turns = truncateToInteger (x * F (0.15915494f));
    const F half = xsimd::select (x >= F (0.0f), F (0.5f), F (-0.5f));
    return sinePolynomial ((turns + half) * F (6.2831855f) - x);
}

// The helpers below reach past xsimd to the instructions: four lanes use SSE2, eight lanes AVX,
// which only a translation unit built for AVX2 instantiates.

// (float) ((double) x * factor) per lane: the scalar code's products taken in double precision.
template <class A>
inline Floats<A> multiplyThroughDouble (Floats<A> x, double factor) noexcept
{
    static_assert (Floats<A>::size == 4 || Floats<A>::size == 8, "four or eight lanes");
    if constexpr (Floats<A>::size == 4)
    {
        const __m128 v = x;
        const __m128d f = _mm_set1_pd (factor);
        const __m128 low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (v), f));
        const __m128 high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (v, v)), f));
        return Floats<A> (_mm_movelh_ps (low, high));
    }
    else
    {
        const __m256 v = x;
        const __m256d f = _mm256_set1_pd (factor);
        const __m128 low = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (v)), f));
        const __m128 high = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (v, 1)), f));
        return Floats<A> (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
    }
}

// (float) (wa * (double) a + wb * (double) b + wc * (double) c) per lane, summed left to right.
template <class A>
inline Floats<A> weightedSumThroughDouble (Floats<A> a, double wa, Floats<A> b, double wb, Floats<A> c,
                                           double wc) noexcept
{
    static_assert (Floats<A>::size == 4 || Floats<A>::size == 8, "four or eight lanes");
    if constexpr (Floats<A>::size == 4)
    {
        const auto half = [wa, wb, wc] (__m128 x, __m128 y, __m128 z)
        {
            const __m128d sum = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_set1_pd (wa), _mm_cvtps_pd (x)),
                                                        _mm_mul_pd (_mm_set1_pd (wb), _mm_cvtps_pd (y))),
                                            _mm_mul_pd (_mm_set1_pd (wc), _mm_cvtps_pd (z)));
            return _mm_cvtpd_ps (sum);
        };
        const __m128 va = a, vb = b, vc = c;
        const __m128 low = half (va, vb, vc);
        const __m128 high = half (_mm_movehl_ps (va, va), _mm_movehl_ps (vb, vb), _mm_movehl_ps (vc, vc));
        return Floats<A> (_mm_movelh_ps (low, high));
    }
    else
    {
        const auto half = [wa, wb, wc] (__m128 x, __m128 y, __m128 z)
        {
            const __m256d px = _mm256_mul_pd (_mm256_set1_pd (wa), _mm256_cvtps_pd (x));
            const __m256d py = _mm256_mul_pd (_mm256_set1_pd (wb), _mm256_cvtps_pd (y));
            const __m256d pz = _mm256_mul_pd (_mm256_set1_pd (wc), _mm256_cvtps_pd (z));
            return _mm256_cvtpd_ps (_mm256_add_pd (_mm256_add_pd (px, py), pz));
        };
        const __m256 va = a, vb = b, vc = c;
        const __m128 low = half (_mm256_castps256_ps128 (va), _mm256_castps256_ps128 (vb),
                                 _mm256_castps256_ps128 (vc));
        const __m128 high = half (_mm256_extractf128_ps (va, 1), _mm256_extractf128_ps (vb, 1),
                                  _mm256_extractf128_ps (vc, 1));
        return Floats<A> (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
    }
}

// One bit per lane, lane 0 in bit 0.
template <class A>
inline int laneBits (Mask<A> m) noexcept
{
    if constexpr (Floats<A>::size == 4)
        return _mm_movemask_ps (m);
    else
        return _mm256_movemask_ps (m);
}

// The mask whose lane i is set when bit i of bits (0 .. 2^lanes - 1) is.
template <class A>
inline Mask<A> maskOfBits (int bits) noexcept
{
    if constexpr (Floats<A>::size == 4)
        return Mask<A> (_mm_castsi128_ps (_mm_set_epi32 ((bits & 8) != 0 ? -1 : 0, (bits & 4) != 0 ? -1 : 0,
                                                         (bits & 2) != 0 ? -1 : 0, (bits & 1) != 0 ? -1 : 0)));
    else
    {
        const __m256i laneBit = _mm256_set_epi32 (128, 64, 32, 16, 8, 4, 2, 1);
        const __m256i selected = _mm256_and_si256 (_mm256_set1_epi32 (bits), laneBit);
        return Mask<A> (_mm256_castsi256_ps (_mm256_cmpeq_epi32 (selected, laneBit)));
    }
}

// Stores v at p in the lanes of m; the other lanes keep what p holds.
template <class A>
inline void storeWhere (float* p, Mask<A> m, Floats<A> v) noexcept
{
    xsimd::select (m, v, Floats<A>::load_aligned (p)).store_aligned (p);
}

// One step of OnePoleFilter's trapezoidal low-pass on lane states s: returns the low-pass output.
template <class A>
inline Floats<A> onePoleTick (Floats<A>& s, Floats<A> x, Floats<A> G) noexcept
{
    const Floats<A> v = (x - s) * G;
    const Floats<A> y = s + v;
    s = flushDenormal (y + v);
    return y;
}
} // namespace orvsimd
