#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

// orvhost state-roundtrip <plugin> [--untouched NAME]... [--save FILE] [--load FILE]
//
// Sets every own parameter of one instance to a value of its own, saves the host state, restores it
// into a fresh instance of the same file and compares the parameters. The parameters that the
// plug-in keeps out of its state by design (the preset steps, MIDI learn and its switches, the FX
// lock, the holds and the wheels) are reported as such, and must keep the fresh instance's values.
// Parameters named with --untouched are not set in the first instance; a name that is not one of
// the plug-in's parameters is an error.
// --save also writes the saved host state to FILE. --load restores the state read from FILE instead
// of the one just saved: one written with --save by another build of the plug-in in the same format
// (the values set are always the same), so that builds can be checked against each other.
// FILE for --load must be a regular file of at most 8 MB (checked before it is read), whose
// lengths the format's host reads (VST3: the base-64 length prefixes; VST2: the fxb/fxp chunk
// sizes and counts) fit the bytes present and whose VST3 documents its recursive readers can take
// (hostStateLengthsFit), else it is no state of this plug-in. FILE for --save is
// written whole or not at all (OutputFile.h); a folder, pipe or device there, the --load file or
// the plug-in's own files are refused before any work.
// Exit status: 0 every parameter the state holds came back and the others kept their values,
// 1 some did not, 3 none came back or the loaded file is no state of this plug-in, 2 usage, load
// or file error.
int runStateRoundTrip (const juce::StringArray& args);

void printStateRoundTripUsage (std::ostream& out);
