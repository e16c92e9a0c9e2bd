#include "OutputFile.h"

#include <filesystem>

#include "PathKind.h"
#include "processor/SafeFile.h"

namespace
{
namespace fs = std::filesystem;

fs::path pathOf (const juce::File& file)
{
    return fs::u8path (file.getFullPathName().toStdString());
}

// Whether writing `output` would replace `input` or a file inside it: the file written (the one a
// link leads to) is compared with the input and each folder around it with the input, as the
// system sees them (the same device and file number), so that other names of the same file (links
// to it or to a folder on the way, hard links) are caught too.
bool replacesOrIsInside (const juce::File& output, const juce::File& input)
{
    const auto written = SafeFile::fileReplacedBy (output);
    std::error_code error;
    auto path = fs::weakly_canonical (pathOf (written.getParentDirectory()), error) / pathOf (written).filename();
    if (error)
        path = pathOf (written);
    const auto inputPath = pathOf (input);
    for (;;)
    {
        std::error_code unequal;
        if (fs::equivalent (path, inputPath, unequal))
            return true;
        if (! path.has_relative_path())
            return false;
        path = path.parent_path();
    }
}
} // namespace

juce::String outputRefusal (const juce::String& option, const juce::File& file, const std::vector<RunInput>& inputs)
{
    if (const auto kind = kindOf (file); kind != PathKind::missing && kind != PathKind::regularFile)
        return option + " names " + describeKind (kind) + ", not a regular file: " + file.getFullPathName();
    for (const auto& input : inputs)
    {
        if (input.file == juce::File() || ! replacesOrIsInside (file, input.file))
            continue;
        const auto inside = kindOf (input.file) == PathKind::folder;
        return option + (inside ? " names a file inside " : " names the same file as ") + input.option
               + ", which the run reads: " + file.getFullPathName();
    }
    return {};
}

juce::String cannotWrite (const juce::File& file, const juce::Result& failure)
{
    return "cannot write " + file.getFullPathName() + ": " + failure.getErrorMessage();
}

bool writeOutputFile (const juce::File& file, const void* data, size_t numBytes, juce::String& error)
{
    const auto written = SafeFile::write (file, data, numBytes);
    if (written.wasOk())
        return true;
    error = cannotWrite (file, written);
    return false;
}
