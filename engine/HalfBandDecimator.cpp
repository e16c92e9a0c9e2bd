/*
 * Computes both stage designs once at construction, in double precision, and copies them as floats
 * into the sections of both channels. The stage methods then run the allpass branches on one
 * sample pair per call, and clear() touches only the section memories. The coefficients are never
 * recomputed after construction.
 */
#include "engine/HalfBandDecimator.h"

#include <cmath>

void designHalfBandCoefficients (double* coefficients, int n)
{
    constexpr double pi = 3.141592653589793;
    constexpr double q = 0.13050085111597132;
    constexpr double k = 0.9390916603861619;
    constexpr double quarterPowerOfQ = 0.6010399449155486;
    const double order = 2.0 * n + 1.0;

    for (int i = 0; i < n; ++i)
    {
        const double c = i + 1;

        double num = 0.0;
        // The numerator series stops at the first term whose magnitude is not above 1e-100. The
        // q^(m(m+1)) factor shrinks fast, so only a few terms are summed, and a NaN term also ends
        // the loop.
        for (int m = 0;; ++m)
        {
            const double term = ((m & 1) ? -1.0 : 1.0) * std::pow (q, (double) (m * (m + 1)))
                                * std::sin ((2.0 * m + 1.0) * c * pi / order);
            num += term;
            if (! (std::abs (term) > 1e-100))
                break;
        }

        double den = 0.0;
        // The denominator series starts at m = 1, and the 0.5 added below is combined with its
        // sum.
        for (int m = 1;; ++m)
        {
            const double term = ((m & 1) ? -1.0 : 1.0) * std::pow (q, (double) (m * m))
                                * std::cos (2.0 * m * c * pi / order);
            den += term;
            if (! (std::abs (term) > 1e-100))
                break;
        }

        const double w = num * quarterPowerOfQ / (den + 0.5);
        const double w2 = w * w;
        const double x = std::sqrt ((1.0 - w2 / k) * (1.0 - w2 * k)) / (1.0 + w2);
        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}

HalfBandDecimator::HalfBandDecimator() noexcept
{
    // The n passed here must match the sizes of firstStageDesign (4) and secondStageDesign (2),
    // because the design writes n entries.
    designHalfBandCoefficients (firstStageDesign, 4);
    designHalfBandCoefficients (secondStageDesign, 2);
    for (auto& ch : channels)
    {
        for (int i = 0; i < 4; ++i)
            ch.first[i].coefficient = (float) firstStageDesign[i];
        for (int i = 0; i < 2; ++i)
            ch.second[i].coefficient = (float) secondStageDesign[i];
    }
}

float HalfBandDecimator::processFirstStage (int channel, float x0, float x1) noexcept
{
    // The channel & 1 mask maps any int to a channel, so 2 uses the left memories and -1 the
    // right. Each call advances the section memories, so the pairs of one channel must arrive in
    // time order.
    auto& s = channels[channel & 1].first;
    const float a = s[2].process (s[0].process (x1));
    const float b = s[3].process (s[1].process (x0));
    return 0.5f * (a + b);
}

float HalfBandDecimator::processSecondStage (int channel, float x0, float x1) noexcept
{
    auto& s = channels[channel & 1].second;
    const float a = s[0].process (x1);
    const float b = s[1].process (x0);
    return 0.5f * (a + b);
}

void HalfBandDecimator::clear() noexcept
{
    for (auto& ch : channels)
    {
        for (auto& s : ch.first)
            s.previousInput = s.previousOutput = 0.0f;
        for (auto& s : ch.second)
            s.previousInput = s.previousOutput = 0.0f;
    }
}
