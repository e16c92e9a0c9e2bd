#include "processor/SafeFile.h"
#include "params/Utf8Text.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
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

// The digits of the random number in a temporary file's name: always this many, so that the
// clean-up can tell this writer's temporary files from other programs' files.
constexpr size_t numberDigits = 16;

juce::File temporaryFileFor (const juce::File& target)
{
    const auto random = juce::String::toHexString ((juce::int64) juce::Random::getSystemRandom().nextInt64())
                            .toLowerCase()
                            .paddedLeft ('0', (int) numberDigits);
    // a name that fits the folder must not fail for its temporary name being too long: the
    // target's name is cut short in it then, which keeps it hidden and of the same shape
    auto name = target.getFileName();
    const auto added = numberDigits + 2 + std::strlen (temporarySuffix);
    const auto limit = longestName (target.getParentDirectory());
    if (name.getNumBytesAsUTF8() + added > limit)
        name = leadingBytes (name, limit > added ? limit - added : 0);
    return target.getSiblingFile ("." + name + "." + random + temporarySuffix);
}

// Whether a file name (bytes as stored) has the shape temporaryFileFor() gives: a dot, a name,
// a dot, exactly numberDigits lower-case hexadecimal digits and the suffix. Other programs' hidden
// files that merely end in ".saving" have no other shape, and are never touched.
bool isTemporaryName (const std::string& name)
{
    const std::string suffix (temporarySuffix);
    const auto tail = numberDigits + suffix.size(); // the number and the suffix
    if (name.size() < 2 + tail || name.front() != '.'
        || name.compare (name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const auto numberStart = name.size() - tail;
    return name[numberStart - 1] == '.'
           && name.find_first_not_of ("0123456789abcdef", numberStart) == name.size() - suffix.size();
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
// to is updated. Where the link cannot be followed, `file` itself. `names`, where given, receives
// each name followed on the way, `file` first.
juce::File linkTarget (const juce::File& file, std::vector<fs::path>* names = nullptr)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (names);
    return file;
#else
    std::error_code error;
    auto path = fs::u8path (file.getFullPathName().toStdString());
    const auto followed = [names] (const fs::path& name)
    {
        if (names != nullptr)
            names->push_back (name);
    };
    for (int hop = 0; hop < 40 && fs::is_symlink (fs::symlink_status (path, error)); ++hop)
    {
        followed (path);
        const auto next = path.parent_path() / fs::read_symlink (path, error); // an absolute link replaces
        if (error)
            return file;
        // the folder with its links and ".." resolved, as the system does
        path = fs::weakly_canonical (next.parent_path(), error) / next.filename();
        if (error)
            return file;
    }
    followed (path);
    const auto name = Utf8Text::read (path);
    return name.has_value() ? juce::File (*name) : file;
#endif
}

#if ! JUCE_WINDOWS
// Whether `path` is an entry of a process's table of open files, which the system shows as
// /proc/<process>/fd/<n> (or /proc/<process>/task/<thread>/fd/<n>), and which /dev/fd/<n>,
// /dev/stdout and /dev/stderr lead to: a link to whatever that descriptor has open.
bool isDescriptorEntry (const fs::path& path)
{
    std::error_code error;
    const auto folder = fs::weakly_canonical (path.parent_path(), error);
    if (error || folder.filename() != "fd")
        return false;
    const auto& text = folder.native();
    return text == "/dev/fd" || text.rfind ("/proc/", 0) == 0;
}
#endif

#if ! JUCE_WINDOWS
juce::Result systemFailure()
{
    return juce::Result::fail (std::strerror (errno));
}
#else
juce::Result systemFailure()
{
    const auto code = ::GetLastError();
    wchar_t text[512] = {};
    const auto length = ::FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                          0, text, (DWORD) juce::numElementsInArray (text), nullptr);
    if (length == 0)
        return juce::Result::fail ("system error " + juce::String ((juce::int64) code));
    return juce::Result::fail (juce::String (text).trim());
}
#endif
} // namespace

