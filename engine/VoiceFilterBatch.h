#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/DspHelpers.h"

class LadderFilter;
class HalfBandDecimator;

// The voice filter path of up to twelve voices of a layer, run together on SSE vectors: per host
// sample the ladder's set-up (cutoff with jitter, integrator, resonance and input gains), its four
// four-times-rate ticks, both decimation stages, the drive compensation and the high-pass. Each
// voice's result is bit for bit what its own LadderFilter::process, the multiplication by the
// drive compensation and OnePoleFilter::processLane on lanes 0 and 1 would give (a NaN stays a
// NaN, though which NaN may differ); voices never influence each other, not even through NaN or
// infinite inputs.
//
// The state is held lane-wise, one lane per (voice, channel): vector j carries
// [voice 2j left, voice 2j right, voice 2j+1 left, voice 2j+1 right], so pairs of voices share a
// vector and the per-voice set-up runs on four voices at a time. Vectors with no active voice are
// skipped; inactive voices keep every part of their state.
//
// The ladder's lanes 2 and 3, which only ever carry zeros in the voice path, are not held:
// storeVoice() writes zeros there. Parts of the scalar objects that the path never touches (the
// high-pass's single state and lanes 2 and 3) are left as they are in the target.
// Audio thread only; nothing allocates.
class VoiceFilterBatch
{
public:
    static constexpr int maxVoices = 12;

    struct Inputs
    {
        // Per voice: the two twice-rate samples of each channel, already driven, and the cutoff
        // control.
        float leftA[maxVoices] {}, leftB[maxVoices] {}, rightA[maxVoices] {}, rightB[maxVoices] {};
        float cutoffControl[maxVoices] {};
        // Shared by the layer.
        float resonance = 0.0f;
        int slope = 0;
        float driveCompensation = 1.0f;
        float highPassHz = 8.0f;
    };

    struct Outputs
    {
        // High-passed output per voice; 0 for voices outside the active mask.
        float highLeft[maxVoices] {}, highRight[maxVoices] {};
    };

    // Every voice starts cleared at 44.1 kHz with a zero noise seed; load a voice before it
    // plays. Constructing draws nothing from the engine's random source.
    VoiceFilterBatch() noexcept;

    // Copies a voice's complete path state in or out (voice 0..maxVoices - 1).
    void loadVoice (int voice, const LadderFilter& ladder, const HalfBandDecimator& decimator,
                    const OnePoleFilter& highPass) noexcept;
    void storeVoice (int voice, LadderFilter& ladder, HalfBandDecimator& decimator,
                     OnePoleFilter& highPass) const noexcept;

    // What ladder.clear(), decimator.clear() and highPass.reset() do to the voice's state.
    void clearVoice (int voice) noexcept;

    // One host sample for the voices whose bits are set in activeVoiceMask (bit v = voice v).
    void process (const Inputs& in, uint32_t activeVoiceMask, Outputs& out) noexcept;

private:
    static constexpr int lanes = 2 * maxVoices;

    void setUpGroup (int group, uint32_t groupMask, const Inputs& in) noexcept;
    void updateHighPass (uint32_t activeVoiceMask, float hz) noexcept;
    template <size_t K>
    void processVectors (const int* vectors, const Inputs& in, uint32_t activeVoiceMask, Outputs& out) noexcept;

    // Per voice.
    alignas (16) float sampleRate[maxVoices];
    alignas (16) float inverseSampleRate[maxVoices];
    alignas (16) float jitterRate1[maxVoices];
    alignas (16) float jitterRate2[maxVoices];
    alignas (16) float jitterPhase1[maxVoices];
    alignas (16) float jitterPhase2[maxVoices];
    alignas (16) float oversampling[maxVoices];
    alignas (16) float maximumCutoff[maxVoices];
    alignas (16) float cutoff[maxVoices];
    alignas (16) float g[maxVoices];
    alignas (16) float k[maxVoices];
    alignas (16) float inputGain[maxVoices];
    int slope[maxVoices];
    // The ladder's jitter noise, field by field (a NoiseGenerator member would draw from the
    // engine's random source when constructed).
    struct NoiseFields
    {
        int32_t seed = 0;
        float lowState = 0.0f, holdPhase = 0.0f, heldValue = 0.0f, sampleRate = 44100.0f;
    };
    NoiseFields noise[maxVoices];
    alignas (16) float highPassSampleRate[maxVoices];
    alignas (16) float highPassCutoff[maxVoices];
    alignas (16) float highPassG[maxVoices];

    // Per lane (voice, channel).
    alignas (16) float previousInput[lanes];
    alignas (16) float s1[lanes], s2[lanes], s3[lanes], s4[lanes];
    alignas (16) float firstCoefficient[4][lanes], firstInput[4][lanes], firstOutput[4][lanes];
    alignas (16) float secondCoefficient[2][lanes], secondInput[2][lanes], secondOutput[2][lanes];
    alignas (16) float highPassState[lanes];
};
