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
    // The per-voice set-up arrays run to a whole number of eight-lane vectors; the voices past
    // maxVoices are never active and only keep finite values for the lanes that compute them.
    static constexpr int setUpVoices = 16;

    // Per voice.
    alignas (32) float sampleRate[setUpVoices];
    alignas (32) float inverseSampleRate[setUpVoices];
    alignas (32) float jitterRate1[setUpVoices];
    alignas (32) float jitterRate2[setUpVoices];
    alignas (32) float jitterPhase1[setUpVoices];
    alignas (32) float jitterPhase2[setUpVoices];
    alignas (32) float oversampling[setUpVoices];
    alignas (32) float maximumCutoff[setUpVoices];
    alignas (32) float cutoff[setUpVoices];
    alignas (32) float g[setUpVoices];
    alignas (32) float k[setUpVoices];
    alignas (32) float inputGain[setUpVoices];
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

    // Bit v clear: voice v's two channels hold the same bits in every per-lane array above, so
    // that with the same input they compute the same and one lane can run both. Set by the
    // kernels when a voice's channels get different inputs, and by whoever writes the lanes
    // otherwise unless they checked (VoiceFilterBatch::loadVoice, clearVoice).
    uint32_t channelsMayDiffer = ~0u;
};
