#pragma once

#include "engine/DspHelpers.h"

// Trapezoidal (topology-preserving) state-variable filter with eleven response types, four lanes
// sharing one set of coefficients. The owner sets sampleRate, cutoff, amount, bandwidth, morph and
// type, then calls updateCoefficients() (not on the per-sample path: it uses tan, sinh, pow, sqrt).
//
// Types: 0 unity, 1 low-pass, 2 high-pass, 3 band-pass (peak gain Q), 4 band-pass (unit peak),
// 5 notch, 6 peaking, 7 low shelf, 8 high shelf, 9 all-pass, 10 low/band/high morph. `amount` is
// the Q for types 0-3 and 10 and the linear gain for 6-8; `bandwidth` is in octaves (types 4-9).
// With amount 0 the filter is degenerate; set a positive amount before running it.
class StateVariableFilter
{
public:
    void updateCoefficients() noexcept;

    // One sample on all four lanes, in place.
    void process (float (&lanes)[4]) noexcept
    {
        for (int i = 0; i < 4; ++i)
            lanes[i] = processLane (i, lanes[i]);
    }

    float processLane (int lane, float x) noexcept
    {
        float& s1 = state1[lane & 3];
        float& s2 = state2[lane & 3];
        const float hp = (x - damping * s1 - g * s1 - s2) * normaliser;
        const float bp = s1 + g * hp;
        s1 = flushDenormal (bp + g * hp);
        const float lp = s2 + g * bp;
        s2 = flushDenormal (lp + g * bp);
        return lowGain * lp + bandGain * bp + highGain * hp;
    }

    void reset() noexcept
    {
        for (int i = 0; i < 4; ++i)
            state1[i] = state2[i] = 0.0f;
    }

    float state1[4] {};
    float state2[4] {};
    float g = 0.0f;
    float damping = 0.0f;
    float normaliser = 0.0f;
    float lowGain = 0.0f, bandGain = 0.0f, highGain = 0.0f;
    float sampleRate = 44100.0f;
    float cutoff = 1000.0f;
    float amount = 0.0f;
    float bandwidth = 12.0f;
    float morph = 0.0f;
    unsigned int type = 1;
};
