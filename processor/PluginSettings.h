#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file and the preset-folder rules. The file is ~/.config/Brenwick/ORV-Q-7.xml
// on Linux and Brenwick\ORV-Q-7.xml in the user's application-data folder on Windows.
class PluginSettings
{
public:
    PluginSettings();

    // The open settings file; never null.
    juce::PropertiesFile& getFile();

    // The preset folder, with a trailing separator, first match wins: "ORV-Q-7/presets" beside
    // the plug-in library when it exists; "presets" in the folder stored under "presetDirectory"
    // when that folder exists; else "ORV-Q-7/presets" beside the settings file. Creates nothing.
    juce::String getPresetDirectory();

    // Installs the programs of the factory bank (its root element) as preset files, one per
    // program in the sub-folder named by its category, but only when the preset folder does not
    // exist yet. An existing default preset is never replaced.
    void writeFactoryPresets (const juce::XmlElement& bank);

    // Stores the editor's scale under "scale", clamped to 0.1f..10 (a value that is not a number
    // stores 0.1f), and saves the file at once when its text changed. Message thread.
    void setScale (double scale);

    // The factory bank compiled into the plug-in, parsed; none if it does not parse.
    static std::unique_ptr<juce::XmlElement> loadFactoryBank();

    // The path (ending in a separator) with the sub-folder "presets" and a separator added.
    static juce::String appendPresetsFolder (const juce::String& path);

    static juce::PropertiesFile::Options makeOptions();

    // The limits of the editor's scale, and a scale brought within them (NaN gives the lower).
    static constexpr double minimumScale = (double) 0.1f;
    static constexpr double maximumScale = 10.0;
    static double clampScale (double scale) noexcept;

private:
    juce::ApplicationProperties properties;
};
