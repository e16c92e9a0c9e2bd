#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrvCore;

// The plug-in's editor window.
class OrvComponent : public juce::AudioProcessorEditor
{
public:
    explicit OrvComponent (OrvCore& processor);
    ~OrvComponent() override;

    void paint (juce::Graphics&) override;

private:
    OrvCore& core;
    bool keyboardVisible = false;
    float scale = 0.75f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvComponent)
};
