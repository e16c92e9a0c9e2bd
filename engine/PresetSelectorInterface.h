#pragma once

#include <juce_core/juce_core.h>

// The processor's preset services, used by the engine (preset steps) and the preset browser.
class PresetSelectorInterface
{
public:
    virtual ~PresetSelectorInterface() = default;
    // The preset folder, with a trailing separator.
    virtual juce::String getPresetDirectory() = 0;
    // Full path of the current preset file; empty when none has been loaded.
    virtual juce::String getCurrentPresetPath() = 0;
    virtual void loadPreset (const juce::String& xmlText, const juce::String& path, const juce::String& name,
                             bool currentLayerOnly) = 0;
};
