#pragma once

#include "engine/DspHelpers.h"

// Closed-form design of a polyphase IIR half-band filter (two branches of first-order allpass
// sections, order 2n + 1, transition band about 0.01 of the input rate): fills n coefficients,
// strictly increasing in (0, 1).
void designHalfBandCoefficients (double* coefficients, int n);

// Halves the rate twice for the voice filter path, per channel (0 left, 1 right): a first stage
// with four coefficients (four-times to twice the host rate) and a second with two (twice to host
// rate). A stage takes a pair (x0 earlier, x1 later): branch A feeds x1 through the even-numbered
// sections, branch B x0 through the odd-numbered ones; the output is (A + B) / 2.
class HalfBandDecimator
{
public:
    HalfBandDecimator() noexcept;

    float processFirstStage (int channel, float x0, float x1) noexcept;
    float processSecondStage (int channel, float x0, float x1) noexcept;

    // Four four-times-rate samples (oldest first) to one host-rate sample: the first stage on
    // (o0, o1), then on (o2, o3), then the second stage on the two results, in that order.
    float decimate (int channel, float o0, float o1, float o2, float o3) noexcept
    {
        const float p0 = processFirstStage (channel, o0, o1);
        const float p1 = processFirstStage (channel, o2, o3);
        return processSecondStage (channel, p0, p1);
    }

    // Zeroes the memories; keeps the coefficients.
    void clear() noexcept;

    double firstStageDesign[4] {};
    double secondStageDesign[2] {};

private:
    // The batched voice filter path copies the section memories in and out.
    friend class VoiceFilterBatch;

    struct Section
    {
        float coefficient = 0.0f;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;

        float process (float x) noexcept
        {
            const float y = flushDenormal ((x - previousOutput) * coefficient + previousInput);
            previousInput = x;
            previousOutput = y;
            return y;
        }
    };

    struct Channel
    {
        Section first[4];
        Section second[2];
    };

    Channel channels[2];
};
