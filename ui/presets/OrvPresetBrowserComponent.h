#pragma once

#include "ui/presets/PresetBrowser.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser panel that covers the front panel when opened. It scans the preset folder
// once per editor, at its first opening (the front panel calls rescanPresets while needsRescan is
// set). This version shows nothing yet.
class OrvPresetBrowserComponent : public juce::Component
{
public:
    OrvPresetBrowserComponent (IOrvLoadPresetLoader& loader, juce::Component* frontPanel,
                               const juce::String& presetFolder, const juce::String& extension);

    void rescanPresets();

    bool needsRescan = true;

private:
    IOrvLoadPresetLoader& loader;
    juce::Component* frontPanel;
    juce::String presetFolder, extension;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvPresetBrowserComponent)
};
