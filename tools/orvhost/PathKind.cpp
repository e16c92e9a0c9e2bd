/*
 * Classifies a path with std::filesystem::status, which follows links, and builds the tool's
 * messages from the kind. readInputFile combines both: it classifies first, checks the size, then
 * reads with a limit one byte past the maximum and checks the size again.
 */
#include "PathKind.h"

#include <filesystem>

PathKind kindOf (const juce::File& file, std::error_code* reason)
{
    std::error_code unused;
    // Without a caller's code the error lands in a local, so the body always writes through one
    // reference.
    auto& error = reason != nullptr ? *reason : unused;
    error.clear();
    if (file.getFullPathName().isEmpty())
        return PathKind::missing;
    const auto status = std::filesystem::status (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    if (status.type() == std::filesystem::file_type::not_found)
    {
        // Cleared since a path that does not exist counts as missing, not as one that cannot be
        // examined.
        error.clear();
        return PathKind::missing;
    }
    // Any other failure, such as a denied folder or a link loop, gives other, with the reason kept
    // in the error.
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

juce::String wrongKind (const juce::String& option, const juce::File& file, PathKind kind, const std::error_code& reason,
                        const juce::String& wanted)
{
    // Only an unexaminable path with a reason gets the system's message; other without a reason,
    // such as a socket, gets the generic noun.
    if (kind == PathKind::other && reason)
        return option + " names a path that cannot be examined (" + juce::String (reason.message()) + "): "
               + file.getFullPathName();
    return option + " names " + describeKind (kind) + ", not " + wanted + ": " + file.getFullPathName();
}

juce::String largerThan (const juce::File& file, const juce::String& noun, juce::int64 maxBytes)
{
    // Integer division shows the limit in whole MB: 8 * 1024 * 1024 gives 8.
    return "the " + noun + " is larger than " + juce::String (maxBytes / (1024 * 1024))
           + " MB: " + file.getFullPathName();
}

bool readInputFile (const juce::File& file, const juce::String& option, const juce::String& noun, juce::int64 maxBytes,
                    juce::MemoryBlock& bytes, juce::String& error)
{
    bytes.reset();
    std::error_code unexamined;
    const auto kind = kindOf (file, &unexamined);
    if (kind == PathKind::missing)
    {
        error = "no such " + noun + ": " + file.getFullPathName();
        return false;
    }
    if (kind != PathKind::regularFile)
    {
        error = wrongKind (option, file, kind, unexamined, "a regular file");
        return false;
    }
    // Checked before opening, so a huge file is not read at all; the later check catches one that
    // grew meanwhile.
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
    // failedToOpen covers a file that vanished or became unreadable after it was classified; a
    // read error shows in the status.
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
