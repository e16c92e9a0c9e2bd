#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// The folders the plug-in takes from its surroundings: the user's home, the library it was loaded
// from, the host's working folder. The framework reads these from the system (HOME, dladdr,
// getcwd) and makes its strings from the raw bytes, which overruns its heap when they are not
// UTF-8 (an old folder name in a legacy code page). So on Linux they are read here, checked with
// Utf8Text first, and a name that is not UTF-8 counts as no name at all: the plug-in then runs as
// without that folder. On Windows the system hands them over as UTF-16 text and the framework's
// own calls are used.
namespace SystemFolders
{
// The user's home folder: HOME, or where HOME is not set the user database's entry, as the
// framework reads it. None when neither names an absolute folder in UTF-8 text; `whyNone`, when
// given, then receives the reason ("the home folder's name (HOME) is not UTF-8 text").
std::optional<juce::File> home (juce::String* whyNone = nullptr);

// The file that holds this code: the plug-in library (through one link, as the framework resolves
// it), or in a program built with the plug-in's code that program's file (runningProgram); none
// when its path is not UTF-8 text, or it is relative and the working folder cannot be named.
std::optional<juce::File> ownLibrary();

// The program this process runs: the host, for a plug-in. On Linux the system's own link to it,
// /proc/self/exe, never the path the program was started by (a bare name where a shell found it
// through PATH). None when that link cannot be read or names no UTF-8 text.
std::optional<juce::File> runningProgram();

// The working folder: none when it cannot be read (removed, say) or its name is not UTF-8 text;
// `whyNone`, when given, then says which.
std::optional<juce::File> workingFolder (juce::String* whyNone = nullptr);

// Whether the framework may ask for the working folder: workingFolder() has one (always on
// Windows). Where its name is not UTF-8 text, asking would overrun the framework's heap.
bool isWorkingFolderNamed();

// Why the framework must not build its list of the system's fonts here; empty when it may (always
// on Windows). It builds that list once in a process, when the first typeface is made (the
// editor's first text), from JUCE_FONT_PATH or the folders fonts.conf names (with HOME and
// XDG_DATA_HOME), resolved from the working folder, and reads the name of everything below those
// folders: all as raw bytes, each of which must be UTF-8 text. Once it may, it always may.
juce::String whyFontsCannotBeListed();
} // namespace SystemFolders
