#include "engine/VoiceFilterBatch.h"

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/SimdMath.h"

#include <algorithm>

namespace
{
using orvsimd::FloatBatch;
using orvsimd::FloatMask;

// Lane masks from voice bits: four voices per vector for the set-up, two (each on both channels)
// for the filter vectors.
FloatMask laneMask (bool a, bool b, bool c, bool d) noexcept
{
    return FloatMask (_mm_castsi128_ps (_mm_setr_epi32 (-(int) a, -(int) b, -(int) c, -(int) d)));
}

FloatMask voiceMask (uint32_t bits) noexcept
{
    return laneMask ((bits & 1u) != 0, (bits & 2u) != 0, (bits & 4u) != 0, (bits & 8u) != 0);
}

FloatMask pairMask (uint32_t bits) noexcept
{
    return laneMask ((bits & 1u) != 0, (bits & 1u) != 0, (bits & 2u) != 0, (bits & 2u) != 0);
}

uint32_t signBits (FloatMask m) noexcept
{
    return (uint32_t) _mm_movemask_ps (m);
}

// [a[v] a[v] a[v+1] a[v+1]]: a per-voice value spread to both channels of a voice pair.
FloatBatch spreadPair (const float* a, int v) noexcept
{
    return FloatBatch (_mm_setr_ps (a[v], a[v], a[v + 1], a[v + 1]));
}

// [left[v] right[v] left[v+1] right[v+1]].
FloatBatch interleavePair (const float* left, const float* right, int v) noexcept
{
    return FloatBatch (_mm_setr_ps (left[v], right[v], left[v + 1], right[v + 1]));
}

// The same rational forms and operation order as the scalar ladder's tick (see LadderFilter.cpp).
__attribute__ ((always_inline)) inline void tanhRatioParts (FloatBatch a, FloatBatch& num,
                                                            FloatBatch& den) noexcept
{
    const FloatBatch a2 = a * a;
    const FloatBatch a4 = a2 * a2;
    num = a4 + FloatBatch (105.0f) * a2 + FloatBatch (945.0f);
    den = FloatBatch (15.0f) * a4 + FloatBatch (420.0f) * a2 + FloatBatch (945.0f);
}

__attribute__ ((always_inline)) inline void stageGains (FloatBatch s, float m, FloatBatch g, FloatBatch& gain,
                                                        FloatBatch& loop) noexcept
{
    FloatBatch num, den;
    tanhRatioParts (FloatBatch (m) * s + FloatBatch (0.045f), num, den);
    gain = num / den - FloatBatch (0.045f);
    loop = den / (den + g * (num - FloatBatch (0.045f) * den));
}

struct LadderLanes
{
    FloatBatch previousInput, s1, s2, s3, s4, g;
};

// One four-times-rate sub-sample of one vector; returns the low-pass output (z2 for 12 dB).
__attribute__ ((always_inline)) inline FloatBatch tick (LadderLanes& st, FloatBatch x, FloatBatch k,
                                                        FloatBatch inputGain, bool twelveDb) noexcept
{
    const FloatBatch g = st.g;
    const FloatBatch u0 = FloatBatch (0.5f) * (x + st.previousInput) - k * st.s4;
    st.previousInput = x;

    FloatBatch n0, d0;
    tanhRatioParts (u0 + FloatBatch (0.045f), n0, d0);
    n0 = n0 - FloatBatch (0.045f) * d0;
    const FloatBatch g0 = n0 / d0;
    FloatBatch g1, g2, g3, g4, h1, h2, h3, h4;
    stageGains (st.s1, 0.9f, g, g1, h1);
    stageGains (st.s2, 0.9f, g, g2, h2);
    stageGains (st.s3, 0.9f, g, g3, h3);
    stageGains (st.s4, 1.2f, g, g4, h4);

    const FloatBatch a1 = g * n0 * h1;
    const FloatBatch a2 = g * g1 * h2;
    const FloatBatch a3 = g * g2 * h3;
    const FloatBatch a4 = g * g3 * h4;

    const FloatBatch gamma = a1 * a2 * a3 * a4;
    const FloatBatch a43 = a4 * a3;
    const FloatBatch sigma = h4 * st.s4 + a4 * h3 * st.s3 + a43 * h2 * st.s2 + a43 * a2 * h1 * st.s1;
    const FloatBatch y4 = (gamma * x + sigma * d0) / (d0 + k * gamma);

    const FloatBatch p1 = h1 * g1, p2 = h2 * g2, p3 = h3 * g3;
    const FloatBatch A0 = g0 * inputGain * x, B0 = -g0 * k;
    const FloatBatch A1 = (g * A0 + st.s1) * p1, B1 = g * B0 * p1;
    const FloatBatch A2 = (g * A1 + st.s2) * p2, B2 = g * B1 * p2;
    const FloatBatch A3 = (g * A2 + st.s3) * p3, B3 = g * B2 * p3;
    const FloatBatch z0 = A0 + B0 * y4;
    const FloatBatch z1 = A1 + B1 * y4;
    const FloatBatch z2 = A2 + B2 * y4;
    const FloatBatch z3 = A3 + B3 * y4;
    const FloatBatch z4 = y4 * g4;

    const FloatBatch twoG = FloatBatch (2.0f) * g;
    st.s1 = st.s1 + twoG * (z0 - z1);
    st.s2 = st.s2 + twoG * (z1 - z2);
    st.s3 = st.s3 + twoG * (z2 - z3);
    st.s4 = st.s4 + twoG * (z3 - z4);

    return twelveDb ? z2 : y4;
}

// One all-pass section of the decimator on memories (in, out).
__attribute__ ((always_inline)) inline FloatBatch section (FloatBatch x, FloatBatch c, FloatBatch& in,
                                                           FloatBatch& out) noexcept
{
    const FloatBatch y = orvsimd::flushDenormal ((x - out) * c + in);
    in = x;
    out = y;
    return y;
}

// NoiseGenerator::nextUnipolar on a seed held outside the generator.
inline float nextUnipolar (int32_t& seed) noexcept
{
    seed = (int32_t) ((uint32_t) seed * 16807u);
    return (float) (int32_t) ((uint32_t) seed & 0x7FFFFFFFu) * 4.656612873077393e-10f;
}
} // namespace

