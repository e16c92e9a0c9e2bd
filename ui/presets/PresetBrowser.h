#pragma once

#include <juce_core/juce_core.h>

class OrvCore;

// Loads one preset file for the preset browser.
class IOrvLoadPresetLoader
{
public:
    virtual void loadPreset (const juce::String& path) = 0;
    virtual ~IOrvLoadPresetLoader() = default;
};

// The front panel's loader: reads the file and hands it to the processor, as a whole preset or,
// with currentLayerOnly set, for the layer shown only. Message thread only.
class PresetBrowser : public IOrvLoadPresetLoader
{
public:
    explicit PresetBrowser (OrvCore& processor) : core (processor) {}

    void loadPreset (const juce::String& path) override;

    bool currentLayerOnly = false;

private:
    OrvCore& core;
};
