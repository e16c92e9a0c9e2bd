#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

// orvhost render <plugin> [--midi file.mid] [--preset file.pq7k] [--rate 48000] [--block 256]
//                         [--seconds N] [--out out.wav] [--channels 2|6]
//
// Loads the plug-in, optionally gives it a preset as its state, plays a MIDI file (or the built-in
// phrase) into it block by block with a play head at 120 bpm that reports the transport playing
// (after one silent warm-up block with the transport stopped), writes the output as a 24-bit WAV file and prints peak, RMS, the count of non-finite samples and
// the real-time factor of the rendering.
//
// Exit codes: 0 rendered, 1 the plug-in, a file or the output failed, 2 bad arguments,
// 3 rendered but the output held non-finite samples (written as silence in the file).
int runRender (const juce::StringArray& args);

void printRenderUsage (std::ostream& out);
