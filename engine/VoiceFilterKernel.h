#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/SimdMath.h"
#include "engine/VoiceFilterBatch.h"
#include "engine/VoiceFilterLanes.h"

// The vector kernels of VoiceFilterBatch, written once over the xsimd architecture.
//
// VoiceFilterBatch's entry points, one set per path (setUpSse2 / setUpAvx2 and filterVectorsSse2 /
// filterVectorsAvx2), call setUpVoices and filterVectors. The set-up runs on groups of as many
// voices as a vector has lanes (group n starts at voice n * lanes); groups with no active voice
// are skipped. A filter vector j covers lanes j * lanes to (j + 1) * lanes - 1; `vectors` lists
// `count` of them, each with at least one voice set in activeVoiceMask; outputs are written for
// their voices only. The AVX2 ones execute AVX2 instructions: call them only when the processor
// has AVX2.
//
// Only VoiceFilterBatch.cpp (SSE2) and VoiceFilterBatchAvx2.cpp (compiled for AVX2) include this
// file. The templates live in an anonymous namespace, so each of them gets private copies: no
// function compiled for AVX2 can stand in for one the SSE2 path calls.
namespace
{
template <class Arch>
struct VoiceFilterKernel
{
    using F = xsimd::batch<float, Arch>;
    using Mask = xsimd::batch_bool<float, Arch>;
    static constexpr int width = (int) F::size;
    static_assert (width == 4 || width == 8, "four or eight lanes");
    static constexpr int voicesPerVector = width / 2;

    // Bit v set for voice v of a pair-interleaved vector's voices: the mask of both its lanes.
    static Mask pairMask (uint32_t bits) noexcept
    {
        uint32_t lanes = 0;
        for (int v = 0; v < voicesPerVector; ++v)
            lanes |= ((bits >> v) & 1u) * (3u << (2 * v));
        return orvsimd::maskOfBits<Arch> ((int) lanes);
    }

    // [a[v] a[v] a[v+1] a[v+1] ...]: per-voice values spread to both channels of each voice.
    static F spreadPairs (const float* a, int v) noexcept
    {
        if constexpr (width == 4)
            return F (_mm_setr_ps (a[v], a[v], a[v + 1], a[v + 1]));
        else
            return F (_mm256_setr_ps (a[v], a[v], a[v + 1], a[v + 1], a[v + 2], a[v + 2], a[v + 3], a[v + 3]));
    }

    // [left[v] right[v] left[v+1] right[v+1] ...].
    static F interleavePairs (const float* left, const float* right, int v) noexcept
    {
        if constexpr (width == 4)
            return F (_mm_setr_ps (left[v], right[v], left[v + 1], right[v + 1]));
        else
            return F (_mm256_setr_ps (left[v], right[v], left[v + 1], right[v + 1], left[v + 2], right[v + 2],
                                      left[v + 3], right[v + 3]));
    }

    // The same rational forms and operation order as the scalar ladder's tick (see LadderFilter.cpp).
    __attribute__ ((always_inline)) static void tanhRatioParts (F a, F& num, F& den) noexcept
    {
        const F a2 = a * a;
        num = a2 * (a2 + F (105.0f)) + F (945.0f);
        den = a2 * (F (15.0f) * a2 + F (420.0f)) + F (945.0f);
    }

    __attribute__ ((always_inline)) static void stageGains (F s, float m, F g, F& gain, F& loop) noexcept
    {
        F num, den;
        tanhRatioParts (F (m) * s + F (0.045f), num, den);
        gain = num / den - F (0.045f);
        loop = den / (den + g * (num - F (0.045f) * den));
    }

    struct LadderLanes
    {
        F previousInput, s1, s2, s3, s4, g;
    };

