#include "engine/LadderFilter.h"

#include "engine/HalfBandDecimator.h"

#include <cstring>

namespace
{
// Pade approximation of tanh(a) / a as numerator and denominator, in Horner form.
inline void tanhRatioParts (float a, float& num, float& den) noexcept
{
    const float a2 = a * a;
    num = a2 * (a2 + 105.0f) + 945.0f;
    den = a2 * (15.0f * a2 + 420.0f) + 945.0f;
}

// A stage's linearised saturation gain gs = num / den - 0.045 of a = m s + 0.045 (slightly
// asymmetric by the offset) and its loop factor 1 / (1 + g gs), both taken from the same rational
// form so neither waits for the other's division.
inline void stageGains (float s, float m, float g, float& gain, float& loop) noexcept
{
    float num, den;
    tanhRatioParts (m * s + 0.045f, num, den);
    gain = num / den - 0.045f;
    loop = den / (den + g * (num - 0.045f * den));
}
} // namespace

LadderFilter::LadderFilter() noexcept = default;

void LadderFilter::setSampleRate (float rate) noexcept
{
    if (! (rate > 0.0f))
        return;
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    noise.setSampleRate (rate);
    maximumCutoff = (0.25f * rate + 0.5f * rate) / oversampling;
    clear();
}

void LadderFilter::clear() noexcept
{
    for (int i = 0; i < lanes; ++i)
        previousInput[i] = s1[i] = s2[i] = s3[i] = s4[i] = 0.0f;
}

void LadderFilter::setup (float cutoffControl, float resonance, int slopeValue) noexcept
{
    constexpr float twoPi = 6.2831855f;
    const float exponent = (cutoffControl * 111.0f - 48.0f) * (1.0f / 12.0f);
    cutoff = fastPow2 (exponent) * (440.0f / oversampling);
    if (cutoff > maximumCutoff)
        cutoff = maximumCutoff;

    jitterPhase1 += cutoff * 0.4f * jitterRate1 * inverseSampleRate;
    cutoff += 0.001f * cutoff * approxSine (twoPi * jitterPhase1);
    if (jitterPhase1 >= 1.0f)
    {
        jitterRate1 = 0.1f + 0.4f * noise.nextUnipolar();
        jitterPhase1 -= 1.0f;
    }

    jitterPhase2 += cutoff * 0.95f * jitterRate2 * inverseSampleRate;
    cutoff += 0.002f * cutoff * approxSine (twoPi * jitterPhase2);
    if (jitterPhase2 >= 1.0f)
    {
        jitterRate2 = 0.01f + 1.9f * noise.nextUnipolar();
        jitterPhase2 -= 1.0f;
    }

    if (cutoff < 0.0f)
        cutoff = 0.0f;
    const float w = cutoff * inverseSampleRate;
    const float theta = w > 0.99f ? 3.1101767570144574f : (float) (3.141592653589793 * (double) w);
    g = sinePolynomial (theta - 3.14159265f) / sinePolynomial (theta - 1.57079633f);

    for (int i = 0; i < lanes; ++i)
    {
        s1[i] = flushDenormal (s1[i]);
        s2[i] = flushDenormal (s2[i]);
        s3[i] = flushDenormal (s3[i]);
        s4[i] = flushDenormal (s4[i]);
    }

    k = resonance * 4.4444447f;
    inputGain = 1.0f + 0.6f * resonance;
    slope = slopeValue;
}

