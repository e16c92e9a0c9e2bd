#pragma once

#include <juce_core/juce_core.h>

// Replacing a file so that a failure never costs the file it replaces: the new bytes go to a
// temporary file beside the target, whose written size is checked and which is flushed to the
// disk, and only then renamed over the target in one step. Used for preset files, the default
// preset, the settings file and the factory bank install, and for the host tool's output files.
namespace SafeFile
{
// Writes `numBytes` bytes to `target`. On failure the target is unchanged byte for byte (or still
// absent), the temporary file is removed, and the result holds the system's reason.
// A target that is a symbolic link stays one: the file it points to (through any chain of links)
// is replaced, its temporary file lying beside that file. On POSIX systems the new file takes the
// owner, group and permission bits of the file it replaces, as far as the process may set them (a
// privileged one keeps the owner); a new file is made readable by all, writable by its owner (as
// far as the umask allows). A file this process may not write to is not replaced
// (checkReplaceable()). Temporary files in that folder that no writer will finish
// (left by a process killed part way) are removed first; those of live writers are kept.
juce::Result write (const juce::File& target, const void* data, size_t numBytes);

// A file replaced with what is written to it piece by piece, under the same rules as write(), for
// files too large to hold in memory (a rendered WAV file) and for writers that go back to patch
// what they wrote (a WAV header). The bytes go to a temporary file beside the target (beside the
// file a link leads to); commit() forces it to the disk, gives it the replaced file's owner and
// permission bits and renames it over the target. Until then the target is untouched; an object
// destroyed without commit() removes its temporary file. write() is this with one piece.
class Replacement
{
public:
    explicit Replacement (const juce::File& target);
    ~Replacement();

    // Ok while the temporary file is open and every write to it has succeeded; otherwise the first
    // failure (making the temporary file, or a write), with the system's reason.
    juce::Result getStatus() const;

    // The stream the new content is written to, starting at the file's start. A write either
    // writes all its bytes or fails, and after a failure every later write fails too;
    // setPosition() moves within the file. The stream may be handed to an owner that deletes it
    // (the framework's audio file writers do): it writes nothing once commit() has run or this
    // object is gone.
    std::unique_ptr<juce::OutputStream> createStream();

    // Completes the replacement. On failure (a write failed before, or forcing to the disk or the
    // rename fails now) the temporary file is removed, the target is as it was, and the result
    // holds the reason. Only the first call does anything; later ones return its result.
    juce::Result commit();

    // The hidden temporary file the new content goes to while it exists (for a caller that must
    // remove it itself should its process be stopped), or an empty File when there is none:
    // making it failed, or commit() has renamed or removed it.
    juce::File getTemporaryFile() const;

    // The temporary file and its state, shared with the streams handed out (SafeFile.cpp).
    struct Temporary;

private:
    std::shared_ptr<Temporary> temporary;
    JUCE_DECLARE_NON_COPYABLE (Replacement)
};

// The file that write() or a Replacement for `target` replaces: `target` itself or, when it is a
// symbolic link, the file the link leads to (through any chain of links).
juce::File fileReplacedBy (const juce::File& target);

// Ok where write() may replace `target` (the file a link leads to): it is missing, or this
// process may write to it as opening it for writing would allow, which the privileged user may
// always. Otherwise the system's reason ("Permission denied" for a write-protected file), and
// write() and a Replacement fail with it before they make any file: a file the user protected
// from writing is not replaced behind that protection.
juce::Result checkReplaceable (const juce::File& target);

// Whether `target`, or a link on the way to the file it leads to, is an entry of a process's table
// of open files (/proc/<process>/fd/<n>, to which /dev/stdout, /dev/stderr and /dev/fd/<n> lead).
// Writing such a name replaces whatever file that descriptor has open (the one a shell redirected
// the output to, say), a file the caller was never named: callers that must write only the file
// they were named refuse these. Always false on Windows, which has no such names.
bool namesOpenDescriptor (const juce::File& target);

// Writes the text as UTF-8, without a byte-order mark and with its line ends as they are.
juce::Result writeText (const juce::File& target, const juce::String& text);

// Renames a file over `to` (replacing a file there) or a folder to a name that is free, in one
// step on the same disk; the result holds the system's reason on failure.
juce::Result rename (const juce::File& from, const juce::File& to);

// Creates the folder and any missing parents. A folder that another process creates at the same
// moment is success too.
juce::Result createFolder (const juce::File& folder);

// The temporary files write() makes for `target` are named "." + its file name + "." + a random
// number of exactly 16 lower-case hexadecimal digits + this suffix, the mark of this writer: no
// preset search ever matches one, and the removal of stale temporary files takes only names of
// that shape, never another program's hidden file. Where such a name would exceed the folder's
// limit on the length of a name, the target's name is cut short in it.
constexpr const char* temporarySuffix = ".orvq7.saving";
} // namespace SafeFile
