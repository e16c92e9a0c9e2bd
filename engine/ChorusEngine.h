#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <vector>

#include "engine/DspHelpers.h"

class Params;

// One modulated short delay line of the chorus: a triangle modulator sweeps the delay between
// 0.7 and 4.9 ms, a first-order interpolator reads the fractional position and a fixed one-pole
// low-pass smooths the output. Audio thread only.
class ChorusDelayLine
{
public:
    // Sizes the buffer for the rate (2 x floor(7 ms) samples, at least 4; a rate of 0 or less
    // counts as 44100 Hz) and restarts the line: zeroed buffer, write position on the last slot,
    // interpolation and output states 0, modulator at startPosition moving upward.
    // Storage for rates up to maxPreparedRate is reserved at the first call, so later rate
    // changes within that range allocate nothing.
    void setSampleRate (float rate, float modulationHz, float startPosition);
    static constexpr float maxPreparedRate = 192000.0f;

    // Returns the line's output and stores the input.
    float process (float x) noexcept;

    // Zeroes the interpolation and output-filter states; the buffer keeps its contents.
    void resetStates() noexcept;

    std::vector<float> buffer;
    int length = 0;
    int writePosition = 0;
    float modulationRate = 0.5f;
    float lastOutput = 0.0f;
    float sampleRate = 44100.0f;
    float baseDelay = 7.0f;
    float delaySamples = 0.0f;
    float fraction = 0.0f;
    int readPosition = 0;
    int previousReadPosition = 0;
    float lowPassState = 0.0f;
    float interpolationState = 0.0f;
    float modulatorPosition = 0.0f;
    float modulatorStep = 0.0f;
    float modulatorDirection = 1.0f;
};

// The master stereo chorus: two units in series (I at 0.5 Hz, II at 0.83 Hz), each a pair of
// modulated delay lines with opposite-phase modulators and DC blockers; switching a unit fades it
// in or out over 1000 samples, and a unit that is off and faded out costs nothing.
//
// Construction registers the engine as listener of "chorusOne" and then "chorusTwo" in the
// parameter tree of `params`, applies their current values and sets the rate to 44100 Hz; the
// destructor removes it from every parameter.
//
// Operations for the processor:
//  - setSampleRate (rate): rebuilds the four lines for the rate (allocates; audio thread at a
//    rate change), resets the mix smoother for the rate (its value restarts at 0) and sets the
//    DC-blocker term to 441 / rate. A rate of 0 or less counts as 44100 Hz.
//  - reset(): prepareToPlay; zeroes the DC blockers and the lines' interpolation and output-filter
//    states; the delay buffers keep their contents.
//  - process (left, right): once per sample, in place, after the engine's master mix.
class ChorusEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ChorusEngine (Params& params);
    ~ChorusEngine() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void setSampleRate (float rate);
    void reset() noexcept;
    void process (float& left, float& right) noexcept;

    struct DcBlocker
    {
        float previousInput = 0.0f;
        float output = 0.0f;
        float outputCopy = 0.0f;
        float offset = 1.0e-7f;
    };

    // Fade state of one unit. `on`, `direction` and `active` are written by the listener on any
    // thread; `position` only by the audio thread.
    struct Unit
    {
        float fadeStep = 0.001f;
        std::atomic<bool> active { false };
        std::atomic<bool> on { false };
        std::atomic<float> direction { 1.0f };
        float position = 0.0f;
    };

    static constexpr int numLines = 4; // unit I left, unit I right, unit II left, unit II right

    ChorusDelayLine lines[numLines];
    DcBlocker dcBlockers[numLines];
    Unit units[2];
    ParamSmoother mixSmoother { 2000.0f };
    float mixTarget = 0.5f;
    float dcBlockerTerm = 0.01f;
    Params* params = nullptr;

private:
    void switchUnit (Unit& unit, bool shouldBeOn) noexcept;
    void processUnit (int unitIndex, float mix, float& left, float& right) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusEngine)
};