VoiceFilterBatch::VoiceFilterBatch() noexcept
{
    const HalfBandDecimator decimator;
    const OnePoleFilter highPass;
    for (int v = 0; v < maxVoices; ++v)
    {
        sampleRate[v] = 44100.0f;
        inverseSampleRate[v] = 1.0f / 44100.0f;
        jitterRate1[v] = jitterRate2[v] = 1.0f;
        jitterPhase1[v] = 0.0f;
        jitterPhase2[v] = 0.1f;
        oversampling[v] = 4.0f;
        maximumCutoff[v] = 0.75f * 44100.0f / 4.0f;
        cutoff[v] = g[v] = k[v] = 0.0f;
        inputGain[v] = 1.0f;
        slope[v] = 0;
        highPassSampleRate[v] = highPass.sampleRate;
        highPassCutoff[v] = highPass.cutoff;
        highPassG[v] = highPass.G;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4; ++i)
                firstCoefficient[i][2 * v + ch] = (float) decimator.firstStageDesign[i];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2; ++i)
                secondCoefficient[i][2 * v + ch] = (float) decimator.secondStageDesign[i];
        clearVoice (v);
    }
}

void VoiceFilterBatch::loadVoice (int voice, const LadderFilter& ladder, const HalfBandDecimator& decimator,
                                  const OnePoleFilter& highPass) noexcept
{
    const int v = voice;
    sampleRate[v] = ladder.sampleRate;
    inverseSampleRate[v] = ladder.inverseSampleRate;
    jitterRate1[v] = ladder.jitterRate1;
    jitterRate2[v] = ladder.jitterRate2;
    jitterPhase1[v] = ladder.jitterPhase1;
    jitterPhase2[v] = ladder.jitterPhase2;
    oversampling[v] = ladder.oversampling;
    maximumCutoff[v] = ladder.maximumCutoff;
    cutoff[v] = ladder.cutoff;
    g[v] = ladder.g;
    k[v] = ladder.k;
    inputGain[v] = ladder.inputGain;
    slope[v] = ladder.slope;
    noise[v] = { ladder.noise.seed, ladder.noise.lowState, ladder.noise.holdPhase, ladder.noise.heldValue,
                 ladder.noise.sampleRate };
    highPassSampleRate[v] = highPass.sampleRate;
    highPassCutoff[v] = highPass.cutoff;
    highPassG[v] = highPass.G;

    for (int ch = 0; ch < 2; ++ch)
    {
        const int lane = 2 * v + ch;
        previousInput[lane] = ladder.previousInput[ch];
        s1[lane] = ladder.s1[ch];
        s2[lane] = ladder.s2[ch];
        s3[lane] = ladder.s3[ch];
        s4[lane] = ladder.s4[ch];
        const auto& c = decimator.channels[ch];
        for (int i = 0; i < 4; ++i)
        {
            firstCoefficient[i][lane] = c.first[i].coefficient;
            firstInput[i][lane] = c.first[i].previousInput;
            firstOutput[i][lane] = c.first[i].previousOutput;
        }
        for (int i = 0; i < 2; ++i)
        {
            secondCoefficient[i][lane] = c.second[i].coefficient;
            secondInput[i][lane] = c.second[i].previousInput;
            secondOutput[i][lane] = c.second[i].previousOutput;
        }
        highPassState[lane] = highPass.laneStates[ch];
    }
}

