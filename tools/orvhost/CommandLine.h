#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <ostream>

// The tool's arguments as strings, read once at the start of main(), before anything else makes a
// string of them.
//
// On Linux an argument is the bytes the shell passed. The framework's strings hold UTF-8 text
// only, and making one of other bytes overruns its heap (Utf8Text.h), so an argument that is not
// UTF-8 text (a name in a legacy code page, "Voil\xe0.wav" in Latin-1) is refused: the tool names
// it and stops before any work. The path the tool was started by counts too, as the framework reads
// it when it hosts a VST3 plug-in.
//
// On Windows `argv` holds the arguments converted to the ANSI code page, which cannot spell most
// names (a character it lacks becomes "?" or is cut). They are read from the wide command line
// instead, so that any name Windows allows arrives whole; only an argument with half of a UTF-16
// pair (which no text has) is refused.
namespace CommandLine
{
// The arguments after the tool's own path; none when one of them (or that path) is not text, with
// a message on `errors` naming it: "orvhost: argument 4 is not UTF-8 text: "x\xe0yyy.wav"", its
// position on the command line and its bytes with everything but printable ASCII as \xNN (on
// Windows, the UTF-16 units as \uNNNN).
std::optional<juce::StringArray> read (int argc, char* argv[], std::ostream& errors);
} // namespace CommandLine
