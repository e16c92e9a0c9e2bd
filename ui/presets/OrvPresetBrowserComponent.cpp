#include "ui/presets/OrvPresetBrowserComponent.h"

OrvPresetBrowserComponent::OrvPresetBrowserComponent (IOrvLoadPresetLoader& l, juce::Component* panel,
                                                      const juce::String& folder, const juce::String& ext)
    : loader (l), frontPanel (panel), presetFolder (folder), extension (ext)
{
    juce::ignoreUnused (loader, frontPanel);
}

void OrvPresetBrowserComponent::rescanPresets() {}
