#include "ui/presets/PresetBrowser.h"
#include "processor/OrvCore.h"

void PresetBrowser::loadPreset (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    if (! file.existsAsFile())
        return;
    core.loadPreset (file.loadFileAsString(), file.getFullPathName(), file.getFileNameWithoutExtension(),
                     currentLayerOnly);
}
