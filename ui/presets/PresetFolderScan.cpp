#include "ui/presets/PresetFolderScan.h"
#include "processor/PresetFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace PresetFolderScan
{
bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;
    while (i < numBytes)
    {
        const unsigned c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        int extra = 0;
        unsigned lowest = 0, code = 0;
        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; lowest = 0x80;    code = c & 0x1fu; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; lowest = 0x800;   code = c & 0x0fu; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; lowest = 0x10000; code = c & 0x07u; }
        else
            return false;

        if (numBytes - i <= (size_t) extra)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned next = s[i + (size_t) k];
            if ((next & 0xc0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += (size_t) extra + 1;
    }
    return true;
}

namespace
{
// The entry as a framework file, or none when its name cannot be held in a framework string.
juce::File fileFor (const fs::path& entry)
{
    const auto& name = entry.filename().native();
    if (! isWellFormedUtf8 (name.data(), name.size()))
        return {};
    const auto& full = entry.native();
    return juce::File (juce::String::fromUTF8 (full.data(), (int) full.size()));
}
} // namespace

Listing list (const juce::File& folder, const juce::String& pattern)
{
    Listing listing;
    const auto& path = folder.getFullPathName();
    if (path.isEmpty())
        return listing;

    const auto caseSensitive = juce::File::areFileNamesCaseSensitive();
    std::error_code error;
    fs::directory_iterator it (fs::path (path.toStdString()), fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; ! error && it != end; it.increment (error))
    {
        const auto file = fileFor (it->path());
        if (file == juce::File())
            continue;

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
    const auto real = fs::canonical (fs::path (folder.getFullPathName().toStdString()), error);
    return error ? std::string() : real.string();
}
} // namespace PresetFolderScan
