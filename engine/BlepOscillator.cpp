#include "engine/BlepOscillator.h"

#include <cmath>

#include "engine/DspHelpers.h"

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr float maxIncrement = 0.9999f;

float sineOfTurns (float turns) noexcept { return approxSine ((float) (twoPi * (double) turns)); }
float cosineOfTurns (float turns) noexcept { return approxSine ((float) (twoPi * (double) turns + 0.5 * pi)); }
} // namespace

BlepOscillator::BlepOscillator (const BlepTables* sharedTables) : tables (sharedTables)
{
    phasesPerTap = 128;
    pulseWidth = 0.5f;
    startOffset = 0.0f;
    setSampleRate (44100.0f);
    for (auto& r : ring)
        r = 0.0f;
    ringIndex = 0;
    setPhase (startOffset);
}

void BlepOscillator::setSampleRate (float rate)
{
    sampleRate = rate;
    inverseSampleRate = rate > 0.0f ? 1.0f / rate : 0.0f;
    for (auto& v : line)
        v = 0.0f;
    linePosition = 0;
    tableSize = 2048;
    stepTable = tables->getStepTable();
    rampTable = tables->getRampTable();
    curvatureTable = tables->getCurvatureTable();
}

float BlepOscillator::reducePhase (float p) noexcept
{
    // Minus 1 while above 1: a phase of exactly 1 stays, so the next call starts a new cycle.
    if (! std::isfinite (p) || p < 0.0f)
        return 0.0f;
    if (p > 1.0f)
    {
        p -= std::floor (p);
        if (p == 0.0f)
            p = 1.0f;
    }
    return p;
}

float BlepOscillator::sanitizeIncrement (float increment) noexcept
{
    return clampFinite (increment, 0.0f, maxIncrement);
}

float BlepOscillator::resetTime (float masterPhase, float masterIncrement) noexcept
{
    return clampFinite (masterPhase / masterIncrement, 0.0f, 1.0f);
}

void BlepOscillator::setPhase (float newPhase) noexcept
{
    phase = reducePhase (newPhase);
    triangleDirection = phase >= 0.5f ? -1.0f : 1.0f;
    if (phase >= pulseWidth)
    {
        pulseLevel = 1.0f;
        pulseHighDone = 1;
    }
    else
    {
        pulseLevel = -1.0f;
        pulseHighDone = 0;
    }
}

void BlepOscillator::setPhaseOnly (float newPhase) noexcept
{
    phase = reducePhase (newPhase);
}

void BlepOscillator::setPhaseAndPulseLevel (float newPhase, float level) noexcept
{
    phase = reducePhase (newPhase);
    pulseLevel = level;
}

void BlepOscillator::clearCorrections() noexcept
{
    for (auto& r : ring)
        r = 0.0f;
    for (auto& v : line)
        v = 0.0f;
    linePosition = 0;
}

void BlepOscillator::addCorrection (const float* table, float t, float amount, bool withStep) noexcept
{
    const float position = (float) phasesPerTap * clampFinite (t, 0.0f, 1.0f);
    const int j0 = (int) position;
    const float fraction = position - (float) j0;
    int slot = ringIndex;
    for (int i = 0, j = j0; j < tableSize; ++i, j += phasesPerTap)
    {
        float v = table[j] + (table[j + 1] - table[j]) * fraction;
        if (withStep && i >= 8)
            v -= 1.0f;
        ring[slot & 15] += amount * v;
        ++slot;
    }
}

float BlepOscillator::begin (float increment) noexcept
{
    const float inc = sanitizeIncrement (increment);
    wrapped = false;
    lastIncrement = inc;
    phase += inc;
    return inc;
}

void BlepOscillator::pushNaive (float naive, float& delayed, float& correction) noexcept
{
    line[linePosition] = naive;
    linePosition = (linePosition + 1) & 7;
    delayed = line[linePosition];
    ring[ringIndex] = 0.0f;
    ringIndex = (ringIndex + 1) & 15;
    correction = ring[ringIndex];
}

//==============================================================================
// Saw: a jump of -1 at every cycle end; a master reset jumps to the start offset.

void BlepOscillator::runSaw (float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool own = phase >= 1.0f;
        const float ownTime = own ? (phase - 1.0f) / inc : -1.0f;
        if (resetPending && (! own || e >= ownTime))
        {
            const float p0 = phase - inc * e;
            addCorrection (stepTable, e, startOffset - p0, true);
            phase = startOffset + inc * e;
            resetPending = false;
        }
        else if (own)
        {
            while (phase >= 1.0f)
                phase -= 1.0f;
            addCorrection (stepTable, phase / inc, -1.0f, true);
            wrapped = true;
        }
        else
            break;
    }
}

float BlepOscillator::finishSaw() noexcept
{
    float delayed, correction;
    pushNaive (phase - 0.5f, delayed, correction);
    return delayed + correction;
}

float BlepOscillator::processSaw (float increment)
{
    runSaw (begin (increment), false, 0.0f);
    return finishSaw();
}

float BlepOscillator::processSawSync (float increment, float masterPhase, float masterIncrement)
{
    runSaw (begin (increment), true, resetTime (masterPhase, masterIncrement));
    return finishSaw();
}

//==============================================================================
// Triangle: slope corners at the top (phase 0.5) and the bottom (cycle end).

