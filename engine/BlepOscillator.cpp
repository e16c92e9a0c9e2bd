/*
 * Runs one band-limited oscillator in saw, triangle, sine or pulse shape. Each process call does
 * three things: begin sanitizes the increment and moves the phase on; a run function applies the
 * wraps, edges, corners and any master reset of that sample, adding their corrections into a
 * 16-slot ring; a finish function pushes the naive value through a short delay line and adds the
 * ring slot that is due. The sync variants turn the master's phase and increment into a reset time
 * within the sample. The correction tables come from the shared BlepTables and are fetched in
 * setSampleRate.
 */
#include "engine/BlepOscillator.h"

#include <cmath>

#include "engine/BlepEvents.h"
#include "engine/DspHelpers.h"


BlepOscillator::BlepOscillator (const BlepTables* sharedTables) : tables (sharedTables)
{
    // These are set before setSampleRate and setPhase, because setPhase compares the phase with
    // pulseWidth.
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
    // A rate of zero gives an inverse of 0 instead of a division by zero.
    inverseSampleRate = rate > 0.0f ? 1.0f / rate : 0.0f;
    for (auto& v : line)
        v = 0.0f;
    linePosition = 0;
    // 2048 / 128 = 16 taps per correction, one for each ring slot.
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
        // For example, 2.25 becomes 0.25, while 3.0 would reduce to 0 and is turned back into 1.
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
    // The master has just wrapped, so its phase divided by its increment is the fraction of the
    // sample since the reset. For example, 0.02 / 0.05 = 0.4.
    return clampFinite (masterPhase / masterIncrement, 0.0f, 1.0f);
}

void BlepOscillator::setPhase (float newPhase) noexcept
{
    phase = reducePhase (newPhase);
    // The direction and pulse state are derived from the phase. For example, phase 0.7 with width
    // 0.5 gives falling, high, and the rising edge done.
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
    // The direction flag and the pulse state are left as they are.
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
    blepevents::addCorrectionInto (ring, 1, ringIndex, table, phasesPerTap, tableSize, t, amount, withStep);
}

float BlepOscillator::begin (float increment) noexcept
{
    // The phase is moved on before any event is handled, so the run functions detect events as
    // thresholds already passed. wrapped is reported per sample.
    const float inc = sanitizeIncrement (increment);
    wrapped = false;
    lastIncrement = inc;
    phase += inc;
    return inc;
}

void BlepOscillator::pushNaive (float naive, float& delayed, float& correction) noexcept
{
    // Each naive value comes back out seven calls later. That is the same call that reads tap 8 of
    // a correction added this sample, where addCorrectionInto starts subtracting the ideal step.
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
    blepevents::runSaw (*this, inc, resetPending, e);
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
    blepevents::runTriangle (*this, inc, resetPending, e);
}

float BlepOscillator::finishTriangle() noexcept
{
    float delayed, correction;
    pushNaive (triangleDirection > 0.0f ? phase : 1.0f - phase, delayed, correction);
    // The folded value runs from 0 to 0.5 and is mapped to -0.5..0.5, like the saw.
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
    blepevents::runSine (*this, inc, resetPending, e);
}

float BlepOscillator::finishSine() noexcept
{
    float delayed, correction;
    pushNaive (blepevents::sineOfTurns (phase), delayed, correction);
    // Halved to ±0.5 to match the other shapes.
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
    // After a restart, the direction flag shows which half of the cycle the phase is now in.
    blepevents::markSyncedSineHalf (*this);
    return finishSine();
}

//==============================================================================
// Pulse: rising edge at the width, falling edge at the cycle end. Free-running, a new width is
// latched at the cycle start; synced, it applies at once.

void BlepOscillator::runPulse (float inc, float width, bool synced, float e) noexcept
{
    blepevents::runPulse (*this, inc, width, synced, e);
}

float BlepOscillator::finishPulse() noexcept
{
    float delayed, correction;
    pushNaive (pulseLevel * 0.5f, delayed, correction);
    // Subtracted, which matches the negated amounts that runPulse writes.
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