    // One four-times-rate sub-sample of one vector; returns the low-pass output (z2 for 12 dB).
    // zeroInput: x is 0 (the zero-stuffed sub-samples).
    template <bool zeroInput>
    __attribute__ ((always_inline)) static F tick (LadderLanes& st, F x, F k, F inputGain, bool twelveDb) noexcept
    {
        const F g = st.g;
        const F u0 = zeroInput ? F (0.5f) * st.previousInput - k * st.s4
                               : F (0.5f) * (x + st.previousInput) - k * st.s4;
        st.previousInput = x;

        F n0, d0;
        tanhRatioParts (u0 + F (0.045f), n0, d0);
        n0 = n0 - F (0.045f) * d0;
        const F g0 = n0 / d0;
        F g1, g2, g3, g4, h1, h2, h3, h4;
        stageGains (st.s1, 0.9f, g, g1, h1);
        stageGains (st.s2, 0.9f, g, g2, h2);
        stageGains (st.s3, 0.9f, g, g3, h3);
        stageGains (st.s4, 1.2f, g, g4, h4);

        const F a1 = g * n0 * h1;
        const F a2 = g * g1 * h2;
        const F a3 = g * g2 * h3;
        const F a4 = g * g3 * h4;

        const F gamma = a1 * a2 * a3 * a4;
        const F sigma = h4 * st.s4 + a4 * (h3 * st.s3 + a3 * (h2 * st.s2 + a2 * (h1 * st.s1)));
        const F y4 = zeroInput ? sigma * d0 / (d0 + k * gamma) : (gamma * x + sigma * d0) / (d0 + k * gamma);

        const F p1 = h1 * g1, p2 = h2 * g2, p3 = h3 * g3;
        const F A0 = zeroInput ? F (0.0f) : g0 * inputGain * x, B0 = -g0 * k;
        const F A1 = zeroInput ? st.s1 * p1 : (g * A0 + st.s1) * p1, B1 = g * B0 * p1;
        const F A2 = (g * A1 + st.s2) * p2, B2 = g * B1 * p2;
        const F A3 = (g * A2 + st.s3) * p3, B3 = g * B2 * p3;
        const F z0 = A0 + B0 * y4;
        const F z1 = A1 + B1 * y4;
        const F z2 = A2 + B2 * y4;
        const F z3 = A3 + B3 * y4;
        const F z4 = y4 * g4;

        const F twoG = F (2.0f) * g;
        st.s1 = st.s1 + twoG * (z0 - z1);
        st.s2 = st.s2 + twoG * (z1 - z2);
        st.s3 = st.s3 + twoG * (z2 - z3);
        st.s4 = st.s4 + twoG * (z3 - z4);

        return twelveDb ? z2 : y4;
    }

    // One all-pass section of the decimator on memories (in, out).
    __attribute__ ((always_inline)) static F section (F x, F c, F& in, F& out) noexcept
    {
        const F y = orvsimd::flushDenormal ((x - out) * c + in);
        in = x;
        out = y;
        return y;
    }

    // NoiseGenerator::nextUnipolar on the generator's seed, written here so that this file's AVX2
    // build shares no function with the baseline build.
    __attribute__ ((always_inline)) static float nextUnipolar (int32_t& seed) noexcept
    {
        seed = (int32_t) ((uint32_t) seed * 16807u);
        return (float) (int32_t) ((uint32_t) seed & 0x7FFFFFFFu) * 4.656612873077393e-10f;
    }

#define ORV_FOR_EACH(i) for (size_t i = 0; i < K; ++i)