namespace
{
struct LadderState
{
    float previousInput[LadderFilter::lanes];
    float s1[LadderFilter::lanes], s2[LadderFilter::lanes], s3[LadderFilter::lanes], s4[LadderFilter::lanes];
};

// One sub-sample on all lanes, on a local copy of the states so the compiler keeps them in
// registers and needs no aliasing checks between input, output and the states. zeroInput: the
// input is 0 on every lane (the zero-stuffed sub-samples), which drops its products.
template <bool zeroInput>
__attribute__ ((always_inline)) inline void tickLanes (LadderState& st, const float (&input)[LadderFilter::lanes],
                                                       float (&output)[LadderFilter::lanes], float g, float k,
                                                       float inputGain, bool twelveDb) noexcept
{
    for (int i = 0; i < LadderFilter::lanes; ++i)
    {
        const float x = zeroInput ? 0.0f : input[i];
        const float u0 = zeroInput ? 0.5f * st.previousInput[i] - k * st.s4[i]
                                   : 0.5f * (x + st.previousInput[i]) - k * st.s4[i];
        st.previousInput[i] = x;

        // Input stage gain g0 = n0 / d0; y4 is solved with d0 multiplied through so it does not
        // wait for this division.
        float n0, d0;
        tanhRatioParts (u0 + 0.045f, n0, d0);
        n0 -= 0.045f * d0;
        const float g0 = n0 / d0;
        float g1, g2, g3, g4, h1, h2, h3, h4;
        stageGains (st.s1[i], 0.9f, g, g1, h1);
        stageGains (st.s2[i], 0.9f, g, g2, h2);
        stageGains (st.s3[i], 0.9f, g, g3, h3);
        stageGains (st.s4[i], 1.2f, g, g4, h4);

        const float a1 = g * n0 * h1;    // d0 times the stage's factor
        const float a2 = g * g1 * h2;
        const float a3 = g * g2 * h3;
        const float a4 = g * g3 * h4;

        const float gamma = a1 * a2 * a3 * a4;    // d0 times the loop gain
        const float sigma = h4 * st.s4[i] + a4 * (h3 * st.s3[i] + a3 * (h2 * st.s2[i] + a2 * (h1 * st.s1[i])));
        const float y4 = zeroInput ? sigma * d0 / (d0 + k * gamma) : (gamma * x + sigma * d0) / (d0 + k * gamma);

        // The stage outputs are linear in y4 (z = A + B y4); their parts are formed while the
        // division for y4 is still running, so the stages need not wait on each other afterwards.
        const float p1 = h1 * g1, p2 = h2 * g2, p3 = h3 * g3;
        const float A0 = zeroInput ? 0.0f : g0 * inputGain * x, B0 = -g0 * k;
        const float A1 = zeroInput ? st.s1[i] * p1 : (g * A0 + st.s1[i]) * p1, B1 = g * B0 * p1;
        const float A2 = (g * A1 + st.s2[i]) * p2, B2 = g * B1 * p2;
        const float A3 = (g * A2 + st.s3[i]) * p3, B3 = g * B2 * p3;
        const float z0 = A0 + B0 * y4;
        const float z1 = A1 + B1 * y4;
        const float z2 = A2 + B2 * y4;
        const float z3 = A3 + B3 * y4;
        const float z4 = y4 * g4;

        st.s1[i] += 2.0f * g * (z0 - z1);
        st.s2[i] += 2.0f * g * (z1 - z2);
        st.s3[i] += 2.0f * g * (z2 - z3);
        st.s4[i] += 2.0f * g * (z3 - z4);

        output[i] = twelveDb ? z2 : y4;
    }
}
inline void loadState (const LadderFilter& f, LadderState& st) noexcept
{
    std::memcpy (st.previousInput, f.previousInput, sizeof (st.previousInput));
    std::memcpy (st.s1, f.s1, sizeof (st.s1));
    std::memcpy (st.s2, f.s2, sizeof (st.s2));
    std::memcpy (st.s3, f.s3, sizeof (st.s3));
    std::memcpy (st.s4, f.s4, sizeof (st.s4));
}

inline void storeState (LadderFilter& f, const LadderState& st) noexcept
{
    std::memcpy (f.previousInput, st.previousInput, sizeof (st.previousInput));
    std::memcpy (f.s1, st.s1, sizeof (st.s1));
    std::memcpy (f.s2, st.s2, sizeof (st.s2));
    std::memcpy (f.s3, st.s3, sizeof (st.s3));
    std::memcpy (f.s4, st.s4, sizeof (st.s4));
}
} // namespace

void LadderFilter::tick (const float (&input)[lanes], float (&output)[lanes]) noexcept
{
    LadderState st;
    loadState (*this, st);
    tickLanes<false> (st, input, output, g, k, inputGain, slope == 1);
    storeState (*this, st);
}

void LadderFilter::process (HalfBandDecimator& decimator, float leftA, float leftB, float rightA, float rightB,
                            float cutoffControl, float resonance, int slopeValue, float& outLeft, float& outRight) noexcept
{
    setup (cutoffControl, resonance, slopeValue);

    const float in[4][lanes] = {
        { leftA, rightA, 0.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { leftB, rightB, 0.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f },
    };
    float out[4][lanes];
    LadderState st;
    loadState (*this, st);
    const bool twelveDb = slope == 1;
    tickLanes<false> (st, in[0], out[0], g, k, inputGain, twelveDb);
    tickLanes<true> (st, in[1], out[1], g, k, inputGain, twelveDb);
    tickLanes<false> (st, in[2], out[2], g, k, inputGain, twelveDb);
    tickLanes<true> (st, in[3], out[3], g, k, inputGain, twelveDb);
    storeState (*this, st);

    outLeft = decimator.decimate (0, out[0][0], out[1][0], out[2][0], out[3][0]);
    outRight = decimator.decimate (1, out[0][1], out[1][1], out[2][1], out[3][1]);
}
