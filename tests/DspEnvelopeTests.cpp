/*
 * Checks AdsrEnvelope's per-sample state machine against closed-form one-pole segment lengths.
 * Each test builds an envelope, sets times, calls computeRates, forces the state directly and
 * ticks process until the state changes. Counts are compared with closedFormLength using a
 * relative margin, and some cases also pin an exact count. Other tests cover the constructor's
 * default rates, the attack overshoot, a zero sustain, and that only a falling gate or a forced
 * state moves the machine.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include "engine/AdsrEnvelope.h"

namespace
{
// Samples a one-pole approach with coefficient c needs to go from start to end while aiming at
// target: level(n) - target = (start - target) * (c / (c + 1))^n.
int closedFormLength (double c, double start, double target, double end)
{
    // Worked example: c = 1, start 0, target 1.1 and end 1.0 give log(11) / log(2) ≈ 3.46, which
    // rounds up to 4 samples. end must lie between start and target and must differ from target.
    return (int) std::ceil (std::log ((start - target) / (end - target)) / std::log ((c + 1.0) / c));
}

AdsrEnvelope makeEnvelope (bool fast, float rate)
{
    AdsrEnvelope e (fast);
    e.setSampleRate (rate);
    return e;
}

// Long segments accumulate single-precision rounding, so counts are compared with a relative margin.
double margin (int expected, double relative = 1e-3) { return std::max (2.0, expected * relative); }

// Counts process calls until the state leaves `state`. limit caps a segment that never ends, so a
// failing case returns instead of hanging.
int ticksInState (AdsrEnvelope& e, int state, bool gate, float shape, int limit = 20000000)
{
    int n = 0;
    while (e.state == state && n < limit)
    {
        e.process (gate, shape);
        ++n;
    }
    return n;
}
} // namespace

TEST (DspEnvelope, InitialRates)
{
    AdsrEnvelope fast (true), slow (false);
    // Pins the constructor's rates for the fast and slow variants before any setSampleRate or
    // computeRates call.
    EXPECT_NEAR (fast.attackRate, 98.784f, 1e-3f);
    EXPECT_NEAR (slow.attackRate, 284.004f, 1e-3f);
    EXPECT_NEAR (fast.decayRate, (1.0f + 2e-5f) * 154350.0f * 2.0f, 0.1f);
    EXPECT_NEAR (fast.releaseRate, 61.74f, 1e-3f);
    EXPECT_EQ (fast.state, AdsrEnvelope::idle);
}

TEST (DspEnvelope, AttackLengthMatchesClosedForm)
{
    struct Case { bool fast; float rate; float time; int pinned; };
    // A pinned count of -1 means the case is checked only against the closed form.
    const Case cases[] = {
        { true, 44100.0f, 0.0f, 49 },
        { true, 48000.0f, 0.0f, -1 },
        { false, 48000.0f, 0.0f, 150 },
        { false, 48000.0f, 0.01f, 3373 },
        { false, 48000.0f, 0.1f, 32377 },
        { true, 44100.0f, 0.05f, -1 },
        { false, 44100.0f, 0.5f, -1 },
    };
    for (const auto& c : cases)
    {
        auto e = makeEnvelope (c.fast, c.rate);
        e.attackTime = c.time;
        e.computeRates();
        e.state = AdsrEnvelope::attack;
        const int n = ticksInState (e, AdsrEnvelope::attack, true, 0.0f);
        // The attack is modelled as a one-pole approach from 0 toward 1.1 with coefficient 0.2 ×
        // attackRate, ending once the level reaches 1.0. For example, a coefficient of 19.757 (0.2
        // × 98.784) gives ceil(log 11 / log(20.757 / 19.757)) = 49, the first case's pinned count.
        const double coeff = 0.2 * (double) e.attackRate;
        const int expected = closedFormLength (coeff, 0.0, 1.1, 1.0);
        EXPECT_NEAR (n, expected, margin (expected)) << c.fast << " " << c.rate << " " << c.time;
        if (c.pinned > 0)
        {
            EXPECT_NEAR (n, c.pinned, 2);
        }
        EXPECT_EQ (e.state, AdsrEnvelope::decay);
        // Because the attack ends on the first sample at or above 1.0, it leaves a small
        // overshoot, bounded here below 1.006.
        EXPECT_GE (e.level, 1.0f);
        EXPECT_LT (e.level, 1.006f);
    }
}

TEST (DspEnvelope, FastZeroAttackFirstStepAndOvershoot)
{
    auto e = makeEnvelope (true, 44100.0f);
    e.state = AdsrEnvelope::attack;
    // 0.052995 equals 1.1 / (0.2 × 98.784 + 1), the first step of that approach from 0.
    EXPECT_NEAR (e.process (true, 0.0f), 0.052995f, 1e-5f);
    ticksInState (e, AdsrEnvelope::attack, true, 0.0f);
    EXPECT_NEAR (e.level, 1.002131f, 1e-5f);
}

TEST (DspEnvelope, ReleaseLengthMatchesClosedForm)
{
    struct Case { float rate; float time; float startLevel; int pinned; };
    const Case cases[] = {
        { 48000.0f, 0.0f, 1.0f, 132 },
        { 48000.0f, 0.01f, 1.0f, 13004 },
        { 48000.0f, 0.1f, 1.0f, 128844 },
        { 44100.0f, 0.02f, 1.0f, -1 },
        { 44100.0f, 0.02f, 0.1f, -1 }, // below 0.15: the lower band from the first tick
    };
    for (const auto& c : cases)
    {
        auto e = makeEnvelope (false, c.rate);
        e.releaseTime = c.time;
        e.computeRates();
        // With sustain equal to the starting level, the first gate-off tick leaves sustainState.
        // Its ticks are counted together with those of release.
        e.state = AdsrEnvelope::sustainState;
        e.sustain = c.startLevel;
        e.level = c.startLevel;
        const int n = ticksInState (e, AdsrEnvelope::sustainState, false, 0.0f)
                      + ticksInState (e, AdsrEnvelope::release, false, 0.0f);

        const double r = e.releaseRate;
        int expected = 0;
        double level = c.startLevel;
        // Release is modelled in two bands. Above 0.15 it is a one-pole decay toward 0 with
        // coefficient c = 0.5 × releaseRate, counted until just below 0.15. The level at the end
        // of that band is the start times (c / (c + 1)) raised to that count.
        if (level >= 0.15)
        {
            const int upper = closedFormLength (0.5 * r, level, 0.0, 0.15 - 1e-9);
            expected += upper;
            level *= std::pow ((0.5 * r) / (0.5 * r + 1.0), upper);
        }
        // The lower band uses coefficient 0.35 × releaseRate, aims at -0.01 (shown by shifting
        // both levels up by 0.01) and stops at 1e-4. After that the envelope must read exactly 0
        // and be idle.
        expected += closedFormLength (0.35 * r, level + 0.01, 0.0, 1e-4 + 0.01) ;
        EXPECT_NEAR (n, expected, margin (expected)) << c.rate << " " << c.time << " " << c.startLevel;
        if (c.pinned > 0)
        {
            EXPECT_NEAR (n, c.pinned, 2);
        }
        EXPECT_EQ (e.state, AdsrEnvelope::idle);
        EXPECT_EQ (e.level, 0.0f);
    }
}

TEST (DspEnvelope, DecayLengthAndRollOff)
{
    struct Case { float rate; float shape; float sustain; double relTolerance; int pinned; };
    const Case cases[] = {
        { 48000.0f, 0.0f, 0.0f, 1e-3, 310817 },
        { 48000.0f, 1.0f, 0.0f, 1e-3, 687587 },
        // Near 0.5 the per-sample steps are a few ulps, so the count departs further from the
        // real-valued closed form.
        { 44100.0f, 0.0f, 0.5f, 5e-2, -1 },
    };
    for (const auto& c : cases)
    {
        auto e = makeEnvelope (true, c.rate);
        e.decayTime = 0.1f;
        e.sustain = c.sustain;
        e.computeRates();
        e.state = AdsrEnvelope::attack;
        // The attack runs first, so decay starts from the attack's actual overshoot level.
        ticksInState (e, AdsrEnvelope::attack, true, c.shape);
        const double start = e.level;
        const int n = ticksInState (e, AdsrEnvelope::decay, true, c.shape);
        EXPECT_EQ (e.state, AdsrEnvelope::sustainState);
        EXPECT_EQ (e.level, c.sustain);
        if (c.shape == 0.0f)
        {
            // Decay is modelled with coefficient 1.75 × decayRate, aiming 0.005 below sustain and
            // ending 1e-4 above it. Only shape 0 is checked against this closed form; shape 1
            // relies on its pinned count alone.
            const int expected = closedFormLength (1.75 * e.decayRate, start, c.sustain - 0.005, c.sustain + 1e-4);
            EXPECT_NEAR (n, expected, margin (expected, c.relTolerance));
        }
        if (c.pinned > 0)
        {
            // Pinned counts use the case's relative tolerance, e.g. 310817 × 1e-3 ≈ 311 samples.
            EXPECT_NEAR (n, c.pinned, c.pinned * c.relTolerance);
        }
    }
}

TEST (DspEnvelope, SustainZeroStaysBusyUntilGateFalls)
{
    auto e = makeEnvelope (true, 44100.0f);
    e.decayTime = 0.001f;
    e.sustain = 0.0f;
    e.computeRates();
    e.state = AdsrEnvelope::attack;
    // With shape 0.5 and a 1 ms decay, the envelope reaches sustain 0 well within 100000 ticks. It
    // must then stay in sustainState at exactly 0 rather than going idle.
    for (int i = 0; i < 100000; ++i)
        e.process (true, 0.5f);
    EXPECT_EQ (e.state, AdsrEnvelope::sustainState);
    EXPECT_EQ (e.level, 0.0f);
    // Only the falling gate ends it, and it does so in a single tick.
    e.process (false, 0.5f);
    EXPECT_EQ (e.state, AdsrEnvelope::idle);
}

TEST (DspEnvelope, GateReturningDuringReleaseDoesNotResume)
{
    auto e = makeEnvelope (true, 44100.0f);
    e.releaseTime = 0.5f;
    e.computeRates();
    e.state = AdsrEnvelope::attack;
    for (int i = 0; i < 1000; ++i)
        e.process (true, 0.0f);
    e.process (false, 0.0f);
    ASSERT_EQ (e.state, AdsrEnvelope::release);
    float previous = e.level;
    for (int i = 0; i < 1000; ++i)
    {
        // With the gate back on, every release tick must stay in release and strictly fall.
        const float v = e.process (true, 0.0f);
        ASSERT_EQ (e.state, AdsrEnvelope::release);
        ASSERT_LT (v, previous);
        previous = v;
    }
    // Idle never starts by itself.
    auto idle = makeEnvelope (true, 44100.0f);
    // An idle envelope ignores a rising gate, which is why these tests enter attack by setting the
    // state directly.
    idle.process (true, 0.0f);
    EXPECT_EQ (idle.state, AdsrEnvelope::idle);
    EXPECT_EQ (idle.level, 0.0f);
}