    // The set-up of K groups at once, step by step across the groups: each group's set-up is one
    // long serial chain (power, two jitter sines, tangent), so running the chains side by side
    // lets the processor overlap them.
    template <size_t K>
    static void setUpGroups (VoiceFilterLanes& st, const int* groups, const uint32_t* groupMasks,
                             const VoiceFilterBatch::Inputs& in) noexcept
    {
        int v0[K];
        Mask active[K];
        F rate[K], oldPhase1[K], oldPhase2[K], c[K], phase1[K], phase2[K];
        Mask wrap1[K], wrap2[K];
        const F twoPi (6.2831855f);
        ORV_FOR_EACH (i)
        {
            v0[i] = width * groups[i];
            active[i] = orvsimd::maskOfBits<Arch> ((int) groupMasks[i]);
            rate[i] = F::load_aligned (st.inverseSampleRate + v0[i]);
            oldPhase1[i] = F::load_aligned (st.jitterPhase1 + v0[i]);
            oldPhase2[i] = F::load_aligned (st.jitterPhase2 + v0[i]);
        }
        ORV_FOR_EACH (i)
        {
            const F control = F::load_unaligned (in.cutoffControl + v0[i]);
            const F exponent = (control * F (111.0f) - F (48.0f)) * F (1.0f / 12.0f);
            c[i] = orvsimd::fastPow2 (exponent) * (F (440.0f) / F::load_aligned (st.oversampling + v0[i]));
        }
        ORV_FOR_EACH (i)
        {
            const F maxCutoff = F::load_aligned (st.maximumCutoff + v0[i]);
            c[i] = xsimd::select (c[i] > maxCutoff, maxCutoff, c[i]);
            phase1[i] = oldPhase1[i] + c[i] * F (0.4f) * F::load_aligned (st.jitterRate1 + v0[i]) * rate[i];
        }
        ORV_FOR_EACH (i)
        {
            c[i] = c[i] + F (0.001f) * c[i] * orvsimd::approxSine (twoPi * phase1[i]);
            wrap1[i] = phase1[i] >= F (1.0f);
            phase1[i] = xsimd::select (wrap1[i], phase1[i] - F (1.0f), phase1[i]);
            phase2[i] = oldPhase2[i] + c[i] * F (0.95f) * F::load_aligned (st.jitterRate2 + v0[i]) * rate[i];
        }
        ORV_FOR_EACH (i)
        {
            c[i] = c[i] + F (0.002f) * c[i] * orvsimd::approxSine (twoPi * phase2[i]);
            wrap2[i] = phase2[i] >= F (1.0f);
            phase2[i] = xsimd::select (wrap2[i], phase2[i] - F (1.0f), phase2[i]);
            c[i] = xsimd::select (c[i] < F (0.0f), F (0.0f), c[i]);
        }
        ORV_FOR_EACH (i)
        {
            const F w = c[i] * rate[i];
            const F theta = xsimd::select (w > F (0.99f), F (3.1101767570144574f),
                                           orvsimd::multiplyThroughDouble (w, 3.141592653589793));
            const F gain = orvsimd::sinePolynomial (theta - F (3.14159265f))
                         / orvsimd::sinePolynomial (theta - F (1.57079633f));
            const int v = v0[i];
            xsimd::select (active[i], phase1[i], oldPhase1[i]).store_aligned (st.jitterPhase1 + v);
            xsimd::select (active[i], phase2[i], oldPhase2[i]).store_aligned (st.jitterPhase2 + v);
            orvsimd::storeWhere<Arch> (st.cutoff + v, active[i], c[i]);
            orvsimd::storeWhere<Arch> (st.g + v, active[i], gain);
        }

        // A finished jitter cycle draws the next rate from the voice's own noise, first for the
        // first jitter, then for the second, as the scalar set-up does.
        const float resonanceGain = in.resonance * 4.4444447f;
        const float driveGain = 1.0f + 0.6f * in.resonance;
        ORV_FOR_EACH (i)
        {
            const uint32_t redraw1 = (uint32_t) orvsimd::laneBits<Arch> (wrap1[i]) & groupMasks[i];
            const uint32_t redraw2 = (uint32_t) orvsimd::laneBits<Arch> (wrap2[i]) & groupMasks[i];
            for (uint32_t bits = redraw1; bits != 0; bits &= bits - 1)
            {
                const int v = v0[i] + __builtin_ctz (bits);
                st.jitterRate1[v] = 0.1f + 0.4f * nextUnipolar (st.noise[v].generator.seed);
            }
            for (uint32_t bits = redraw2; bits != 0; bits &= bits - 1)
            {
                const int v = v0[i] + __builtin_ctz (bits);
                st.jitterRate2[v] = 0.01f + 1.9f * nextUnipolar (st.noise[v].generator.seed);
            }
            const int v = v0[i];
            orvsimd::storeWhere<Arch> (st.k + v, active[i], F (resonanceGain));
            orvsimd::storeWhere<Arch> (st.inputGain + v, active[i], F (driveGain));
            for (uint32_t bits = groupMasks[i]; bits != 0; bits &= bits - 1)
                st.slope[v + __builtin_ctz (bits)] = in.slope;
        }
    }

