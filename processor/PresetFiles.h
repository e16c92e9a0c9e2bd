#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

class PresetSelectorInterface;

// Files below the preset folder, addressed by their place in one sorted list.
namespace PresetFiles
{
// One folder of the preset tree: its files and its sub-folders, each in natural order.
struct Folder
{
    juce::File folder;
    juce::Array<juce::File> files;
    std::vector<Folder> subFolders;
    bool read = true; // false for a folder past the walk's limit: named, its contents not read
};

// The one walk of the preset tree that the preset menu, the preset list, stepping, program
// changes and the default-preset search all use, so they all see the same files under the same
// paths. Files: regular files (links to them too) whose names match `pattern`, its extension in
// any letter case ("*.pq7k" takes "Pad.PQ7K" on every platform). Sub-folders:
// folders and links to folders, hidden ones included. Entries whose names are not well-formed
// UTF-8, and folders that cannot be read, give nothing. Folders are read depth first, the files of
// a folder before its sub-folders, each in natural order of their full paths.
// Each real folder is listed once: under its own path when it lies in the tree below `folder`
// (a link to it, and a link back up the tree, are left out), else under the first link that
// reaches it in walk order. Past `maxFoldersRead` folders (the root counts), further sub-folders
// are still listed, unread. A missing folder gives an empty tree.
Folder walk (const juce::File& folder, const juce::String& pattern,
             int maxFoldersRead = std::numeric_limits<int>::max());

// The folder that a preset-folder path names (the preset folder, or one stored in the settings),
// which is always absolute; none for an empty or a relative path. The working folder is never
// asked: where the host's working folder is not named in UTF-8, asking the framework for it
// overruns its heap.
juce::File folderAt (const juce::String& path);

// Every file of walk(), sorted by full path in natural order ignoring case ("Bass 2" before
// "Bass 10").
juce::Array<juce::File> findSorted (const juce::File& folder, const juce::String& pattern);

// Sorts files by full path in natural order ignoring case: the order of findSorted.
void sortNaturally (juce::Array<juce::File>& files);

// A preset file's whole text; empty when it cannot be read or is larger than any program.
juce::String readText (const juce::File& file);

// Loads a preset file as a whole program through the selector.
void load (const juce::File& file, PresetSelectorInterface& selector);
// The default preset below `folder`: the one directly in it when there is one (spelt
// "Default.pq7k" first), else the first "Default.pq7k" of findSorted(); none when there is none.
// Its extension may be in any letter case, as in walk().
juce::File findDefaultPreset (const juce::File& folder);

// A regular file (not a folder, device, pipe or dangling link): reading it cannot wait for ever.
bool isRegularFile (const juce::File& file);
} // namespace PresetFiles

// Fills `out` with every preset file below the selector's preset folder, sorted.
void collectPresetFiles (juce::Array<juce::File>& out, PresetSelectorInterface& selector);

// Loads the file `delta` places after the current preset in that list; nothing past either end.
// With no current preset in the list, a step forward loads the first file.
void stepPreset (int delta, PresetSelectorInterface& selector);
