#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The MIDI that `orvhost render` plays: a standard MIDI file or the tool's own phrase. Both come
// as one sequence of channel messages whose time stamps are in seconds from the start.
namespace MidiPhrase
{
// Tempo of the built-in phrase and of the play head the render reports.
constexpr double tempoBpm = 120.0;

// Four bars at 120 bpm in A minor: sustained chords on the sustain pedal, a bass line and a
// melody with two pitch bends. Every note and the pedal are released at the end of bar four
// and the wheel is back at its centre.
juce::MidiMessageSequence builtIn();

// Reads a standard MIDI file: all tracks merged, tick times converted to seconds with the file's
// own tempo map (or its SMPTE time base), meta events (tempo, names, end of track) left out.
// False with an error text when the file cannot be read or is not a MIDI file.
bool readFile (const juce::File& file, juce::MidiMessageSequence& result, juce::String& error);
} // namespace MidiPhrase
