#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

// orvhost render <plugin> [--midi file.mid] [--preset file.pq7k] [--rate 48000] [--block 256]
//                         [--seconds N] [--out out.wav] [--channels 2|6] [--float]
//
// Loads the plug-in, optionally gives it a preset as its state, plays a MIDI file (or the built-in
// phrase) into it block by block with a play head at 120 bpm that reports the transport playing
// (after one silent warm-up block with the transport stopped), writes the output as a WAV file
// (24-bit, or 32-bit float with --float) and prints peak, RMS, the count of samples above full
// scale (clipped in a 24-bit file, with a warning) and of non-finite samples, and the real-time
// factor of the rendering.
//
// --midi names a regular file of at most 8 MB or a pipe (a shell's `<(cat song.mid)`), read until
// its writer closes it and given up when nothing comes through it for 3 s; anything else (a folder,
// a device) is refused unread (MidiPhrase::readFile). The file is read strictly: a division of 0,
// SMPTE timing with 0 ticks per frame, an event that runs past the end of its track, times that
// overflow a sample counter and the like are "not a standard MIDI file" (StandardMidiFile). A MIDI
// file that lasts more than 86400 s, the most --seconds takes, is refused before the render.
//
// A block hands the plug-in at most MidiPhrase::maxEventsPerBlock (2048) MIDI events: one that
// would carry more ends early and the next starts with the rest. Events beyond that number at one
// sample come in the next blocks, a sample later for each further 2048, and the tool warns with
// their count (MidiPhrase::fillBlock).
//
// At the MIDI's end every note still held is released and the sustain pedal goes up, as when a
// host stops playback. Without --seconds the render then goes on until every output channel has
// stayed within -90 dBFS of a constant value for one second, so that a constant offset counts as
// silence (at most 60 s past the end, with a warning when cut there).
//
// The preset file must be a regular file of the plug-in's program XML (root "orv", "programs",
// "program"): anything else fails, as the plug-in would ignore it silently. It is read after the
// plug-in has loaded, so the presets that a first run installs can be named. Without a preset the
// plug-in plays its "Default" preset; when it started without one, the tool warns with the reason:
// another process holds the plug-in's install lock, the home folder does not exist or the factory
// presets could not be installed, there is no Default.pq7k, or the reason the Default.pq7k found
// was refused (checked as --preset files are). --rate takes whole numbers of Hz.
//
// The WAV file is written through a hidden temporary file beside it and renamed over --out only
// when complete (OutputFile.h): a render that fails or is killed leaves an existing file as it
// was. --out must not name a folder or anything else that is not a regular file, nor a file the
// render reads (--midi, --preset, the plug-in): that is refused before the render starts.
//
// Exit codes: 0 rendered, 1 the plug-in, a file or the output failed, 2 bad arguments,
// 3 rendered but the output held non-finite samples (written as silence in the file).
int runRender (const juce::StringArray& args);

void printRenderUsage (std::ostream& out);
