#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file (~/.config/Brenwick/ORV-Q-7.xml) and the preset-folder rules.
class PluginSettings
{
public:
    PluginSettings();

    // The open settings file; never null.
    juce::PropertiesFile& getFile();

    // The preset folder, with a trailing separator.
    juce::String getPresetDirectory();

    static juce::PropertiesFile::Options makeOptions();

private:
    juce::ApplicationProperties properties;
};
