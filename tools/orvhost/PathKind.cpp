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