void BlepOscillator::runTriangle (float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool top = phase >= 0.5f && triangleDirection > 0.0f;
        const bool end = ! top && phase >= 1.0f;
        const float ownTime = top ? (phase - 0.5f) / inc : (end ? (phase - 1.0f) / inc : -1.0f);

        if ((top || end) && (! resetPending || ownTime >= e))
        {
            if (top)
            {
                triangleDirection = -1.0f;
                addCorrection (rampTable, ownTime, -inc, false);
            }
            else
            {
                phase -= 1.0f;
                triangleDirection = 1.0f;
                addCorrection (rampTable, phase / inc, inc, false);
                wrapped = true;
            }
        }
        else if (resetPending)
        {
            const float p0 = phase - inc * e;
            const float newDirection = startOffset <= 0.5f ? 1.0f : -1.0f;
            if (newDirection != triangleDirection)
                addCorrection (rampTable, e, inc * newDirection, false);
            const float newValue = startOffset <= 0.5f ? startOffset : 1.0f - startOffset;
            const float oldValue = triangleDirection > 0.0f ? p0 : 1.0f - p0;
            addCorrection (stepTable, e, newValue - oldValue, true);
            triangleDirection = newDirection;
            phase = startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

float BlepOscillator::finishTriangle() noexcept
{
    float delayed, correction;
    pushNaive (triangleDirection > 0.0f ? phase : 1.0f - phase, delayed, correction);
    return (delayed + correction) * 2.0f - 0.5f;
}

float BlepOscillator::processTriangle (float increment)
{
    runTriangle (begin (increment), false, 0.0f);
    return finishTriangle();
}

float BlepOscillator::processTriangleSync (float increment, float masterPhase, float masterIncrement)
{
    runTriangle (begin (increment), true, resetTime (masterPhase, masterIncrement));
    return finishTriangle();
}

//==============================================================================
// Sine: smooth at its own cycle end; a master reset corrects value, slope and curvature.

void BlepOscillator::runSine (float inc, bool resetPending, float e) noexcept
{
    for (;;)
    {
        const bool own = phase >= 1.0f;
        const float ownTime = own ? (phase - 1.0f) / inc : -1.0f;
        if (own && (! resetPending || ownTime >= e))
        {
            while (phase >= 1.0f)
                phase -= 1.0f;
            triangleDirection = 1.0f;
            wrapped = true;
        }
        else if (resetPending)
        {
            const float p0 = phase - inc * e;
            const float s0 = sineOfTurns (p0), s1 = sineOfTurns (startOffset);
            const float c0 = cosineOfTurns (p0), c1 = cosineOfTurns (startOffset);
            const double dInc = (double) inc;
            addCorrection (stepTable, e, s1 - s0, true);
            addCorrection (rampTable, e, (float) (dInc * pi * (double) (c1 - c0)), false);
            addCorrection (curvatureTable, e, (float) ((double) (s0 - s1) * dInc * dInc * 0.15707963267948966), false);
            phase = startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

float BlepOscillator::finishSine() noexcept
{
    float delayed, correction;
    pushNaive (sineOfTurns (phase), delayed, correction);
    return (delayed + correction) * 0.5f;
}

float BlepOscillator::processSine (float increment)
{
    runSine (begin (increment), false, 0.0f);
    return finishSine();
}

float BlepOscillator::processSineSync (float increment, float masterPhase, float masterIncrement)
{
    runSine (begin (increment), true, resetTime (masterPhase, masterIncrement));
    if (phase >= 0.5f)
        triangleDirection = -1.0f;
    return finishSine();
}

//==============================================================================
// Pulse: rising edge at the width, falling edge at the cycle end. Free-running, a new width is
// latched at the cycle start; synced, it applies at once.

void BlepOscillator::runPulse (float inc, float width, bool synced, float e) noexcept
{
    bool resetPending = synced;
    if (synced)
        pulseWidth = width;

    for (;;)
    {
        const bool crossing = pulseHighDone == 0 && phase >= pulseWidth;
        const bool end = phase >= 1.0f;
        const float crossingTime = (phase - pulseWidth) / inc;
        const float endTime = (phase - 1.0f) / inc;
        const bool crossingFirst = crossing && (! end || crossingTime > endTime);
        const bool own = crossingFirst || end;
        const float ownTime = crossingFirst ? crossingTime : endTime;

        if (own && (! resetPending || ownTime >= e))
        {
            if (crossingFirst)
            {
                if (pulseLevel < 0.0f)
                    addCorrection (stepTable, crossingTime, -1.0f, true);
                pulseLevel = 1.0f;
                pulseHighDone = 1;
            }
            else
            {
                const float before = phase;
                while (phase >= 1.0f)
                    phase -= 1.0f;
                if (pulseLevel > 0.0f)
                {
                    addCorrection (stepTable, (before - 1.0f) / inc, 1.0f, true);
                    pulseLevel = -1.0f;
                }
                wrapped = true;
                pulseHighDone = 0;
                pulseWidth = width;
            }
        }
        else if (resetPending)
        {
            if (pulseLevel > 0.0f)
            {
                addCorrection (stepTable, e, 1.0f, true);
                pulseLevel = -1.0f;
            }
            pulseHighDone = pulseWidth < startOffset ? 1 : 0;
            phase = startOffset + inc * e;
            resetPending = false;
        }
        else
            break;
    }
}

float BlepOscillator::finishPulse() noexcept
{
    float delayed, correction;
    pushNaive (pulseLevel * 0.5f, delayed, correction);
    return delayed - correction;
}

float BlepOscillator::processPulse (float increment, float width)
{
    runPulse (begin (increment), width, false, 0.0f);
    return finishPulse();
}

float BlepOscillator::processPulseSync (float increment, float width, float masterPhase, float masterIncrement)
{
    runPulse (begin (increment), width, true, resetTime (masterPhase, masterIncrement));
    return finishPulse();
}
