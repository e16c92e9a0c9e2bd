#pragma once

#include <juce_core/juce_core.h>
#include <initializer_list>
#include <ostream>
#include <utility>

// The working folder that the tool's relative paths start from, read once when the tool starts.
//
// The framework reads the working folder on its own (to resolve a relative path, around loading a
// plug-in, to find the tool's own file) and makes a string of its bytes unchecked, which overruns
// its heap when the folder's name is not UTF-8 text (an old name in a legacy code page). So on Linux
// the tool reads it itself, checked with Utf8Text, before the framework is asked anything. Where
// the name is not UTF-8 text, or the folder cannot be read at all (removed while the tool ran in
// it), relative paths name nothing: each command refuses them before any work
// (relativePathRefusal), and the tool moves to the root folder at once, so that the framework never
// sees the old one. Every path the tool then uses is absolute, so moving changes none of them.
// Windows hands the folder over as UTF-16 text, which the framework reads safely.
namespace WorkingFolder
{
// Reads the working folder and, when it has no name the tool can use, leaves it for the root
// folder. Called once, by main() before anything else. False, with a message on `errors`, when
// the tool could not leave it (then nothing may run).
bool settle (std::ostream& errors);

// The file a path argument names: an absolute path as it is, "~" or "~/..." in the home folder
// (SystemFolders::home(), not the framework's unchecked reading of HOME), a relative one from the
// working folder read by settle(). A relative path where the folder has no name, or one from a
// home folder that has none, is refused before this is asked (relativePathRefusal); it names no
// file here.
juce::File resolve (const juce::String& path);

// For the path arguments of a command, each with what names it ("--out", "the plug-in path"): why
// the first relative one cannot be used, "<what> is the relative path "<path>", but the working
// folder's name is not UTF-8 text (or: the working folder cannot be read (<reason>)), so it names
// no file: give an absolute path"; the same for a path that starts at a home folder that has no
// usable name; or an empty string when all can. Empty paths (options not given) are left out.
juce::String relativePathRefusal (std::initializer_list<std::pair<juce::String, juce::String>> paths);
} // namespace WorkingFolder
