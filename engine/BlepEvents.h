/*
 * Each run function is called after the phase has already been moved on by one sample, so events
 * are found after the fact. An event's time is how far the phase lies past the event point,
 * divided by the increment: the fraction of the sample that has passed since the event. A larger
 * time therefore means an earlier event. The loop applies whichever pending event is earliest and
 * writes its correction through o.addCorrection. It repeats until neither an own event nor the
 * reset at time e is left.
 */
#pragma once

#include "engine/DspHelpers.h"

// The event logic of BlepOscillator: phase wraps, pulse edges, triangle corners and sync resets
// with the band-limited corrections they write into the correction ring. Written once over any
// oscillator-shaped state `Osc` (fields phase, triangleDirection, pulseLevel, pulseHighDone,
// pulseWidth, wrapped, startOffset, the three table pointers and addCorrection), so that the
// one-oscillator object and the many-lane batch run the very same operations.
namespace blepevents
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// Turns are converted to radians. The cosine is the sine a quarter turn ahead, so both go through
// approxSine.
inline float sineOfTurns (float turns) noexcept { return approxSine ((float) (twoPi * (double) turns)); }
inline float cosineOfTurns (float turns) noexcept { return approxSine ((float) (twoPi * (double) turns + 0.5 * pi)); }

// Adds amount * (table value - ideal step) (withStep) or amount * table value at event time t
// into the 16-slot ring whose slot i lies at ring[(i & 15) * stride], starting at slot ringIndex.
inline void addCorrectionInto (float* ring, int stride, int ringIndex, const float* table, int phasesPerTap,
                               int tableSize, float t, float amount, bool withStep) noexcept
{
    // With phasesPerTap 128 and tableSize 2048, t = 0.5 gives position 64 and fraction 0. The taps
    // then read table[64], table[192] and so on up to table[1984], sixteen in all, one per ring
    // slot.
    const float position = (float) phasesPerTap * clampFinite (t, 0.0f, 1.0f);
    const int j0 = (int) position;
    const float fraction = position - (float) j0;
    int slot = ringIndex;
    for (int i = 0, j = j0; j < tableSize; ++i, j += phasesPerTap)
    {
        // Linear interpolation between two neighbouring phases of the same tap.
        float v = table[j] + (table[j + 1] - table[j]) * fraction;
        // The naive signal already carries the jump itself, so from tap 8 on only the difference
        // from the ideal unit step is added.
        if (withStep && i >= 8)
            v -= 1.0f;
        ring[(slot & 15) * stride] += amount * v;
        ++slot;
    }
}

template <typename Osc>
void runSaw (Osc& o, float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool own = o.phase >= 1.0f;
        const float ownTime = own ? (o.phase - 1.0f) / inc : -1.0f;
        // The reset goes first when it is the only event or happened no later than the wrap (ties
        // go to the reset). Either way the loop checks again, because the phase after a reset can
        // pass 1 within the same sample.
        if (resetPending && (! own || e >= ownTime))
        {
            // p0 is the phase at the reset moment. For example, phase 0.6, inc 0.1 and e 0.4 give
            // p0 = 0.56, a jump of startOffset - 0.56 and a new phase of startOffset + 0.04.
            const float p0 = o.phase - inc * e;
            o.addCorrection (o.stepTable, e, o.startOffset - p0, true);
            o.phase = o.startOffset + inc * e;
            resetPending = false;
        }
        else if (own)
        {
            while (o.phase >= 1.0f)
                o.phase -= 1.0f;
            // The time is taken after the wrap: the part of the phase past 1, divided by inc.
            o.addCorrection (o.stepTable, o.phase / inc, -1.0f, true);
            o.wrapped = true;
        }
        else
            break;
    }
}

