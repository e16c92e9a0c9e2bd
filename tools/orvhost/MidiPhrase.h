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

// The most events the tool hands the plug-in in one block. The framework's VST3 host passes no
// more (Steinberg's host checker asks for that) and drops the rest unseen; the framework's VST2
// layers build each block's event list one event at a time, in time that grows with the square of
// the block's events. With the cap a render hears every event, in time linear in their number.
constexpr int maxEventsPerBlock = 2048;

// What fillBlock put into a block.
struct BlockFill
{
    int next = 0;              // the index of the first event left for later blocks
    int numSamples = 0;        // the block's length: the length asked for, or less where it ends early
    int lateEvents = 0;        // events placed after their own sample, held back by a full block
    juce::int64 mostLate = 0;  // the most samples one of them came late
};

// Puts the events of `sequence` from index `next` on that fall before the end of a block into
// `block` (emptied first): the block starts at sample `blockStart` and is `numSamples` long, an
// event's sample is its time in seconds times `sampleRate`, rounded, and events due before the
// block's start come at its sample 0.
// A block holds at most `maxEvents` events: where more would come, it ends early, before the
// sample of the first event that does not fit, so that the next block starts with that sample's
// events. Where the block's first sample alone has more, the block is one sample long and holds
// the first `maxEvents` of them; the others come in the next block, a sample late. No event is
// left out: each is placed in the block that holds its sample or, late, at the start of a later one.
// The sequence is in time order, so each event goes behind the last: the cost is linear in the
// block's events, however many share a sample.
BlockFill fillBlock (const juce::MidiMessageSequence& sequence, int next, juce::int64 blockStart, int numSamples,
                     double sampleRate, juce::MidiBuffer& block, int maxEvents = maxEventsPerBlock);
} // namespace MidiPhrase
