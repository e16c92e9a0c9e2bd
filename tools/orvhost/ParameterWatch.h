#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>
#include <mutex>

// Counts what a hosted instance reports to its host per parameter index: value changes and the
// begin and end of change gestures. The adapters may report from any thread.
class ParameterWatch : private juce::AudioProcessorListener
{
public:
    struct Counts
    {
        int changes = 0;
        int gesturesBegun = 0;
        int gesturesEnded = 0;
    };

    explicit ParameterWatch (juce::AudioProcessor& processor);
    ~ParameterWatch() override;

    std::map<int, Counts> getCounts() const;
    // True while a gesture has begun and not yet ended.
    bool hasOpenGesture() const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::map<int, Counts> counts;
};
