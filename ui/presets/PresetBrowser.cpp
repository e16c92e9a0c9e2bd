#include "ui/presets/PresetBrowser.h"
#include "processor/OrvCore.h"
#include "processor/PresetFiles.h"

void PresetBrowser::loadPreset (const juce::String& path)
{
    // A file that vanished, became unreadable or is no regular file since the scan gives no text;
    // then nothing is loaded, so neither the program nor the current preset path changes.
    if (! juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    const auto text = PresetFiles::readText (file);
    if (text.isEmpty())
        return;
    core.loadPreset (text, file.getFullPathName(), file.getFileNameWithoutExtension(), currentLayerOnly);
}
