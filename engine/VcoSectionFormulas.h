#pragma once

#include <algorithm>

#include "engine/DspHelpers.h"
#include "engine/SimdMath.h"
#include "engine/VcoSection.h"

// The oscillator section's pitch and mixing formulas, written once for one section (float) and
// for a vector of lanes (orvsimd::Floats of any architecture): all instantiations perform the same operations in the
// same order, so a lane gives the bits of the one-section code.
namespace vcoformulas
{
inline float pow2 (float p) noexcept { return fastPow2 (p); }
template <class A>
inline orvsimd::Floats<A> pow2 (orvsimd::Floats<A> p) noexcept
{
    return orvsimd::fastPow2 (p);
}

inline float atLeastOne (float x) noexcept { return std::max (1.0f, x); }
template <class A>
inline orvsimd::Floats<A> atLeastOne (orvsimd::Floats<A> x) noexcept
{
    return xsimd::select (orvsimd::Floats<A> (1.0f) < x, x, orvsimd::Floats<A> (1.0f));
}

// Increment per doubled-rate sample of a pitch in semitones (45 sounds at 440 Hz).
template <typename T>
T pitchToIncrement (T pitch, T inverseOversampledRate) noexcept
{
    return pow2 ((pitch - T (45.0f)) * T (1.0f / 12.0f)) * (T (440.0f) * inverseOversampledRate);
}

// VCO2's frequency in Hz: from the note, or in low-frequency mode from the range knob alone.
template <typename T>
T vco2Frequency (bool lowFrequency, T notePitch, T vco2Offset, float range, float rangeValue, float fineTune,
                 float drift) noexcept
{
    if (lowFrequency)
        return atLeastOne (pow2 ((vco2Offset * T (0.020833334f) + T (rangeValue)) * T (4.9f)));
    return pow2 ((T (range) + notePitch + T (fineTune) + vco2Offset + T (drift) - T (45.0f)) * T (1.0f / 12.0f))
           * T (440.0f);
}

// Whether cross-modulation reads VCO2's early value (its output a few samples ahead) instead of
// its current output: with sync on, for the waveforms that have one.
inline bool crossModReadsEarlyValue (int sync, int wave2) noexcept
{
    return sync != 0
           && (wave2 == VcoSection::vco2Sine || wave2 == VcoSection::vco2SawWave || wave2 == VcoSection::vco2Rect);
}

// The levels of VCO2 SINE's parts.
template <typename T>
struct SineLevels
{
    T second, third, fundamental, triangle, saw;
};

// VCO2 SINE: the fundamental with its harmonics and its triangle and saw partners.
template <typename T>
T sineMixture (const SineLevels<T>& l, T main, T second, T third, T triangle, T saw) noexcept
{
    return (T (1.0f) + l.third) * (l.second * second - l.second + l.fundamental * main) + l.third * third
           + l.triangle * triangle + l.saw * saw;
}
} // namespace vcoformulas
