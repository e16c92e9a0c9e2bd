#include "processor/SafeFile.h"

#include <filesystem>
#include <system_error>

namespace SafeFile
{
namespace
{
juce::File temporaryFileFor (const juce::File& target)
{
    const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    return target.getSiblingFile ("." + target.getFileName() + "." + random + temporarySuffix);
}

// Writes everything to the stream's file, which starts empty. A short write (the disk filled up,
// or a size limit was reached) leaves the stream's status fine, so the file's size is checked,
// and what is missing is written again: that either completes the file or fails with the
// system's reason.
juce::Result writeAll (juce::FileOutputStream& out, const juce::File& file, const char* data, juce::int64 numBytes)
{
    out.write (data, (size_t) numBytes);
    out.flush(); // also forces the bytes to the disk
    for (int attempt = 0; attempt < 4 && out.getStatus().wasOk(); ++attempt)
    {
        const auto written = file.getSize();
        if (written == numBytes)
            return juce::Result::ok();
        if (written > numBytes || written < 0)
            break;
        out.write (data + written, (size_t) (numBytes - written));
        out.flush();
    }
    if (out.getStatus().failed())
        return out.getStatus();
    if (file.getSize() == numBytes)
        return juce::Result::ok();
    return juce::Result::fail ("only " + juce::String (file.getSize()) + " of " + juce::String (numBytes)
                               + " bytes could be written");
}

} // namespace

juce::Result rename (const juce::File& from, const juce::File& to)
{
   #if JUCE_WINDOWS
    if (from.replaceFileIn (to))
        return juce::Result::ok();
    return juce::Result::fail ("it could not be renamed");
   #else
    // rename() replaces the target in one step: readers see the old file or the new one
    std::error_code error;
    std::filesystem::rename (std::filesystem::u8path (from.getFullPathName().toStdString()),
                             std::filesystem::u8path (to.getFullPathName().toStdString()), error);
    return error ? juce::Result::fail (error.message()) : juce::Result::ok();
   #endif
}

juce::Result write (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail ("no file name");
    if (target.isDirectory())
        return juce::Result::fail ("a folder of that name exists");

    const auto temporary = temporaryFileFor (target);
    auto result = juce::Result::ok();
    {
        juce::FileOutputStream out (temporary);
        if (out.failedToOpen())
            return out.getStatus(); // nothing was created
        result = writeAll (out, temporary, static_cast<const char*> (data), (juce::int64) numBytes);
    }
    if (result.wasOk())
        result = rename (temporary, target);
    if (result.failed())
        temporary.deleteFile();
    return result;
}

juce::Result createFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();
    const auto parent = folder.getParentDirectory();
    if (parent != folder)
        if (const auto made = createFolder (parent); made.failed())
            return made;
    const auto made = folder.createDirectory();
    // an instance that made it between the check and here made what was asked for
    return made.failed() && folder.isDirectory() ? juce::Result::ok() : made;
}

juce::Result writeText (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return write (target, utf8, text.getNumBytesAsUTF8());
}
} // namespace SafeFile
