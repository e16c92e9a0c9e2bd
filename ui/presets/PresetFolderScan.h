#pragma once

#include <juce_core/juce_core.h>
#include <string>

// One folder of the preset tree as the preset menu lists it. The standard library reads the
// folder, not the framework, whose directory iterator misreads some names that are not UTF-8.
namespace PresetFolderScan
{
struct Listing
{
    juce::Array<juce::File> files;    // regular files (links to them too) whose names match the pattern
    juce::Array<juce::File> folders;  // sub-folders (links to folders too)
};

// The entries directly in `folder`, hidden ones included, each list in the natural order of the
// preset files (PresetFiles::sortNaturally). Entries whose names are not well-formed UTF-8 are
// left out. A folder that cannot be read gives empty lists.
Listing list (const juce::File& folder, const juce::String& pattern);

// The folder's path with every link resolved, as the system's bytes; empty when it cannot be
// resolved. Two paths to one real folder give the same text.
std::string realPath (const juce::File& folder);
} // namespace PresetFolderScan
