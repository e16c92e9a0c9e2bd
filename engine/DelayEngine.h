#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <vector>

#include "engine/DspHelpers.h"

class Params;

// One channel of the delay: a buffer of up to four seconds with a smoothed, non-interpolated read
// position and a feedback loop through a two-stage low-pass, a one-pole high-pass and a soft
// clipper. The line object lives as long as its engine; a rate change only resizes its buffer.
// The listener-written settings are atomics, read by the audio thread at its next sample.
class DelayLine
{
public:
    // Empty until setSampleRate (the engine calls it before any processing).
    // Sizes the buffer (floor(4 x rate + 1) samples; a rate of 0 or less counts as 41000 Hz) and
    // restarts the line as a new one: zeroed buffer and filters, smoother at 0, settings at their
    // construction values (the engine re-applies the parameters). Storage for rates up to
    // maxPreparedRate is reserved at the first call, so later rate changes within that range
    // (made on the audio thread) allocate nothing.
    void setSampleRate (float rate);
    static constexpr float maxPreparedRate = 192000.0f;

    // Zeroes the buffer and the filter states and puts the write position on the last slot;
    // coefficients, settings and the time smoother are kept.
    void clear() noexcept;

    // Returns the delayed sample and stores the processed feedback sample.
    float process (float x) noexcept;

    void setLowCut (float v) noexcept;
    void setHighCut (float v) noexcept;

    std::vector<float> buffer;
    int length = 0;
    int writePosition = 0;
    ParamSmoother timeSmoother { 2000.0f };
    float lowPassY1 = 0.0f, lowPassY2 = 0.0f;
    std::atomic<float> lowPassGain { 0.0f };
    std::atomic<float> rateFactor { 1.0f }; // min(1, 44100 / rate), shared by both loop filters
    float highPassPreviousInput = 0.0f, highPassOutput = 0.0f;
    std::atomic<float> highPassPole { 1.0f };
    std::atomic<float> timeTarget { 1.0f }; // fraction of the buffer, 0.01..1
    std::atomic<float> feedback { 0.5f };   // 0..2
    float sampleRate = 41000.0f;
};

// The master stereo delay: free or tempo-synced time, stereo spread shortening one side, filters
// and a soft clipper in the feedback loop, dry/wet law. Listens to "delayDryWet", "delayTime",
// "delaySync", "delaySpread", "delayLowCut", "delayHighCut" and "delayFeedback".
//
// Construction builds the lines for 22100 Hz, registers the listeners in that order, applies the
// current values and requests a clear; the processor then calls setSampleRate with its rate. The
// destructor removes the engine from every parameter.
//
// Operations for the processor:
//  - setSampleRate (rate): rebuilds both lines' buffers for the rate (allocates; audio thread at a
//    rate change) and re-applies every parameter.
//  - clear(): prepareToPlay; empties both lines at once (as a clear request does).
//  - setTempo (bpm): a stopped-transport tempo change; stores a changed tempo and, for
//    1 < tempo < 1000, recomputes the time from the current "delayTime" value.
//  - process (left, right): once per sample, in place, after the chorus.
//  - getSyncedDelayTime (value): the synced note label and value for a "delayTime" value, from
//    the table the parameter's value text reads too (params/DelayTimes.h).
class DelayEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit DelayEngine (Params& params);
    ~DelayEngine() override;

    void setSampleRate (float rate);
    void updateAllParameters();
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateDelayTime (float v);
    void setTempo (float bpm);
    void clear() noexcept;
    void process (float& left, float& right) noexcept;

    // Row floor(20 x value + 0.5) of the sync table: returns its label and replaces value by the
    // row's value (60 x note length in whole notes). Rows outside 0..20 give an empty label and
    // leave value unchanged.
    static juce::String getSyncedDelayTime (float& value);

    // The free time as a fraction of the four-second buffer: 0.01 at 0 to 1 at 1.
    static float freeTimeFraction (float v) noexcept;

    DelayLine leftLine, rightLine;
    std::atomic<float> timeValue { 0.0f };
    std::atomic<float> dryGain { 1.0f }, wetGain { 0.0f };
    std::atomic<float> tempo { 120.0f };
    std::atomic<bool> sync { false };
    std::atomic<float> leftSpread { 1.0f }, rightSpread { 1.0f };
    Params* params = nullptr;
    std::atomic<bool> clearRequest { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayEngine)
};