void VoiceFilterBatch::storeVoice (int voice, LadderFilter& ladder, HalfBandDecimator& decimator,
                                   OnePoleFilter& highPass) const noexcept
{
    const int v = voice;
    ladder.sampleRate = sampleRate[v];
    ladder.inverseSampleRate = inverseSampleRate[v];
    ladder.jitterRate1 = jitterRate1[v];
    ladder.jitterRate2 = jitterRate2[v];
    ladder.jitterPhase1 = jitterPhase1[v];
    ladder.jitterPhase2 = jitterPhase2[v];
    ladder.oversampling = oversampling[v];
    ladder.maximumCutoff = maximumCutoff[v];
    ladder.cutoff = cutoff[v];
    ladder.g = g[v];
    ladder.k = k[v];
    ladder.inputGain = inputGain[v];
    ladder.slope = slope[v];
    ladder.noise.seed = noise[v].seed;
    ladder.noise.lowState = noise[v].lowState;
    ladder.noise.holdPhase = noise[v].holdPhase;
    ladder.noise.heldValue = noise[v].heldValue;
    ladder.noise.sampleRate = noise[v].sampleRate;
    highPass.sampleRate = highPassSampleRate[v];
    highPass.cutoff = highPassCutoff[v];
    highPass.G = highPassG[v];

    for (int ch = 0; ch < LadderFilter::lanes; ++ch)
    {
        const bool held = ch < 2;
        const int lane = 2 * v + ch;
        ladder.previousInput[ch] = held ? previousInput[lane] : 0.0f;
        ladder.s1[ch] = held ? s1[lane] : 0.0f;
        ladder.s2[ch] = held ? s2[lane] : 0.0f;
        ladder.s3[ch] = held ? s3[lane] : 0.0f;
        ladder.s4[ch] = held ? s4[lane] : 0.0f;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        const int lane = 2 * v + ch;
        auto& c = decimator.channels[ch];
        for (int i = 0; i < 4; ++i)
        {
            c.first[i].coefficient = firstCoefficient[i][lane];
            c.first[i].previousInput = firstInput[i][lane];
            c.first[i].previousOutput = firstOutput[i][lane];
        }
        for (int i = 0; i < 2; ++i)
        {
            c.second[i].coefficient = secondCoefficient[i][lane];
            c.second[i].previousInput = secondInput[i][lane];
            c.second[i].previousOutput = secondOutput[i][lane];
        }
        highPass.laneStates[ch] = highPassState[lane];
    }
}