juce::Result checkReplaceable (const juce::File& target)
{
    const auto replaced = linkTarget (target);
#if JUCE_WINDOWS
    // the read-only attribute is the system's write protection there
    const auto attributes = ::GetFileAttributesW (replaced.getFullPathName().toWideCharPointer());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    {
        ::SetLastError (ERROR_ACCESS_DENIED);
        return systemFailure();
    }
#else
    // As opening it for writing would: the effective user's write permission, which the
    // privileged user has on every file, as the shell's ">" finds.
    const auto path = replaced.getFullPathName();
    if (::faccessat (AT_FDCWD, path.toRawUTF8(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return systemFailure();
#endif
    return juce::Result::ok();
}

// The temporary file of one Replacement, open for writing from its creation until it is renamed
// over the target or removed.
struct Replacement::Temporary
{
    juce::File target; // the file replaced: the one a link leads to
    juce::File file;
    juce::Result status = juce::Result::ok();
    juce::int64 position = 0;
    bool finished = false; // commit() has run; `status` holds what it gave
#if JUCE_WINDOWS
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool isOpen() const { return handle != INVALID_HANDLE_VALUE; }
#else
    int descriptor = -1;
    bool replacing = false; // a regular file is there, whose owner and permission bits the new one takes
    mode_t replacedBits = 0;
    uid_t replacedOwner = 0;
    gid_t replacedGroup = 0;
    bool isOpen() const { return descriptor >= 0; }
#endif

    ~Temporary() { discard(); }

    void open (const juce::File& requested)
    {
        if (requested.getFullPathName().isEmpty())
        {
            status = juce::Result::fail ("no file name");
            return;
        }
        target = linkTarget (requested);
        if (target.isDirectory())
        {
            status = juce::Result::fail ("a folder of that name exists");
            return;
        }
        status = checkReplaceable (target);
        if (status.failed())
            return;
        removeStaleTemporaries (target.getParentDirectory());
        status = create();
    }

    // Writes all the bytes at the current position, continuing after a short write (the disk
    // filled up, or a size limit was reached): that either completes them or fails with the
    // system's reason.
    bool write (const char* data, size_t numBytes)
    {
        if (status.failed() || ! isOpen())
            return false;
        for (size_t done = 0; done < numBytes;)
        {
            const auto written = writeSome (data + done, numBytes - done);
            if (written > 0)
            {
                done += (size_t) written;
                position += (juce::int64) written;
            }
            else if (written == 0)
            {
                status = juce::Result::fail ("only " + juce::String ((juce::int64) done) + " of "
                                             + juce::String ((juce::int64) numBytes)
                                             + " bytes could be written");
                return false;
            }
            else
            {
                return false; // writeSome() has set the status
            }
        }
        return true;
    }

    // Moves the position at which the next write goes; it works after a failed write too (a WAV
    // writer goes back to its header whatever happened), but a failure to move fails the file.
    bool seek (juce::int64 newPosition)
    {
        if (! isOpen())
            return false;
        if (! moveTo (newPosition))
        {
            if (status.wasOk())
                status = systemFailure();
            return false;
        }
        position = newPosition;
        return true;
    }

    juce::Result commit()
    {
        if (finished)
            return status;
        finished = true;
        if (status.wasOk())
            status = complete();
        discard();
        return status;
    }

#if JUCE_WINDOWS
    juce::Result create()
    {
        for (int attempt = 1;; ++attempt)
        {
            file = temporaryFileFor (target);
            // Shared for reading only: while this handle is open no other process can delete the
            // file, which tells removeIfStale that it is being written.
            handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (isOpen())
                return juce::Result::ok();
            if (::GetLastError() == ERROR_FILE_EXISTS && attempt < 4)
                continue;
            const auto failure = systemFailure();
            file = juce::File();
            return failure; // nothing was created
        }
    }

    // The count of bytes written (0 when none could be), or -1 with the status set.
    juce::int64 writeSome (const char* data, size_t numBytes)
    {
        DWORD written = 0;
        if (::WriteFile (handle, data, (DWORD) juce::jmin (numBytes, (size_t) 1 << 30), &written, nullptr))
            return (juce::int64) written;
        status = systemFailure();
        return -1;
    }

    bool moveTo (juce::int64 newPosition)
    {
        LARGE_INTEGER distance;
        distance.QuadPart = newPosition;
        return ::SetFilePointerEx (handle, distance, nullptr, FILE_BEGIN);
    }

    // Forces the file to the disk, closes it and renames it over the target.
    juce::Result complete()
    {
        if (! ::FlushFileBuffers (handle))
            return systemFailure();
        ::CloseHandle (handle);
        handle = INVALID_HANDLE_VALUE;
        const auto renamed = rename (file, target);
        if (renamed.wasOk())
            file = juce::File(); // it is the target now
        return renamed;
    }

    // Closes the file and removes it, unless it has become the target.
    void discard()
    {
        if (isOpen())
            ::CloseHandle (handle);
        handle = INVALID_HANDLE_VALUE;
        if (file != juce::File())
            file.deleteFile();
        file = juce::File();
    }
#else
    juce::Result create()
    {
        struct stat replaced
        {
        };
        replacing = ::stat (target.getFullPathName().toRawUTF8(), &replaced) == 0 && S_ISREG (replaced.st_mode);
        replacedBits = replaced.st_mode & 0777;
        replacedOwner = replaced.st_uid;
        replacedGroup = replaced.st_gid;

        for (int attempt = 1;; ++attempt)
        {
            file = temporaryFileFor (target);
            const auto path = file.getFullPathName().toStdString();
            descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (descriptor < 0)
            {
                file = juce::File();
                if (errno == EEXIST && attempt < 4)
                    continue;
                return systemFailure(); // nothing was created
            }

            // The lock marks the file as being written (see removeIfStale). Where the file system
            // refuses locks, the file's age alone keeps it. Should the name have been removed
            // before the lock was taken, this file is given up for a new one.
            ::flock (descriptor, LOCK_EX);
            struct stat opened
            {
            }, named {};
            if (::fstat (descriptor, &opened) == 0 && ::lstat (path.c_str(), &named) == 0
                && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
                return juce::Result::ok();
            ::close (descriptor);
            descriptor = -1;
            if (attempt >= 4)
            {
                const auto removed = file;
                file = juce::File();
                return juce::Result::fail ("the temporary file " + removed.getFullPathName() + " was removed while written");
            }
            file = juce::File();
        }
    }

    // The count of bytes written (0 when none could be), or -1 with the status set.
    juce::int64 writeSome (const char* data, size_t numBytes)
    {
        for (;;)
        {
            const auto written = ::write (descriptor, data, numBytes);
            if (written >= 0)
                return (juce::int64) written;
            if (errno != EINTR)
            {
                status = systemFailure();
                return -1;
            }
        }
    }

    bool moveTo (juce::int64 newPosition) { return ::lseek (descriptor, (off_t) newPosition, SEEK_SET) >= 0; }

    // Forces the file to the disk, gives it the replaced file's owner, group and permission bits
    // and renames it over the target. The lock is held until the name is gone (discard() closes
    // the file).
    juce::Result complete()
    {
        if (::fsync (descriptor) != 0)
            return systemFailure();
        if (replacing)
        {
            // The owner can be set only by a privileged process (one run by root keeps a user's
            // file theirs), the group by the owner among its own groups; the bits after that, as
            // a change of owner may clear some. Where the system refuses, or the file system keeps
            // none of these, the new file keeps the writer's, which is no failure.
            if (::fchown (descriptor, replacedOwner, replacedGroup) != 0)
                ::fchown (descriptor, (uid_t) -1, replacedGroup);
            ::fchmod (descriptor, replacedBits);
        }
        const auto renamed = rename (file, target);
        if (renamed.wasOk())
            file = juce::File(); // it is the target now
        return renamed;
    }

    // Removes the file unless it has become the target, and closes it, which releases the lock
    // once the name is gone.
    void discard()
    {
        if (file != juce::File())
            ::unlink (file.getFullPathName().toRawUTF8());
        file = juce::File();
        if (isOpen())
            ::close (descriptor);
        descriptor = -1;
    }
#endif
};

namespace
{
// What a Replacement hands out: writes go to its temporary file as long as that is open.
class TemporaryStream final : public juce::OutputStream
{
public:
    explicit TemporaryStream (std::shared_ptr<Replacement::Temporary> t) : temporary (std::move (t)) {}

    void flush() override {} // every write goes to the file at once; commit() forces it to the disk
    bool setPosition (juce::int64 newPosition) override { return temporary->seek (newPosition); }
    juce::int64 getPosition() override { return temporary->position; }
    bool write (const void* data, size_t numBytes) override
    {
        return temporary->write (static_cast<const char*> (data), numBytes);
    }

private:
    std::shared_ptr<Replacement::Temporary> temporary;
};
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

Replacement::Replacement (const juce::File& target) : temporary (std::make_shared<Temporary>())
{
    temporary->open (target);
}

Replacement::~Replacement()
{
    temporary->discard();
}

juce::Result Replacement::getStatus() const
{
    return temporary->status;
}

std::unique_ptr<juce::OutputStream> Replacement::createStream()
{
    return std::make_unique<TemporaryStream> (temporary);
}

juce::Result Replacement::commit()
{
    return temporary->commit();
}

juce::File Replacement::getTemporaryFile() const
{
    return temporary->file;
}

juce::File fileReplacedBy (const juce::File& target)
{
    return linkTarget (target);
}

bool namesOpenDescriptor (const juce::File& target)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (target);
    return false;
#else
    std::vector<fs::path> names;
    linkTarget (target, &names);
    return std::any_of (names.begin(), names.end(), isDescriptorEntry);
#endif
}

juce::Result write (const juce::File& target, const void* data, size_t numBytes)
{
    Replacement replacement (target);
    replacement.createStream()->write (data, numBytes);
    return replacement.commit();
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
