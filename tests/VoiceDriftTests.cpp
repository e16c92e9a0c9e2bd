/*
 * Checks the pitch-drift generator: its fast sine approximation against std::sin, the phase step
 * of the first tick, the range and spread of its output, and that a sample-rate change rescales
 * the step but keeps the phase.
 */
#include <gtest/gtest.h>

#include "engine/VcoPitchInstability.h"

#include <cmath>

TEST (VcoPitchInstability, FastSineStaysCloseToSine)
{
    for (float x = -50.0f; x <= 50.0f; x += 0.01f)
        ASSERT_NEAR (VcoPitchInstability::fastSine (x), std::sin (x), 0.001f) << x;
}

TEST (VcoPitchInstability, FirstTickAndBoundedIrregularOutput)
{
    VcoPitchInstability drift;
    drift.tick();
    // The first tick moves phase 0 by 2.15 × 523.2318 / 88200, which is 2.15 rate units by the
    // rate-unit formula checked in the last test, taken at 44100 Hz.
    EXPECT_NEAR (drift.phases[0], 2.15f * 523.2318f / 88200.0f, 1e-7f);

    float lo = 1.0f, hi = -1.0f;
    // Over 441000 ticks both drift outputs must stay equal and within ±0.0495, and must spread
    // over more than 0.03 so the output is not constant.
    for (int i = 0; i < 441000; ++i)
    {
        drift.tick();
        ASSERT_EQ (drift.vco1Drift, drift.vco2Drift);
        ASSERT_LE (std::fabs (drift.vco1Drift), 0.0495f);
        lo = std::fmin (lo, drift.vco1Drift);
        hi = std::fmax (hi, drift.vco1Drift);
    }
    EXPECT_GT (hi - lo, 0.03f);
}

TEST (VcoPitchInstability, RateChangeKeepsPhasesAndFrequencies)
{
    VcoPitchInstability drift;
    for (int i = 0; i < 100; ++i)
        drift.tick();
    const float phase = drift.phases[0];
    drift.setSampleRate (96000.0f);
    EXPECT_EQ (drift.phases[0], phase);
    EXPECT_FLOAT_EQ (drift.rateUnit, 523.2318f / 96000.0f * 0.5f);
    drift.setSampleRate (0.0f); // ignored
    EXPECT_FLOAT_EQ (drift.sampleRate, 96000.0f);
}
