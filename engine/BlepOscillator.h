#pragma once

#include "engine/BlepTables.h"

// A phase-accumulator oscillator whose naive sine, triangle, saw or pulse is made alias-free by
// band-limited corrections placed at the exact sub-sample time of every jump in value, slope or
// curvature. The naive waveform is delayed by 7 samples (latency line) so that 16-tap corrections
// can be written around each event (correction ring). Every waveform has a hard-sync variant that
// restarts the cycle when a master oscillator wraps.
//
// Increments are cycles per sample; values outside (0, 1) (including 0, NaN and inf) are clamped
// so that no table index or loop depends on them. Output range is nominally -0.5..+0.5.
// Audio thread only; nothing allocates.
class BlepOscillator
{
public:
    explicit BlepOscillator (const BlepTables* sharedTables);

    // Stores the rate, zeroes the latency line and re-reads the table views.
    void setSampleRate (float rate);

    // Free-running waveforms.
    float processSine (float increment);
    float processTriangle (float increment);
    float processSaw (float increment);
    float processPulse (float increment, float width);

    // Hard-synced waveforms: call only in a sample in which the master's `wrapped` is set, with the
    // master's `phase` (its overshoot past 1) and `lastIncrement`.
    float processSineSync (float increment, float masterPhase, float masterIncrement);
    float processTriangleSync (float increment, float masterPhase, float masterIncrement);
    float processSawSync (float increment, float masterPhase, float masterIncrement);
    float processPulseSync (float increment, float width, float masterPhase, float masterIncrement);

    // Sets the phase (reduced by whole cycles while above 1) and derives the triangle direction
    // and the pulse state
    // from it, as at construction.
    void setPhase (float newPhase) noexcept;
    // Sets the phase (reduced as above) and nothing else: re-phasing a partner oscillator.
    void setPhaseOnly (float newPhase) noexcept;
    // Sets the phase (reduced as above) and the naive pulse level (+1 or -1) together; a phase
    // of 1 with level -1 makes the next call start a new cycle (key trigger).
    void setPhaseAndPulseLevel (float newPhase, float level) noexcept;

    // Zeroes the correction ring and the latency line and resets the line position; keeps the phase.
    void clearCorrections() noexcept;

    // Early-value access: the latency-line entry and the ring slot `offset` places ahead of the
    // current positions.
    float getLineValue (int offset) const noexcept { return line[(linePosition + offset) & 7]; }
    float getRingValue (int offset) const noexcept { return ring[(ringIndex + offset) & 15]; }

    static constexpr int latency = 7;
    // Largest increment an oscillator runs at (cycles per sample).
    static constexpr float maxIncrement = 0.9999f;

    int tableSize = 2048;
    int phasesPerTap = 128;
    const float* stepTable = nullptr;
    const float* rampTable = nullptr;
    const float* curvatureTable = nullptr;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float ring[16] {};
    float phase = 0.0f;
    int ringIndex = 0;
    float pulseLevel = -1.0f;
    float triangleDirection = 1.0f;
    bool wrapped = false;
    float startOffset = 0.0f;
    float lastIncrement = 0.0f;
    int pulseHighDone = 0;
    float pulseWidth = 0.5f;
    const BlepTables* tables = nullptr;
    float line[8] {};
    int linePosition = 0;

    // A phase as setPhase stores it: 0 for negative or non-finite values, whole cycles removed
    // while above 1 (exactly 1 stays).
    static float reducePhase (float p) noexcept;
    // The increment as the oscillator uses it: held to [0, 0.9999], NaN giving 0.
    static float sanitizeIncrement (float increment) noexcept;
    // Sub-sample time of a master reset: masterPhase / masterIncrement held to [0, 1].
    static float resetTime (float masterPhase, float masterIncrement) noexcept;

    // Adds amount * (table value - ideal step) (withStep) or amount * table value at event time t.
    void addCorrection (const float* table, float t, float amount, bool withStep) noexcept;

private:

    float begin (float increment) noexcept;
    void pushNaive (float naive, float& delayed, float& correction) noexcept;

    void runSaw (float inc, bool resetPending, float e) noexcept;
    void runTriangle (float inc, bool resetPending, float e) noexcept;
    void runSine (float inc, bool resetPending, float e) noexcept;
    void runPulse (float inc, float width, bool synced, float e) noexcept;

    float finishSaw() noexcept;
    float finishTriangle() noexcept;
    float finishSine() noexcept;
    float finishPulse() noexcept;
};