template <typename Osc>
void runTriangle (Osc& o, float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool top = o.phase >= 0.5f && o.triangleDirection > 0.0f;
        // The bottom corner is tested only when the top is not pending, since within a cycle the
        // top at 0.5 always comes first.
        const bool end = ! top && o.phase >= 1.0f;
        const float ownTime = top ? (o.phase - 0.5f) / inc : (end ? (o.phase - 1.0f) / inc : -1.0f);

        // The own corner goes first when there is no reset, or when it happened at or before the
        // reset (ownTime >= e). Unlike in runSaw, a tie goes to the corner.
        if ((top || end) && (! resetPending || ownTime >= e))
        {
            if (top)
            {
                o.triangleDirection = -1.0f;
                // The ramp amount is scaled by inc: negative for the turn from rising to falling,
                // positive for the turn back at the cycle end.
                o.addCorrection (o.rampTable, ownTime, -inc, false);
            }
            else
            {
                o.phase -= 1.0f;
                o.triangleDirection = 1.0f;
                o.addCorrection (o.rampTable, o.phase / inc, inc, false);
                o.wrapped = true;
            }
        }
        else if (resetPending)
        {
            const float p0 = o.phase - inc * e;
            // Example: rising with p0 = 0.3 and startOffset 0 gives newValue 0, oldValue 0.3, a
            // step of -0.3 and no ramp correction. With startOffset 0.75 the triangle restarts
            // falling at value 0.25, and the ramp correction is added as well.
            const float newDirection = o.startOffset <= 0.5f ? 1.0f : -1.0f;
            if (newDirection != o.triangleDirection)
                o.addCorrection (o.rampTable, e, inc * newDirection, false);
            const float newValue = o.startOffset <= 0.5f ? o.startOffset : 1.0f - o.startOffset;
            const float oldValue = o.triangleDirection > 0.0f ? p0 : 1.0f - p0;
            o.addCorrection (o.stepTable, e, newValue - oldValue, true);
            o.triangleDirection = newDirection;
            o.phase = o.startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

template <typename Osc>
void runSine (Osc& o, float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool own = o.phase >= 1.0f;
        const float ownTime = own ? (o.phase - 1.0f) / inc : -1.0f;
        if (own && (! resetPending || ownTime >= e))
        {
            // The sine is continuous at its own cycle end, so a wrap needs no correction; the
            // direction flag restarts as rising for markSyncedSineHalf.
            while (o.phase >= 1.0f)
                o.phase -= 1.0f;
            o.triangleDirection = 1.0f;
            o.wrapped = true;
        }
        else if (resetPending)
        {
            const float p0 = o.phase - inc * e;
            const float s0 = sineOfTurns (p0), s1 = sineOfTurns (o.startOffset);
            const float c0 = cosineOfTurns (p0), c1 = cosineOfTurns (o.startOffset);
            const double dInc = (double) inc;
            // The reset is matched in value, slope and curvature. Per sample, the slope of
            // sin(2π·phase) is proportional to inc times the cosine, and the curvature to inc
            // squared times minus the sine; this gives the c1 - c0 and s0 - s1 factors.
            o.addCorrection (o.stepTable, e, s1 - s0, true);
            o.addCorrection (o.rampTable, e, (float) (dInc * pi * (double) (c1 - c0)), false);
            o.addCorrection (o.curvatureTable, e, (float) ((double) (s0 - s1) * dInc * dInc * 0.15707963267948966), false);
            o.phase = o.startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

template <typename Osc>
void runPulse (Osc& o, float inc, float width, bool synced, float e) noexcept
{
    // Synced, the new width applies at once; free-running, it is only taken at the cycle end
    // below.
    bool resetPending = synced;
    if (synced)
        o.pulseWidth = width;

    for (;;)
    {
        const bool crossing = o.pulseHighDone == 0 && o.phase >= o.pulseWidth;
        const bool end = o.phase >= 1.0f;
        const float crossingTime = (o.phase - o.pulseWidth) / inc;
        const float endTime = (o.phase - 1.0f) / inc;
        // When both the width and the cycle end were passed in this sample, the rising edge goes
        // first only if its time is larger. On a tie the cycle end wins.
        const bool crossingFirst = crossing && (! end || crossingTime > endTime);
        const bool own = crossingFirst || end;
        const float ownTime = crossingFirst ? crossingTime : endTime;

        if (own && (! resetPending || ownTime >= e))
        {
            if (crossingFirst)
            {
                // Amounts are negated because finishPulse subtracts the correction, so -1 here
                // yields the rise of +1 from -0.5 to +0.5.
                if (o.pulseLevel < 0.0f)
                    o.addCorrection (o.stepTable, crossingTime, -1.0f, true);
                o.pulseLevel = 1.0f;
                o.pulseHighDone = 1;
            }
            else
            {
                const float before = o.phase;
                while (o.phase >= 1.0f)
                    o.phase -= 1.0f;
                if (o.pulseLevel > 0.0f)
                {
                    o.addCorrection (o.stepTable, (before - 1.0f) / inc, 1.0f, true);
                    o.pulseLevel = -1.0f;
                }
                o.wrapped = true;
                o.pulseHighDone = 0;
                // The width is latched here, at the start of the new cycle.
                o.pulseWidth = width;
            }
        }
        else if (resetPending)
        {
            if (o.pulseLevel > 0.0f)
            {
                o.addCorrection (o.stepTable, e, 1.0f, true);
                o.pulseLevel = -1.0f;
            }
            // When the restart point lies beyond the width, the rising edge of this cycle is
            // marked as already passed.
            o.pulseHighDone = o.pulseWidth < o.startOffset ? 1 : 0;
            o.phase = o.startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

// After a synced sine call: a cycle restarted in its second half turns the direction flag down.
template <typename Osc>
void markSyncedSineHalf (Osc& o) noexcept
{
    if (o.phase >= 0.5f)
        o.triangleDirection = -1.0f;
}
} // namespace blepevents
