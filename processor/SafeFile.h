#pragma once

#include <juce_core/juce_core.h>

// Replacing a file so that a failure never costs the file it replaces: the new bytes go to a
// temporary file beside the target, whose written size is checked and which is flushed to the
// disk, and only then renamed over the target in one step. Used for preset files, the default
// preset, the settings file and the factory bank install.
namespace SafeFile
{
// Writes `numBytes` bytes to `target`. On failure the target is unchanged byte for byte (or still
// absent), the temporary file is removed, and the result holds the system's reason.
// A target that is a symbolic link stays one: the file it points to (through any chain of links)
// is replaced, its temporary file lying beside that file. On POSIX systems the new file takes the
// permission bits of the file it replaces; a new file is made readable by all, writable by its
// owner (as far as the umask allows). Temporary files in that folder that no writer will finish
// (left by a process killed part way) are removed first; those of live writers are kept.
juce::Result write (const juce::File& target, const void* data, size_t numBytes);

// Writes the text as UTF-8, without a byte-order mark and with its line ends as they are.
juce::Result writeText (const juce::File& target, const juce::String& text);

// Renames a file over `to` (replacing a file there) or a folder to a name that is free, in one
// step on the same disk; the result holds the system's reason on failure.
juce::Result rename (const juce::File& from, const juce::File& to);

// Creates the folder and any missing parents. A folder that another process creates at the same
// moment is success too.
juce::Result createFolder (const juce::File& folder);

// The temporary files write() makes for `target` are named "." + its file name + "." + a random
// hexadecimal number + this suffix, so no preset search ever matches one. Where that would exceed
// the folder's limit on the length of a name, the target's name is cut short in it.
constexpr const char* temporarySuffix = ".saving";
} // namespace SafeFile
