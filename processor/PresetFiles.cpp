#include "processor/PresetFiles.h"
#include "processor/ParamIds.h"
#include "processor/PresetSelectorInterface.h"
#include "processor/ProgramXml.h"

namespace PresetFiles
{
juce::Array<juce::File> findSorted (const juce::File& folder, const juce::String& pattern)
{
    juce::Array<juce::File> files;
    if (folder.isDirectory())
        folder.findChildFiles (files, juce::File::findFiles, true, pattern, juce::File::FollowSymlinks::noCycles);

    sortNaturally (files);
    return files;
}

void sortNaturally (juce::Array<juce::File>& files)
{
    struct NaturalIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    } comparator;
    files.sort (comparator);
}

juce::String readText (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > ProgramXml::maxDocumentBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return ProgramXml::textFromBytes (bytes.getData(), bytes.getSize());
}

void load (const juce::File& file, PresetSelectorInterface& selector)
{
    selector.loadPreset (readText (file), file.getFullPathName(), file.getFileNameWithoutExtension(), false);
}
} // namespace PresetFiles

void collectPresetFiles (juce::Array<juce::File>& out, PresetSelectorInterface& selector)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (selector.getPresetDirectory());
    out = PresetFiles::findSorted (folder, juce::String ("*.") + ParamIds::presetExtension);
}

void stepPreset (int delta, PresetSelectorInterface& selector)
{
    juce::Array<juce::File> list;
    collectPresetFiles (list, selector);

    const auto current = selector.getCurrentPresetPath();
    int position = -1;
    if (current.isNotEmpty())
    {
        // an exact match first: on a case-sensitive disk two files may differ only in case
        for (int i = 0; i < list.size() && position < 0; ++i)
            if (list.getReference (i).getFullPathName() == current)
                position = i;
        for (int i = 0; i < list.size() && position < 0; ++i)
            if (list.getReference (i).getFullPathName().equalsIgnoreCase (current))
                position = i;
    }

    const int target = position + delta;
    if (juce::isPositiveAndBelow (target, list.size()))
        PresetFiles::load (list.getReference (target), selector);
}
