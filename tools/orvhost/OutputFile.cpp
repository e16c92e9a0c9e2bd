#include "OutputFile.h"

#include <filesystem>

#include "Interruption.h"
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
// Whether the path as given names a folder whatever is there: it ends in a separator, or its last
// part is "." or "..". juce::File drops these, so that "notes.txt/" would name the file notes.txt.
bool namesFolder (const juce::String& given)
{
    if (given.isEmpty())
        return false;
   #if JUCE_WINDOWS
    const juce::String separators ("/\\");
   #else
    const juce::String separators ("/");
   #endif
    if (separators.containsChar (given.getLastCharacter()))
        return true;
    const auto last = given.substring (given.lastIndexOfAnyOf (separators) + 1);
    return last == "." || last == "..";
}
} // namespace

juce::String outputRefusal (const juce::String& option, const juce::String& given, const juce::File& file,
                            const std::vector<RunInput>& inputs)
{
    if (namesFolder (given))
        return option + " names a folder, not a regular file: "
               + (given.endsWith (".") ? given : file.getFullPathName() + juce::File::getSeparatorString());
    if (SafeFile::namesOpenDescriptor (file))
        return option + " names an open file descriptor, not a file: " + file.getFullPathName()
               + " (the output is written to a new file renamed over the old one: name a file)";
    std::error_code reason;
    if (const auto kind = kindOf (file, &reason); kind != PathKind::missing && kind != PathKind::regularFile)
        return wrongKind (option, file, kind, reason, "a regular file");
    for (const auto& input : inputs)
    {
        if (input.file == juce::File() || ! replacesOrIsInside (file, input.file))
            continue;
        const auto inside = kindOf (input.file) == PathKind::folder;
        return option + (inside ? " names a file inside " : " names the same file as ") + input.option
               + ", which the run reads: " + file.getFullPathName();
    }
    if (const auto replaceable = SafeFile::checkReplaceable (file); replaceable.failed())
        return cannotWrite (file, replaceable);
    return {};
}

juce::String cannotWrite (const juce::File& file, const juce::Result& failure)
{
    return "cannot write " + file.getFullPathName() + ": " + failure.getErrorMessage();
}

bool writeOutputFile (const juce::File& file, const void* data, size_t numBytes, juce::String& error)
{
    // SafeFile::write() as one piece, with the temporary file removed should the tool be stopped
    SafeFile::Replacement replacement (file);
    const Interruption::ScopedTemporary removedWhenInterrupted (replacement, file);
    replacement.createStream()->write (data, numBytes);
    const auto written = replacement.commit();
    if (written.wasOk())
        return true;
    error = cannotWrite (file, written);
    return false;
}