    // The set-up of every voice in activeVoiceMask (bit v = voice v, below maxVoices): the groups
    // of `width` voices that have an active voice, all in one pass.
    static void setUpVoices (VoiceFilterLanes& st, uint32_t activeVoiceMask, const VoiceFilterBatch::Inputs& in) noexcept
    {
        constexpr size_t groupCount = (size_t) (VoiceFilterLanes::setUpVoices / width);
        int groups[groupCount];
        uint32_t masks[groupCount];
        size_t count = 0;
        for (int group = 0; group * width < VoiceFilterLanes::maxVoices; ++group)
            if (const uint32_t m = (activeVoiceMask >> (width * group)) & ((1u << width) - 1u))
            {
                groups[count] = group;
                masks[count] = m;
                ++count;
            }
        switch (count)
        {
            case 1: setUpGroups<1> (st, groups, masks, in); break;
            case 2: setUpGroups<2> (st, groups, masks, in); break;
            case 3:
                if constexpr (groupCount >= 3)
                    setUpGroups<3> (st, groups, masks, in);
                break;
            default: break;
        }
    }

    // Per vector of lanes: the state of the whole path while it runs in registers.
    struct PathLanes
    {
        LadderLanes ladder;
        F firstIn[4], firstOut[4], secondIn[2], secondOut[2], highPass;
    };

    // Where a vector of lanes comes from and goes to: vector x of pair-interleaved lanes, or
    // (packed) the left lanes of two vectors x and y whose voices compute the same on both
    // channels, so that each voice runs on one lane and both channels take its result. x == y
    // packs a vector with itself.
    struct Place
    {
        int x, y;
    };

    // The left channels of two vectors' voices in one vector, and back to both channels of each.
    static F packLeft (F x, F y) noexcept
    {
        if constexpr (width == 4)
            return F (_mm_shuffle_ps (x, y, _MM_SHUFFLE (2, 0, 2, 0)));
        else
            return F (_mm256_shuffle_ps (x, y, _MM_SHUFFLE (2, 0, 2, 0)));
    }

    static void unpackToBoth (F packed, F& x, F& y) noexcept
    {
        if constexpr (width == 4)
        {
            x = F (_mm_unpacklo_ps (packed, packed));
            y = F (_mm_unpackhi_ps (packed, packed));
        }
        else
        {
            x = F (_mm256_unpacklo_ps (packed, packed));
            y = F (_mm256_unpackhi_ps (packed, packed));
        }
    }

