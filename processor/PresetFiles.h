#pragma once

#include <filesystem>
#include <string>

#include <juce_core/juce_core.h>

class PresetSelectorInterface;

// Files below the preset folder, addressed by their place in one sorted list.
namespace PresetFiles
{
// Every regular file matching `pattern` anywhere below `folder`, sorted by full path in natural
// order ignoring case ("Bass 2" before "Bass 10"). Links are followed, but each real folder is
// searched once, through the first path that reaches it in name order, so link cycles end.
// Entries whose names are not well-formed UTF-8, and those that cannot be read, are left out.
juce::Array<juce::File> findSorted (const juce::File& folder, const juce::String& pattern);

// Sorts files by full path in natural order ignoring case: the order of findSorted.
void sortNaturally (juce::Array<juce::File>& files);

// A preset file's whole text; empty when it cannot be read or is larger than any program.
juce::String readText (const juce::File& file);

// Loads a preset file as a whole program through the selector.
void load (const juce::File& file, PresetSelectorInterface& selector);
// A regular file (not a folder, device, pipe or dangling link): reading it cannot wait for ever.
bool isRegularFile (const juce::File& file);

// A directory entry's name and full path as UTF-8, on every platform; false when either is not
// well-formed UTF-8 (such a name cannot be held in the framework's strings).
bool utf8Names (const std::filesystem::path& entry, std::string& name, std::string& fullPath);
} // namespace PresetFiles

// Fills `out` with every preset file below the selector's preset folder, sorted.
void collectPresetFiles (juce::Array<juce::File>& out, PresetSelectorInterface& selector);

// Loads the file `delta` places after the current preset in that list; nothing past either end.
// With no current preset in the list, a step forward loads the first file.
void stepPreset (int delta, PresetSelectorInterface& selector);
