#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/OrvRandom.h"

// Small numeric building blocks shared across the engine. None of them allocates, locks or calls
// into the library on the per-sample path.

// Clamp that maps NaN to the lower bound (std::clamp and min/max pass NaN through).
inline float clampFinite (float x, float lo, float hi) noexcept
{
    if (! (x > lo)) return lo;
    if (! (x < hi)) return hi;
    return x;
}

// Values far below audibility become exact zeros, so decaying feedback states never turn into
// slow denormals even when the caller has not switched them off.
inline float flushDenormal (float x) noexcept
{
    return std::abs (x) < 1.0e-20f ? 0.0f : x;
}

// Fast 2^p for pitch-to-frequency conversion (relative error below 1e-4). The exponent is held
// to [-126, 127] so the result is always a finite normal float; NaN counts as -126.
inline float fastPow2 (float p) noexcept
{
    float q = p;
    if (! (q >= -126.0f)) q = -126.0f;
    if (q > 127.0f) q = 127.0f;
    const float offset = q < 0.0f ? 1.0f : 0.0f;
    const float z = q - (float) (int) q + offset;
    const float bits = 8388608.0f * (q + 121.274055f + 27.728024f / (4.8425255f - z) - 1.4901291f * z);
    const uint32_t pattern = (uint32_t) bits;
    float result;
    std::memcpy (&result, &pattern, sizeof (result));
    return result;
}

// Polynomial stage of the oscillators' sine: sin(u) for u in [-pi, pi], error about 4e-5.
inline float sinePolynomial (float u) noexcept
{
    const float y = 1.2732395f * u - 0.40528473f * u * std::abs (u);
    const float y2 = y * y;
    const float y4 = y2 * y2;
    const float sign = u > 0.0f ? 1.0f : (u < 0.0f ? -1.0f : 0.0f);
    return 0.78444487f * y + sign * (0.20363937f * y2 + 0.015124941f * y4 - 0.0032225901f * y4 * y2);
}

// sin(x) for moderate |x|: folds x into [-pi, pi] and applies the polynomial. Outside the range of
// int (and for NaN) the whole turns are the lowest int, as the processor's own conversion in the
// vector forms gives them, rather than an undefined conversion.
inline float approxSine (float x) noexcept
{
    const float scaled = x * 0.15915494f;
    const float turns = std::abs (scaled) < 2147483648.0f ? (float) (int) scaled : -2147483648.0f;
    const float u = (turns + (x >= 0.0f ? 0.5f : -0.5f)) * 6.2831855f - x;
    return sinePolynomial (u);
}

// One-pole low-pass in trapezoidal (zero-delay) form, with a single state and four lane states.
// The high-pass output is the input minus the low-pass output.
class OnePoleFilter
{
public:
    OnePoleFilter() noexcept { updateCoefficient(); }

    void setSampleRate (float rate) noexcept { sampleRate = rate; updateCoefficient(); }
    void setCutoff (float hz) noexcept { cutoff = hz; updateCoefficient(); }

    void updateCoefficient() noexcept
    {
        const double twoPiCutoff = 2.0 * 3.141592653589793 * (double) cutoff;
        const double g = std::tan (twoPiCutoff * (double) (1.0f / sampleRate) * 0.5);
        G = (float) (g / (1.0 + g));
    }

    // Low-pass output on the single state.
    float process (float x) noexcept { return tick (state, x); }
    // Low-pass output on lane 0..3.
    float processLane (int lane, float x) noexcept { return tick (laneStates[lane & 3], x); }

    void reset() noexcept
    {
        state = 0.0f;
        for (auto& s : laneStates) s = 0.0f;
    }

    float sampleRate = 44100.0f;
    float cutoff = 0.2f;
    float G = 1.42473828e-05f;
    float state = 0.0f;
    float laneStates[4] {};

private:
    float tick (float& s, float x) noexcept
    {
        const float v = (x - s) * G;
        const float y = s + v;
        s = flushDenormal (y + v);
        return y;
    }
};

// One-pole lag whose time constant is given in samples at 44100 Hz, so it lasts equally long in
// seconds at every rate.
class ParamSmoother
{
public:
    explicit ParamSmoother (float constant = 0.0f) noexcept
        : baseCoefficient (constant), g (constant), coefficient (1.0f / (constant + 1.0f)) {}

    void recompute() noexcept
    {
        g = baseCoefficient * sampleRate / 44100.0f;
        coefficient = 1.0f / (g + 1.0f);
    }

    float tick (float x) noexcept { return advance (state, g, coefficient, x); }

    // One tick of a smoother whose state and coefficients are held elsewhere.
    static float advance (float& state, float g, float coefficient, float x) noexcept
    {
        state = (g * state + x) * coefficient;
        return state;
    }

    // Both restart the smoother from 0.
    void setSampleRate (float rate) noexcept { sampleRate = rate; state = 0.0f; recompute(); }
    void setBaseCoefficient (float constant) noexcept { baseCoefficient = constant; state = 0.0f; recompute(); }

    float baseCoefficient;
    float g;
    float coefficient;
    float sampleRate = 44100.0f;
    float state = 0.0f;
};

// Multiplicative 32-bit noise source with bipolar and unipolar draws and sample-and-hold fields.
class NoiseGenerator
{
public:
    NoiseGenerator() noexcept { reseed(); }
    // A generator with seed 0 that has not drawn from the engine's random source (a slot that is
    // filled by copying or reseeding later).
    struct Unseeded {};
    explicit NoiseGenerator (Unseeded) noexcept {}

    // Seed from the engine's random source; clears the low-frequency and hold states.
    void reseed() noexcept
    {
        seed = wrapMultiply (OrvRandom::next());
        heldValue = (float) seed * scale;
        lowState = 0.0f;
        holdPhase = 0.0f;
    }

    void setSampleRate (float rate) noexcept { sampleRate = rate; }

    // Advances the seed; the value in [-1, 1].
    float nextBipolar() noexcept
    {
        seed = wrapMultiply (seed);
        return (float) seed * scale;
    }

    // Advances the seed; the value in [0, 1] from the seed's low 31 bits.
    float nextUnipolar() noexcept
    {
        seed = wrapMultiply (seed);
        return (float) (int32_t) ((uint32_t) seed & 0x7FFFFFFFu) * scale;
    }

    int32_t seed = 0;
    float lowState = 0.0f;
    float holdPhase = 0.0f;
    float heldValue = 0.0f;
    float sampleRate = 44100.0f;

private:
    static constexpr float scale = 4.656612873077393e-10f; // 2^-31
    static int32_t wrapMultiply (int32_t s) noexcept { return (int32_t) ((uint32_t) s * 16807u); }
};

// A generator slot that starts unseeded, for arrays of slots that are filled by copying a
// generator in: building the array draws nothing from the engine's random source.
struct NoiseSlot
{
    NoiseGenerator generator { NoiseGenerator::Unseeded {} };
};
