/*
 * Turns program names and typed names into preset files that lie directly in a given folder:
 * separators are stripped, the preset extension is added, and the path is joined as text by
 * childOf. saveTarget also checks the parent of the result against the folder, so a name that
 * still lands elsewhere gives no file.
 */
#include "ui/presets/PresetFileNames.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"

namespace PresetFileNames
{
namespace
{
const juce::String extension = juce::String (".") + ParamIds::presetExtension;

juce::File childOf (const juce::File& folder, const juce::String& fileName)
{
    // joined as text: juce::File::getChildFile would read a leading ".." as the parent folder
    return juce::File (folder.getFullPathName().trimCharactersAtEnd (juce::File::getSeparatorString())
                       + juce::File::getSeparatorString() + fileName);
}
} // namespace

juce::String withoutSeparators (const juce::String& name)
{
    return name.removeCharacters ("/\\");
}

juce::File initialSaveFile (const juce::String& folder, const juce::String& programName)
{
    auto name = withoutSeparators (programName);
    if (name.trim().isEmpty())
        name = unnamedProgram; // not the hidden file ".pq7k"
    return childOf (PresetFiles::folderAt (folder), name + extension);
}

std::optional<juce::File> saveTarget (const juce::File& folder, const juce::String& typedName)
{
    auto name = withoutSeparators (typedName);
    if (! name.endsWithIgnoreCase (extension))
        name += extension;
    // A typed name made only of slashes, for example, becomes the bare extension, with nothing in
    // front of it.
    if (name.length() <= extension.length())
        return std::nullopt;

    const auto file = childOf (folder, name);
    // Any name whose file does not end up directly in `folder` gives none rather than a file
    // somewhere else.
    if (file.getParentDirectory() != folder)
        return std::nullopt;
    return file;
}
} // namespace PresetFileNames