void VoiceFilterBatch::clearVoice (int voice) noexcept
{
    for (int lane = 2 * voice; lane < 2 * voice + 2; ++lane)
    {
        previousInput[lane] = s1[lane] = s2[lane] = s3[lane] = s4[lane] = 0.0f;
        for (int i = 0; i < 4; ++i)
            firstInput[i][lane] = firstOutput[i][lane] = 0.0f;
        for (int i = 0; i < 2; ++i)
            secondInput[i][lane] = secondOutput[i][lane] = 0.0f;
        highPassState[lane] = 0.0f;
    }
}

void VoiceFilterBatch::updateHighPass (uint32_t activeVoiceMask, float hz) noexcept
{
    // G is recomputed (std::tan in double, as OnePoleFilter does) only for voices whose cutoff
    // differs, and once per distinct sample rate.
    OnePoleFilter designer;
    bool designed = false;
    for (int v = 0; v < maxVoices; ++v)
    {
        if ((activeVoiceMask & (1u << v)) == 0 || highPassCutoff[v] == hz)
            continue;
        if (! designed || designer.sampleRate != highPassSampleRate[v] || designer.cutoff != hz)
        {
            designer.sampleRate = highPassSampleRate[v];
            designer.setCutoff (hz);
            designed = true;
        }
        highPassCutoff[v] = hz;
        highPassG[v] = designer.G;
    }
}

void VoiceFilterBatch::setUpGroup (int group, uint32_t groupMask, const Inputs& in) noexcept
{
    const int v0 = 4 * group;
    const FloatMask active = voiceMask (groupMask);
    const FloatBatch rate = FloatBatch::load_aligned (inverseSampleRate + v0);
    const FloatBatch oldPhase1 = FloatBatch::load_aligned (jitterPhase1 + v0);
    const FloatBatch oldPhase2 = FloatBatch::load_aligned (jitterPhase2 + v0);

    const FloatBatch twoPi (6.2831855f);
    const FloatBatch control = FloatBatch::load_unaligned (in.cutoffControl + v0);
    const FloatBatch exponent = (control * FloatBatch (111.0f) - FloatBatch (48.0f))
                              * FloatBatch (1.0f / 12.0f);
    FloatBatch c = orvsimd::fastPow2 (exponent)
                 * (FloatBatch (440.0f) / FloatBatch::load_aligned (oversampling + v0));
    const FloatBatch maxCutoff = FloatBatch::load_aligned (maximumCutoff + v0);
    c = xsimd::select (c > maxCutoff, maxCutoff, c);

    FloatBatch phase1 = oldPhase1 + c * FloatBatch (0.4f) * FloatBatch::load_aligned (jitterRate1 + v0) * rate;
    c = c + FloatBatch (0.001f) * c * orvsimd::approxSine (twoPi * phase1);
    const FloatMask wrap1 = phase1 >= FloatBatch (1.0f);
    phase1 = xsimd::select (wrap1, phase1 - FloatBatch (1.0f), phase1);

    FloatBatch phase2 = oldPhase2 + c * FloatBatch (0.95f) * FloatBatch::load_aligned (jitterRate2 + v0) * rate;
    c = c + FloatBatch (0.002f) * c * orvsimd::approxSine (twoPi * phase2);
    const FloatMask wrap2 = phase2 >= FloatBatch (1.0f);
    phase2 = xsimd::select (wrap2, phase2 - FloatBatch (1.0f), phase2);

    c = xsimd::select (c < FloatBatch (0.0f), FloatBatch (0.0f), c);
    const FloatBatch w = c * rate;
    const FloatBatch theta = xsimd::select (w > FloatBatch (0.99f), FloatBatch (3.1101767570144574f),
                                            orvsimd::multiplyThroughDouble (w, 3.141592653589793));
    const FloatBatch gain = orvsimd::sinePolynomial (theta - FloatBatch (3.14159265f))
                          / orvsimd::sinePolynomial (theta - FloatBatch (1.57079633f));

    xsimd::select (active, phase1, oldPhase1).store_aligned (jitterPhase1 + v0);
    xsimd::select (active, phase2, oldPhase2).store_aligned (jitterPhase2 + v0);
    xsimd::select (active, c, FloatBatch::load_aligned (cutoff + v0)).store_aligned (cutoff + v0);
    xsimd::select (active, gain, FloatBatch::load_aligned (g + v0)).store_aligned (g + v0);

    // A finished jitter cycle draws the next rate from the voice's own noise, first for the
    // first jitter, then for the second, as the scalar set-up does.
    const uint32_t redraw1 = signBits (wrap1) & groupMask;
    const uint32_t redraw2 = signBits (wrap2) & groupMask;
    for (uint32_t bits = redraw1; bits != 0; bits &= bits - 1)
    {
        const int v = v0 + __builtin_ctz (bits);
        jitterRate1[v] = 0.1f + 0.4f * nextUnipolar (noise[v].seed);
    }
    for (uint32_t bits = redraw2; bits != 0; bits &= bits - 1)
    {
        const int v = v0 + __builtin_ctz (bits);
        jitterRate2[v] = 0.01f + 1.9f * nextUnipolar (noise[v].seed);
    }

    const float resonanceGain = in.resonance * 4.4444447f;
    const float driveGain = 1.0f + 0.6f * in.resonance;
    for (uint32_t bits = groupMask; bits != 0; bits &= bits - 1)
    {
        const int v = v0 + __builtin_ctz (bits);
        k[v] = resonanceGain;
        inputGain[v] = driveGain;
        slope[v] = in.slope;
    }
}