    // Lane bits of x whose bits equal those of the other channel of the same voice.
    static int sameAsOtherChannel (F x) noexcept
    {
        if constexpr (width == 4)
        {
            const __m128i a = _mm_castps_si128 (x);
            const __m128i b = _mm_shuffle_epi32 (a, _MM_SHUFFLE (2, 3, 0, 1));
            return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (a, b)));
        }
        else
        {
            const __m256i a = _mm256_castps_si256 (x);
            const __m256i b = _mm256_shuffle_epi32 (a, _MM_SHUFFLE (2, 3, 0, 1));
            return _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpeq_epi32 (a, b)));
        }
    }

    // Voices of the vector (bit u = voice voicesPerVector * vector + u) whose two channels have
    // different inputs in this sample.
    static uint32_t inputsDiffer (const VoiceFilterBatch::Inputs& in, int vector) noexcept
    {
        const int v = voicesPerVector * vector;
        const int equal = sameAsOtherChannel (interleavePairs (in.leftA, in.rightA, v))
                        & sameAsOtherChannel (interleavePairs (in.leftB, in.rightB, v));
        uint32_t voices = 0;
        for (int u = 0; u < voicesPerVector; ++u)
            voices |= (uint32_t) (((equal >> (2 * u)) & 1) ^ 1) << u;
        return voices;
    }

    template <size_t K, bool packed>
    static void processVectors (VoiceFilterLanes& st, const Place* places, const VoiceFilterBatch::Inputs& in,
                                uint32_t activeVoiceMask, VoiceFilterBatch::Outputs& out) noexcept
    {
        // A place's vector of a per-lane array, of a per-voice array spread to both channels, and
        // of this sample's inputs.
        const auto lanesOf = [] (const Place& at, const float* lanes)
        {
            const F x = F::load_aligned (lanes + width * at.x);
            if constexpr (packed)
                return packLeft (x, F::load_aligned (lanes + width * at.y));
            else
                return x;
        };
        const auto voicesOf = [] (const Place& at, const float* perVoice)
        {
            const F x = spreadPairs (perVoice, voicesPerVector * at.x);
            if constexpr (packed)
                return packLeft (x, spreadPairs (perVoice, voicesPerVector * at.y));
            else
                return x;
        };
        const auto inputsOf = [] (const Place& at, const float* left, const float* right)
        {
            const F x = interleavePairs (left, right, voicesPerVector * at.x);
            if constexpr (packed)
                return packLeft (x, interleavePairs (left, right, voicesPerVector * at.y));
            else
                return x;
        };

        PathLanes p[K];
        F a[K], b[K];
        ORV_FOR_EACH (i)
        {
            auto& l = p[i].ladder;
            const Place& at = places[i];
            l.previousInput = lanesOf (at, st.previousInput);
            l.s1 = orvsimd::flushDenormal (lanesOf (at, st.s1));
            l.s2 = orvsimd::flushDenormal (lanesOf (at, st.s2));
            l.s3 = orvsimd::flushDenormal (lanesOf (at, st.s3));
            l.s4 = orvsimd::flushDenormal (lanesOf (at, st.s4));
            l.g = voicesOf (at, st.g);
            a[i] = inputsOf (at, in.leftA, in.rightA);
            b[i] = inputsOf (at, in.leftB, in.rightB);
        }

        const F kk (in.resonance * 4.4444447f);
        const F gainIn (1.0f + 0.6f * in.resonance);
        const bool twelveDb = in.slope == 1;
        const F zero (0.0f);
        F o0[K], o1[K], o2[K], o3[K];
        ORV_FOR_EACH (i) o0[i] = tick<false> (p[i].ladder, a[i], kk, gainIn, twelveDb);
        ORV_FOR_EACH (i) o1[i] = tick<true> (p[i].ladder, zero, kk, gainIn, twelveDb);
        ORV_FOR_EACH (i) o2[i] = tick<false> (p[i].ladder, b[i], kk, gainIn, twelveDb);
        ORV_FOR_EACH (i) o3[i] = tick<true> (p[i].ladder, zero, kk, gainIn, twelveDb);

        const F half (0.5f);
        const F compensation (in.driveCompensation);
        const uint32_t allVoices = (1u << voicesPerVector) - 1u;
        ORV_FOR_EACH (i)
        {
            const Place& at = places[i];
            auto& q = p[i];
            F c[4];
            for (int s = 0; s < 4; ++s)
            {
                c[s] = lanesOf (at, st.firstCoefficient[s]);
                q.firstIn[s] = lanesOf (at, st.firstInput[s]);
                q.firstOut[s] = lanesOf (at, st.firstOutput[s]);
            }
            for (int s = 0; s < 2; ++s)
            {
                q.secondIn[s] = lanesOf (at, st.secondInput[s]);
                q.secondOut[s] = lanesOf (at, st.secondOutput[s]);
            }
            auto first = [&] (int s, F x) { return section (x, c[s], q.firstIn[s], q.firstOut[s]); };
            auto second = [&] (int s, F x)
            {
                return section (x, lanesOf (at, st.secondCoefficient[s]), q.secondIn[s], q.secondOut[s]);
            };
            // Each stage: the later sample of a pair through the even sections, the earlier through
            // the odd ones, averaged; the first stage on (o0, o1) and then on (o2, o3).
            const F p0 = half * (first (2, first (0, o1[i])) + first (3, first (1, o0[i])));
            const F p1 = half * (first (2, first (0, o3[i])) + first (3, first (1, o2[i])));
            const F lastA = second (0, p1);
            const F lastB = second (1, p0);
            const F filtered = half * (lastA + lastB) * compensation;

            q.highPass = lanesOf (at, st.highPassState);
            const F lowPassed = orvsimd::onePoleTick (q.highPass, filtered, voicesOf (at, st.highPassG));
            const F high = filtered - lowPassed;

            // The results of one vector of pair-interleaved lanes: its states and its voices' outputs.
            const auto storeVector = [&] (int vector, auto&& valueOf)
            {
                const int base = width * vector;
                const int v = voicesPerVector * vector;
                const uint32_t voiceBits = (activeVoiceMask >> v) & allVoices;
                const Mask keep = pairMask (voiceBits);
                auto put = [&] (float* dest, F value)
                {
                    value = valueOf (value);
                    if (voiceBits == allVoices)
                        value.store_aligned (dest + base);
                    else
                        orvsimd::storeWhere<Arch> (dest + base, keep, value);
                };
                put (st.previousInput, q.ladder.previousInput);
                put (st.s1, q.ladder.s1);
                put (st.s2, q.ladder.s2);
                put (st.s3, q.ladder.s3);
                put (st.s4, q.ladder.s4);
                for (int s = 0; s < 4; ++s)
                {
                    put (st.firstInput[s], q.firstIn[s]);
                    put (st.firstOutput[s], q.firstOut[s]);
                }
                for (int s = 0; s < 2; ++s)
                {
                    put (st.secondInput[s], q.secondIn[s]);
                    put (st.secondOutput[s], q.secondOut[s]);
                }
                put (st.highPassState, q.highPass);

                alignas (32) float result[(size_t) width];
                xsimd::select (keep, valueOf (high), zero).store_aligned (result);
                for (int u = 0; u < voicesPerVector; ++u)
                {
                    out.highLeft[v + u] = result[2 * u];
                    out.highRight[v + u] = result[2 * u + 1];
                }
            };
            if constexpr (! packed)
            {
                storeVector (at.x, [] (F value) { return value; });
            }
            else
            {
                storeVector (at.x, [] (F value) { F x, y; unpackToBoth (value, x, y); return x; });
                if (at.y != at.x)
                    storeVector (at.y, [] (F value) { F x, y; unpackToBoth (value, x, y); return y; });
            }
        }
    }

