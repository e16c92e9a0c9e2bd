/*
 * Lists one folder through std::filesystem and turns each entry into a juce::File only when
 * PresetFiles::utf8Names accepts its name. list uses error codes rather than exceptions, so a
 * failure to open or advance ends the listing with what was gathered so far. realPath
 * canonicalises a path the same way and returns its UTF-8 text, so every route to one folder gives
 * one text.
 */
#include "ui/presets/PresetFolderScan.h"
#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace PresetFolderScan
{
namespace
{
// The entry as a framework file, or none when its name cannot be held in a framework string.
juce::File fileFor (const fs::path& entry)
{
    std::string name, full;
    if (! PresetFiles::utf8Names (entry, name, full))
        return {};
    return juce::File (juce::String::fromUTF8 (full.data(), (int) full.size()));
}
} // namespace

Listing list (const juce::File& folder, const juce::String& pattern)
{
    Listing listing;
    const auto& path = folder.getFullPathName();
    if (path.isEmpty())
        return listing;

    // Wildcards follow the file system's letter-case rule, ignoring case where file names are not
    // case sensitive.
    const auto caseSensitive = juce::File::areFileNamesCaseSensitive();
    std::error_code error;
    // With skip_permission_denied a folder that may not be read gives an end iterator instead of
    // an error.
    fs::directory_iterator it (fs::u8path (path.toStdString()), fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; ! error && it != end; it.increment (error))
    {
        const auto file = fileFor (it->path());
        if (file == juce::File())
            continue;

        // A failed status check makes both tests false, so the entry is left out of both lists.
        std::error_code statError;
        if (it->is_directory (statError))
            listing.folders.add (file);
        else if (it->is_regular_file (statError) && file.getFileName().matchesWildcard (pattern, ! caseSensitive))
            listing.files.add (file);
    }

    PresetFiles::sortNaturally (listing.files);
    PresetFiles::sortNaturally (listing.folders);
    return listing;
}

std::string realPath (const juce::File& folder)
{
    std::error_code error;
    const auto real = fs::canonical (fs::u8path (folder.getFullPathName().toStdString()), error);
    std::string name, full;
    return error || ! PresetFiles::utf8Names (real, name, full) ? std::string() : full;
}
} // namespace PresetFolderScan
