#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <chrono>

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

// The largest MIDI file read: far above a song's (100,000 notes take about 1 MB), so that a wrong
// or endless input stops early.
constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

// How long reading a pipe waits for a writer, and then for each next piece of data.
constexpr std::chrono::milliseconds defaultPipeWait { 3000 };

// Reads a standard MIDI file (StandardMidiFile::parse): all tracks merged, tick times converted to
// seconds with the file's own tempo map (or its SMPTE time base), meta events (tempo, names, end
// of track) left out. The file is a regular file of at most maxFileBytes, or a pipe, such as the
// one of a shell's process substitution (`--midi <(cat song.mid)`): that is read until its
// writer closes it, up to maxFileBytes, and given up when nothing comes for `pipeWait` (a pipe
// that no program writes into would otherwise keep the read waiting for ever; the error says how
// many bytes came before, if any, and that the writer has not closed the pipe); Windows reads
// regular files only. Anything else (a folder, a device) is refused unread. False with an error text when the file cannot be read or
// is not a standard MIDI file.
bool readFile (const juce::File& file, juce::MidiMessageSequence& result, juce::String& error,
               std::chrono::milliseconds pipeWait = defaultPipeWait);

// Puts the events of `sequence` from index `next` on that fall before the end of a block into
// `block` (emptied first): the block starts at sample `blockStart` and is `numSamples` long, an
// event's sample is its time in seconds times `sampleRate`, rounded, and events due before the
// block's start come at its sample 0. Returns the index of the first event left for later blocks.
// The sequence is in time order, so each event goes behind the last: the cost is linear in the
// block's events, however many share a sample.
int fillBlock (const juce::MidiMessageSequence& sequence, int next, juce::int64 blockStart, int numSamples,
               double sampleRate, juce::MidiBuffer& block);
} // namespace MidiPhrase