#undef ORV_FOR_EACH

    // Three places side by side when there are three (a lone third one would wait on its own
    // chain: measured faster on both widths), else two at a time (six in threes measured slower
    // than in pairs on four lanes): their chains are independent, so the processor overlaps them.
    template <bool packed>
    static void runPlaces (VoiceFilterLanes& st, const Place* places, int count, const VoiceFilterBatch::Inputs& in,
                           uint32_t activeVoiceMask, VoiceFilterBatch::Outputs& out) noexcept
    {
        if (count == 3)
        {
            processVectors<3, packed> (st, places, in, activeVoiceMask, out);
            return;
        }
        int i = 0;
        for (; i + 2 <= count; i += 2)
            processVectors<2, packed> (st, places + i, in, activeVoiceMask, out);
        if (i < count)
            processVectors<1, packed> (st, places + i, in, activeVoiceMask, out);
    }

    // The vectors listed. Those whose voices compute the same on both channels (no unison spread:
    // the usual case) run two to a vector on their left lanes.
    static void filterVectors (VoiceFilterLanes& st, const int* vectors, int count, const VoiceFilterBatch::Inputs& in,
                               uint32_t activeVoiceMask, VoiceFilterBatch::Outputs& out) noexcept
    {
        constexpr size_t maxVectors = (size_t) (VoiceFilterLanes::lanes / width);
        constexpr uint32_t allVoices = (1u << voicesPerVector) - 1u;
        Place both[maxVectors], packed[maxVectors];
        int bothCount = 0, packedCount = 0, waiting = -1;
        for (int i = 0; i < count; ++i)
        {
            const int vector = vectors[i];
            const int v = voicesPerVector * vector;
            st.channelsMayDiffer |= inputsDiffer (in, vector) << v;
            if (((st.channelsMayDiffer & activeVoiceMask) >> v & allVoices) != 0)
                both[bothCount++] = { vector, vector };
            else if (waiting < 0)
                waiting = vector;
            else
            {
                packed[packedCount++] = { waiting, vector };
                waiting = -1;
            }
        }
        if (waiting >= 0)
            packed[packedCount++] = { waiting, waiting };
        if (packedCount > 0)
            runPlaces<true> (st, packed, packedCount, in, activeVoiceMask, out);
        if (bothCount > 0)
            runPlaces<false> (st, both, bothCount, in, activeVoiceMask, out);
    }
};
} // namespace
