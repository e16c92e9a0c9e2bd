#include "PathKind.h"

#include <filesystem>

PathKind kindOf (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return PathKind::missing;
    std::error_code error;
    const auto status = std::filesystem::status (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return PathKind::missing;
    if (error)
        return PathKind::other;
    if (std::filesystem::is_regular_file (status))
        return PathKind::regularFile;
    if (std::filesystem::is_directory (status))
        return PathKind::folder;
    if (std::filesystem::is_fifo (status))
        return PathKind::pipe;
    if (std::filesystem::is_character_file (status) || std::filesystem::is_block_file (status))
        return PathKind::device;
    return PathKind::other;
}

juce::String describeKind (PathKind kind)
{
    switch (kind)
    {
        case PathKind::missing:
            return "nothing";
        case PathKind::regularFile:
            return "a regular file";
        case PathKind::folder:
            return "a folder";
        case PathKind::pipe:
            return "a pipe";
        case PathKind::device:
            return "a device";
        case PathKind::other:
            break;
    }
    return "something other than a regular file";
}

juce::String largerThan (const juce::File& file, const juce::String& noun, juce::int64 maxBytes)
{
    return "the " + noun + " is larger than " + juce::String (maxBytes / (1024 * 1024))
           + " MB: " + file.getFullPathName();
}

bool readInputFile (const juce::File& file, const juce::String& option, const juce::String& noun, juce::int64 maxBytes,
                    juce::MemoryBlock& bytes, juce::String& error)
{
    bytes.reset();
    const auto kind = kindOf (file);
    if (kind == PathKind::missing)
    {
        error = "no such " + noun + ": " + file.getFullPathName();
        return false;
    }
    if (kind != PathKind::regularFile)
    {
        error = option + " names " + describeKind (kind) + ", not a regular file: " + file.getFullPathName();
        return false;
    }
    if (file.getSize() > maxBytes)
    {
        error = largerThan (file, noun, maxBytes);
        return false;
    }

    // At most one byte past the limit is read, so a file that grew since its size was checked is
    // refused rather than read on.
    juce::FileInputStream in (file);
    if (in.openedOk())
        in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);
    if (in.failedToOpen() || in.getStatus().failed())
    {
        const auto reason = in.getStatus().getErrorMessage();
        error = "cannot read the " + noun + " " + file.getFullPathName()
                + (reason.isNotEmpty() ? " (" + reason + ")" : juce::String());
        return false;
    }
    if ((juce::int64) bytes.getSize() > maxBytes)
    {
        error = largerThan (file, noun, maxBytes);
        return false;
    }
    return true;
}
