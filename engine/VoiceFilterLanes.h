#pragma once

#include <cstdint>

#include "engine/DspHelpers.h"

// The lane-wise state of VoiceFilterBatch, which its vector kernels (VoiceFilterKernel.h) advance.
// Per-lane arrays hold (voice, channel) pairs: lane 2v is voice v's left channel, lane 2v + 1 its
// right channel. Aligned for eight-lane vectors.
struct VoiceFilterLanes
{
    static constexpr int maxVoices = 12;
    static constexpr int lanes = 2 * maxVoices;

    // Per voice.
    alignas (32) float sampleRate[maxVoices];
    alignas (32) float inverseSampleRate[maxVoices];
    alignas (32) float jitterRate1[maxVoices];
    alignas (32) float jitterRate2[maxVoices];
    alignas (32) float jitterPhase1[maxVoices];
    alignas (32) float jitterPhase2[maxVoices];
    alignas (32) float oversampling[maxVoices];
    alignas (32) float maximumCutoff[maxVoices];
    alignas (32) float cutoff[maxVoices];
    alignas (32) float g[maxVoices];
    alignas (32) float k[maxVoices];
    alignas (32) float inputGain[maxVoices];
    int slope[maxVoices];
    // The ladder's jitter noise.
    NoiseSlot noise[maxVoices];
    alignas (32) float highPassSampleRate[maxVoices];
    alignas (32) float highPassCutoff[maxVoices];
    alignas (32) float highPassG[maxVoices];

    // Per lane (voice, channel).
    alignas (32) float previousInput[lanes];
    alignas (32) float s1[lanes], s2[lanes], s3[lanes], s4[lanes];
    alignas (32) float firstCoefficient[4][lanes], firstInput[4][lanes], firstOutput[4][lanes];
    alignas (32) float secondCoefficient[2][lanes], secondInput[2][lanes], secondOutput[2][lanes];
    alignas (32) float highPassState[lanes];
};
