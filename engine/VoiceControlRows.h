#pragma once

#include <cstdint>

#include "engine/CpuFeatures.h"

// The control state of a layer's twelve voices in rows, one entry per voice: the glide, the
// three smoothers (per-note bend, cutoff, level), the note's values and the control values of
// the current sample. The voices keep this state here and nowhere else (a voice built on its own
// gets rows of its own), so the layer computes the control values of all its voices at once on
// vectors (VoiceControlBatch.h) while note starts, MPE messages and rate changes write the same
// entries the render reads. Audio thread only; nothing allocates after construction.
struct VoiceControlRows
{
    static constexpr int maxVoices = 12;
    static constexpr int rows = 16;   // whole eight-lane vectors

    // The kernel's instruction set: AVX2 if preferred and the processor has it, else SSE2.
    explicit VoiceControlRows (orvcpu::SimdPath preferred = orvcpu::SimdPath::avx2) noexcept
        : path (orvcpu::choosePath (preferred))
    {
    }

    orvcpu::SimdPath path;

    // The voice's state.
    alignas (32) float targetPitch[rows] {};     // note pitch without the layer's offsets
    alignas (32) float glidePosition[rows] {};   // current pitch, octave and tuning offsets included
    alignas (32) float glideStep[rows] {};       // semitones per sample
    alignas (32) float bendState[rows] {}, bendG[rows] {}, bendCoefficient[rows] {};
    alignas (32) float cutoffState[rows] {}, cutoffG[rows] {}, cutoffCoefficient[rows] {};
    alignas (32) float levelState[rows] {}, levelG[rows] {}, levelCoefficient[rows] {}, levelBase[rows] {};
    // The note's values: curved velocity, MPE pressure and timbre (0..1), bends in semitones.
    alignas (32) float velocity[rows] {}, pressure[rows] {}, timbre[rows] {};
    alignas (32) float masterBend[rows] {}, noteBend[rows] {};

    // Inputs of the current sample, written by the voices before the batch runs.
    alignas (32) float env1Slow[rows] {}, env2Slow[rows] {}, env2Fast[rows] {};
    alignas (32) float vco1Detune[rows] {}, vco2Detune[rows] {}, cutoffOffset[rows] {};
    alignas (32) float firstSample[rows] {};     // 1: the level smoother starts at its target

    // The sample's control values (batched path).
    alignas (32) float pitch[rows] {}, vco1Offset[rows] {}, vco2Offset[rows] {};
    alignas (32) float crossMod[rows] {}, pulseWidth[rows] {};
    alignas (32) float cutoffControl[rows] {}, gain[rows] {};
};