namespace
{
// Per vector of lanes: the state of the whole path while it runs in registers.
struct PathLanes
{
    LadderLanes ladder;
    FloatBatch firstIn[4], firstOut[4], secondIn[2], secondOut[2], highPass;
};
} // namespace

#define ORV_FOR_EACH(i) for (size_t i = 0; i < K; ++i)

template <size_t K>
void VoiceFilterBatch::processVectors (const int* vectors, const Inputs& in, uint32_t activeVoiceMask,
                                       Outputs& out) noexcept
{
    PathLanes p[K];
    FloatBatch a[K], b[K];
    ORV_FOR_EACH (i)
    {
        const int base = 4 * vectors[i];
        const int v = 2 * vectors[i];
        auto& l = p[i].ladder;
        l.previousInput = FloatBatch::load_aligned (previousInput + base);
        l.s1 = orvsimd::flushDenormal (FloatBatch::load_aligned (s1 + base));
        l.s2 = orvsimd::flushDenormal (FloatBatch::load_aligned (s2 + base));
        l.s3 = orvsimd::flushDenormal (FloatBatch::load_aligned (s3 + base));
        l.s4 = orvsimd::flushDenormal (FloatBatch::load_aligned (s4 + base));
        l.g = spreadPair (g, v);
        a[i] = interleavePair (in.leftA, in.rightA, v);
        b[i] = interleavePair (in.leftB, in.rightB, v);
    }

    const FloatBatch kk (in.resonance * 4.4444447f);
    const FloatBatch gainIn (1.0f + 0.6f * in.resonance);
    const bool twelveDb = in.slope == 1;
    const FloatBatch zero (0.0f);
    FloatBatch o0[K], o1[K], o2[K], o3[K];
    ORV_FOR_EACH (i) o0[i] = tick (p[i].ladder, a[i], kk, gainIn, twelveDb);
    ORV_FOR_EACH (i) o1[i] = tick (p[i].ladder, zero, kk, gainIn, twelveDb);
    ORV_FOR_EACH (i) o2[i] = tick (p[i].ladder, b[i], kk, gainIn, twelveDb);
    ORV_FOR_EACH (i) o3[i] = tick (p[i].ladder, zero, kk, gainIn, twelveDb);

    const FloatBatch half (0.5f);
    const FloatBatch compensation (in.driveCompensation);
    ORV_FOR_EACH (i)
    {
        const int base = 4 * vectors[i];
        const int v = 2 * vectors[i];
        auto& q = p[i];
        FloatBatch c[4];
        for (int s = 0; s < 4; ++s)
        {
            c[s] = FloatBatch::load_aligned (firstCoefficient[s] + base);
            q.firstIn[s] = FloatBatch::load_aligned (firstInput[s] + base);
            q.firstOut[s] = FloatBatch::load_aligned (firstOutput[s] + base);
        }
        for (int s = 0; s < 2; ++s)
        {
            q.secondIn[s] = FloatBatch::load_aligned (secondInput[s] + base);
            q.secondOut[s] = FloatBatch::load_aligned (secondOutput[s] + base);
        }
        auto first = [&] (int s, FloatBatch x) { return section (x, c[s], q.firstIn[s], q.firstOut[s]); };
        auto second = [&] (int s, FloatBatch x)
        {
            const FloatBatch coefficient = FloatBatch::load_aligned (secondCoefficient[s] + base);
            return section (x, coefficient, q.secondIn[s], q.secondOut[s]);
        };
        // Each stage: the later sample of a pair through the even sections, the earlier through the
        // odd ones, averaged; the first stage on (o0, o1) and then on (o2, o3).
        const FloatBatch p0 = half * (first (2, first (0, o1[i])) + first (3, first (1, o0[i])));
        const FloatBatch p1 = half * (first (2, first (0, o3[i])) + first (3, first (1, o2[i])));
        const FloatBatch lastA = second (0, p1);
        const FloatBatch lastB = second (1, p0);
        const FloatBatch filtered = half * (lastA + lastB) * compensation;

        q.highPass = FloatBatch::load_aligned (highPassState + base);
        const FloatBatch lowPassed = orvsimd::onePoleTick (q.highPass, filtered, spreadPair (highPassG, v));
        const FloatBatch high = filtered - lowPassed;

        const uint32_t pair = (activeVoiceMask >> v) & 3u;
        const FloatMask keep = pairMask (pair);
        auto put = [&] (float* dest, FloatBatch value)
        {
            if (pair == 3u)
                value.store_aligned (dest + base);
            else
                xsimd::select (keep, value, FloatBatch::load_aligned (dest + base)).store_aligned (dest + base);
        };
        put (previousInput, q.ladder.previousInput);
        put (s1, q.ladder.s1);
        put (s2, q.ladder.s2);
        put (s3, q.ladder.s3);
        put (s4, q.ladder.s4);
        for (int s = 0; s < 4; ++s)
        {
            put (firstInput[s], q.firstIn[s]);
            put (firstOutput[s], q.firstOut[s]);
        }
        for (int s = 0; s < 2; ++s)
        {
            put (secondInput[s], q.secondIn[s]);
            put (secondOutput[s], q.secondOut[s]);
        }
        put (highPassState, q.highPass);

        alignas (16) float result[4];
        xsimd::select (keep, high, zero).store_aligned (result);
        out.highLeft[v] = result[0];
        out.highRight[v] = result[1];
        out.highLeft[v + 1] = result[2];
        out.highRight[v + 1] = result[3];
    }
}

#undef ORV_FOR_EACH

void VoiceFilterBatch::process (const Inputs& in, uint32_t activeVoiceMask, Outputs& out) noexcept
{
    activeVoiceMask &= (1u << maxVoices) - 1u;
    updateHighPass (activeVoiceMask, in.highPassHz);
    for (int group = 0; group < maxVoices / 4; ++group)
        if (const uint32_t groupMask = (activeVoiceMask >> (4 * group)) & 15u)
            setUpGroup (group, groupMask, in);

    int vectors[lanes / 4];
    int count = 0;
    for (int j = 0; j < lanes / 4; ++j)
    {
        if (((activeVoiceMask >> (2 * j)) & 3u) != 0)
            vectors[count++] = j;
        else
            for (int v = 2 * j; v < 2 * j + 2; ++v)
                out.highLeft[v] = out.highRight[v] = 0.0f;
    }

    // Two vectors at a time: their chains are independent, so the processor overlaps them.
    int i = 0;
    for (; i + 2 <= count; i += 2)
        processVectors<2> (vectors + i, in, activeVoiceMask, out);
    if (i < count)
        processVectors<1> (vectors + i, in, activeVoiceMask, out);
}
