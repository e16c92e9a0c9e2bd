#pragma once

#include <cstdint>

// The lane-wise state of VoiceFilterBatch, which its vector kernels (VoiceFilterKernel.h) advance.
//
// Per-voice arrays are padded to 16 voices so that an eight-lane set-up group may read voices 12
// to 15 (never active, kept at harmless values). Per-lane arrays hold (voice, channel) pairs:
// lane 2v is voice v's left channel, lane 2v + 1 its right channel.
struct VoiceFilterLanes
{
    static constexpr int maxVoices = 12;
    static constexpr int paddedVoices = 16;
    static constexpr int lanes = 2 * maxVoices;

    // Per voice.
    alignas (32) float sampleRate[paddedVoices];
    alignas (32) float inverseSampleRate[paddedVoices];
    alignas (32) float jitterRate1[paddedVoices];
    alignas (32) float jitterRate2[paddedVoices];
    alignas (32) float jitterPhase1[paddedVoices];
    alignas (32) float jitterPhase2[paddedVoices];
    alignas (32) float oversampling[paddedVoices];
    alignas (32) float maximumCutoff[paddedVoices];
    alignas (32) float cutoff[paddedVoices];
    alignas (32) float g[paddedVoices];
    alignas (32) float k[paddedVoices];
    alignas (32) float inputGain[paddedVoices];
    int slope[paddedVoices];
    // The ladder's jitter noise, field by field (a NoiseGenerator member would draw from the
    // engine's random source when constructed).
    struct NoiseFields
    {
        int32_t seed = 0;
        float lowState = 0.0f, holdPhase = 0.0f, heldValue = 0.0f, sampleRate = 44100.0f;
    };
    NoiseFields noise[paddedVoices];
    alignas (32) float highPassSampleRate[paddedVoices];
    alignas (32) float highPassCutoff[paddedVoices];
    alignas (32) float highPassG[paddedVoices];

    // Per lane (voice, channel).
    alignas (32) float previousInput[lanes];
    alignas (32) float s1[lanes], s2[lanes], s3[lanes], s4[lanes];
    alignas (32) float firstCoefficient[4][lanes], firstInput[4][lanes], firstOutput[4][lanes];
    alignas (32) float secondCoefficient[2][lanes], secondInput[2][lanes], secondOutput[2][lanes];
    alignas (32) float highPassState[lanes];
};
