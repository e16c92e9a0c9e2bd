#include "engine/VcoPitchInstability.h"

#include <cmath>

namespace
{
constexpr float rateFactors[4] = { 2.15f, 0.78f, 0.36f, 0.23f };
constexpr float amplitudes[4] = { 0.6f, 0.9f, 1.2f, 0.6f };
constexpr float driftScale = 0.015f;
constexpr float middleCTimesTwo = 523.2318f;
} // namespace

VcoPitchInstability::VcoPitchInstability() = default;

void VcoPitchInstability::setSampleRate (float rate)
{
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    sampleRate = rate;
    rateUnit = middleCTimesTwo / rate * 0.5f;
}

float VcoPitchInstability::fastSine (float x) noexcept
{
    const float h = x >= 0.0f ? 0.5f : -0.5f;
    // Fold into [-pi, pi]; the integer cast truncates toward zero.
    const float z = ((float) (long long) (x * 0.15915494f) + h) * 6.2831855f - x;
    const float y = 1.2732395f * z - 0.40528473f * z * std::fabs (z);
    return y * (0.7763302f + 0.2230851f * std::fabs (y));
}

namespace
{
// fastSine (2 pi t), folded in turns to the nearest whole turn (adding and removing 1.5 * 2^23
// rounds to an integer for the phase range used here, with IEEE arithmetic) so no conversion to
// integer and back sits in the oscillators' coupled chain. The parabola is symmetric about a
// quarter turn, so this fold gives fastSine's values up to rounding.
inline float sineOfTurns (float t) noexcept
{
    constexpr float roundingOffset = 12582912.0f;
    const float nearest = (t + roundingOffset) - roundingOffset;
    const float z = (t - nearest) * 6.2831855f;
    const float y = 1.2732395f * z - 0.40528473f * z * std::fabs (z);
    return y * (0.7763302f + 0.2230851f * std::fabs (y));
}
} // namespace

void VcoPitchInstability::tick()
{
    const float c = rateUnit;
    float s = 0.0f;

    for (int k = 0; k < 4; ++k)
    {
        phases[k] = phases[k] + rateFactors[k] * c + 0.1f * s;
        s = s + sineOfTurns (phases[k]) * (driftScale * amplitudes[k]);
        sum = s;
        while (phases[k] > 1.0f)
            phases[k] -= 1.0f;
    }

    vco1Drift = s;
    vco2Drift = s;
}
