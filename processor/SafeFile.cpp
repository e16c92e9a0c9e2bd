#include "processor/SafeFile.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace SafeFile
{
namespace
{
namespace fs = std::filesystem;

// A temporary file unchanged for this long may be taken for one that no writer will finish:
// writers write their file and rename it within moments of making it.
constexpr auto staleAfter = std::chrono::minutes (1);

// The longest file name `folder` takes, in bytes of UTF-8.
size_t longestName (const juce::File& folder)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (folder);
    return 255; // UTF-16 units on NTFS, never more than the name's bytes of UTF-8
#else
    const auto limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return limit > 0 ? (size_t) limit : 255;
#endif
}

// The start of `text` that takes at most `maxBytes` bytes of UTF-8, in whole characters.
juce::String leadingBytes (const juce::String& text, size_t maxBytes)
{
    const auto start = text.getCharPointer();
    auto end = start;
    for (auto next = end; ! next.isEmpty(); end = next)
    {
        ++next;
        if ((size_t) (next.getAddress() - start.getAddress()) > maxBytes)
            break;
    }
    return juce::String (start, end);
}

juce::File temporaryFileFor (const juce::File& target)
{
    const auto random = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    // a name that fits the folder must not fail for its temporary name being too long: the
    // target's name is cut short in it then, which keeps it hidden and of the same shape
    auto name = target.getFileName();
    const auto added = (size_t) random.length() + 2 + std::strlen (temporarySuffix);
    const auto limit = longestName (target.getParentDirectory());
    if (name.getNumBytesAsUTF8() + added > limit)
        name = leadingBytes (name, limit > added ? limit - added : 0);
    return target.getSiblingFile ("." + name + "." + random + temporarySuffix);
}

// Whether a file name (bytes as stored) has the shape temporaryFileFor() gives.
bool isTemporaryName (const std::string& name)
{
    const std::string suffix (temporarySuffix);
    if (name.size() <= suffix.size() + 2 || name.front() != '.'
        || name.compare (name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const auto stem = name.substr (0, name.size() - suffix.size());
    const auto dot = stem.rfind ('.');
    if (dot == 0 || dot == std::string::npos)
        return false;
    const auto number = stem.substr (dot + 1);
    return ! number.empty() && number.size() <= 16
           && number.find_first_not_of ("0123456789abcdefABCDEF") == std::string::npos;
}

// Removes the temporary file at `path` when no writer will finish it.
void removeIfStale (const fs::path& path)
{
    std::error_code error;
#if JUCE_WINDOWS
    // A writer keeps its temporary file open, without sharing the right to delete it, until the
    // file is complete, and renames it at once after that: a file that cannot be deleted is being
    // written, and one changed lately may be about to be renamed.
    const auto changed = fs::last_write_time (path, error);
    if (! error && fs::file_time_type::clock::now() - changed >= staleAfter)
        fs::remove (path, error);
#else
    // A writer holds an flock() lock on its temporary file from the moment it makes it until it
    // has renamed or removed it; the system releases the lock when the writer's process ends,
    // killed or not. So a temporary file whose lock can be taken (without waiting) has no live
    // writer, in this process or any other. The file is opened without following links, and the
    // name must still be that file when it is removed. For file systems whose locks other
    // machines may not see, a file changed lately is kept as well.
    juce::ignoreUnused (error);
    const int descriptor = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened
    {
    }, named {};
    if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat (descriptor, &opened) == 0 && S_ISREG (opened.st_mode)
        && ::lstat (path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
        && std::time (nullptr) - opened.st_mtime >= std::chrono::seconds (staleAfter).count())
        ::unlink (path.c_str());
    ::close (descriptor);
#endif
}

// Temporary files in `folder` (not below it) whose writers were killed part way stay for ever
// unless removed: they are removed whenever a file is written into that folder.
void removeStaleTemporaries (const juce::File& folder)
{
    std::error_code error;
    fs::directory_iterator it (fs::u8path (folder.getFullPathName().toStdString()), error), end;
    for (; ! error && it != end; it.increment (error))
    {
        std::string name;
        try
        {
            name = it->path().filename().u8string();
        }
        catch (const std::exception&)
        {
            continue; // a name that is not well-formed Unicode is none of ours
        }
        std::error_code statError;
        if (isTemporaryName (name) && ! it->is_symlink (statError) && it->is_regular_file (statError))
            removeIfStale (it->path());
    }
}

// The file that writing to `file` replaces: `file` itself, or, when it is a symbolic link, the
// file the link leads to (through further links too), so that the link stays and what it points
// to is updated. Where the link cannot be followed, `file` itself.
juce::File linkTarget (const juce::File& file)
{
#if JUCE_WINDOWS
    return file;
#else
    std::error_code error;
    auto path = fs::u8path (file.getFullPathName().toStdString());
    for (int hop = 0; hop < 40 && fs::is_symlink (fs::symlink_status (path, error)); ++hop)
    {
        const auto next = path.parent_path() / fs::read_symlink (path, error); // an absolute link replaces
        if (error)
            return file;
        // the folder with its links and ".." resolved, as the system does
        path = fs::weakly_canonical (next.parent_path(), error) / next.filename();
        if (error)
            return file;
    }
    const auto& bytes = path.native();
    if (! juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        return file;
    return juce::File (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
#endif
}

#if JUCE_WINDOWS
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

juce::Result writeThroughTemporary (const juce::File& target, const char* data, size_t numBytes)
{
    const auto temporary = temporaryFileFor (target);
    auto result = juce::Result::ok();
    {
        juce::FileOutputStream out (temporary);
        if (out.failedToOpen())
            return out.getStatus(); // nothing was created
        result = writeAll (out, temporary, data, (juce::int64) numBytes);
    }
    if (result.wasOk())
        result = rename (temporary, target);
    if (result.failed())
        temporary.deleteFile();
    return result;
}
#else
juce::Result systemFailure()
{
    return juce::Result::fail (std::strerror (errno));
}

// Writes everything to the descriptor's file, which starts empty, and forces it to the disk. A
// short write (the disk filled up, or a size limit was reached) is continued: that either
// completes the file or fails with the system's reason.
juce::Result writeAll (int descriptor, const char* data, size_t numBytes)
{
    for (size_t done = 0; done < numBytes;)
    {
        const auto written = ::write (descriptor, data + done, numBytes - done);
        if (written > 0)
            done += (size_t) written;
        else if (written == 0)
            return juce::Result::fail ("only " + juce::String ((juce::int64) done) + " of "
                                       + juce::String ((juce::int64) numBytes) + " bytes could be written");
        else if (errno != EINTR)
            return systemFailure();
    }
    return ::fsync (descriptor) == 0 ? juce::Result::ok() : systemFailure();
}

juce::Result writeThroughTemporary (const juce::File& target, const char* data, size_t numBytes)
{
    struct stat replaced
    {
    };
    const bool replacing = ::stat (target.getFullPathName().toRawUTF8(), &replaced) == 0 && S_ISREG (replaced.st_mode);

    for (int attempt = 1;; ++attempt)
    {
        const auto temporary = temporaryFileFor (target);
        const auto path = temporary.getFullPathName().toStdString();
        const int descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0)
        {
            if (errno == EEXIST && attempt < 4)
                continue;
            return systemFailure(); // nothing was created
        }

        // The lock marks the file as being written (see removeIfStale). Where the file system
        // refuses locks, the file's age alone keeps it. Should the name have been removed before
        // the lock was taken, this file is given up for a new one.
        ::flock (descriptor, LOCK_EX);
        struct stat opened
        {
        }, named {};
        if (::fstat (descriptor, &opened) != 0 || ::lstat (path.c_str(), &named) != 0 || named.st_dev != opened.st_dev
            || named.st_ino != opened.st_ino)
        {
            ::close (descriptor);
            if (attempt < 4)
                continue;
            return juce::Result::fail ("the temporary file " + temporary.getFullPathName()
                                       + " was removed while written");
        }

        auto result = writeAll (descriptor, data, numBytes);
        // the permission bits of the file replaced; some file systems keep none, which is no failure
        if (result.wasOk() && replacing)
            ::fchmod (descriptor, replaced.st_mode & 0777);
        if (result.wasOk())
            result = rename (temporary, target);
        if (result.failed())
            ::unlink (path.c_str());
        ::close (descriptor); // releases the lock, once the name is gone
        return result;
    }
}
#endif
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

juce::Result write (const juce::File& requested, const void* data, size_t numBytes)
{
    if (requested.getFullPathName().isEmpty())
        return juce::Result::fail ("no file name");
    const auto target = linkTarget (requested);
    if (target.isDirectory())
        return juce::Result::fail ("a folder of that name exists");

    removeStaleTemporaries (target.getParentDirectory());
    return writeThroughTemporary (target, static_cast<const char*> (data), numBytes);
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
