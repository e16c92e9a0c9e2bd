#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// Preset file names made from program names and from names typed into the save dialog. Whatever
// the name holds, the file lies directly in the given folder: path separators are taken out, so
// "../../x" or "a/b" cannot reach another folder.
namespace PresetFileNames
{
// The name with every "/" and "\" removed.
juce::String withoutSeparators (const juce::String& name);

// The name suggested for a program whose name is empty.
constexpr const char* unnamedProgram = "Not Saved";

// The file the save dialog suggests: `folder` (a path, with or without a trailing separator)
// holding the program's name (unnamedProgram when it is empty or only blanks) followed by "."
// and the preset extension.
juce::File initialSaveFile (const juce::String& folder, const juce::String& programName);

// The file a save writes for a name typed in `folder`: the name without separators, with "." and
// the preset extension added unless it already ends in it (in any letter case). None when that
// leaves no name in front of the extension.
std::optional<juce::File> saveTarget (const juce::File& folder, const juce::String& typedName);
} // namespace PresetFileNames
