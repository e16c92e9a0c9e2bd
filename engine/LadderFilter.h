#pragma once

#include "engine/DspHelpers.h"

class HalfBandDecimator;

// The voice's low-pass: a four-stage ladder with per-stage saturation, solved without delay in its
// resonance loop, run at four times the host rate on four lanes (0 left, 1 right; 2 and 3 carried
// with input 0). Two slow sinusoidal jitters (0.1 % and 0.2 %) move the cutoff; their rates follow
// the cutoff and are redrawn at random after every cycle. Audio thread only; nothing allocates.
//
// Per host sample the voice calls process() with the two twice-rate samples of each lane (already
// driven), the cutoff control c (440 * 2^((111 c - 48) / 12) Hz, at most 0.75 x the host rate),
// the resonance r (0..1.256) and the slope (1 "12 dB", anything else "24 dB"); it returns one
// host-rate sample per lane through the decimator. setup() and tick() are the same steps one by one.
class LadderFilter
{
public:
    static constexpr int lanes = 4;

    LadderFilter() noexcept;

    // New host rate: zeroes the stage states and previous inputs; jitter phases and rates stay.
    // A rate of 0 or less is ignored.
    void setSampleRate (float rate) noexcept;

    // Zeroes the stage states and previous inputs.
    void clear() noexcept;

    // Once per host sample: cutoff with jitter, integrator gain, resonance gain, input gain.
    void setup (float cutoffControl, float resonance, int slopeValue) noexcept;

    // One four-times-rate sub-sample on all lanes.
    void tick (const float (&input)[lanes], float (&output)[lanes]) noexcept;

    // The whole voice filter path for one host sample: zero-stuffed four-times input
    // (a, 0, b, 0) per lane, set-up, four ticks, then both decimation stages.
    void process (HalfBandDecimator& decimator, float leftA, float leftB, float rightA, float rightB,
                  float cutoffControl, float resonance, int slopeValue, float& outLeft, float& outRight) noexcept;

    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float jitterRate1 = 1.0f;
    float jitterRate2 = 1.0f;
    NoiseGenerator noise;
    float jitterPhase1 = 0.0f;
    float jitterPhase2 = 0.1f;
    float oversampling = 4.0f;
    float maximumCutoff = 0.75f * 44100.0f / 4.0f;
    float cutoff = 0.0f;
    float previousInput[lanes] {};
    float s1[lanes] {}, s2[lanes] {}, s3[lanes] {}, s4[lanes] {};
    float g = 0.0f;
    float k = 0.0f;
    float inputGain = 1.0f;
    int slope = 0;
};
