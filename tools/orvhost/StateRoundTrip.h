#pragma once

#include <juce_core/juce_core.h>

// orvhost state-roundtrip <plugin> [--untouched NAME]...
//
// Sets every own parameter of one instance to a value of its own, saves the host state, restores it
// into a fresh instance of the same file and compares the parameters. Parameters named with
// --untouched (those the plug-in keeps out of its state) are left alone.
// Exit status: 0 all changed parameters came back, 1 some did not, 3 none did (the plug-in restores
// no state), 2 usage or load error.
int runStateRoundTrip (const juce::StringArray& args);
