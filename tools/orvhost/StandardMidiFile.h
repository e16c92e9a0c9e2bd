#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Reads the bytes of a standard MIDI file strictly, in time linear in its events (but for a sort).
//
// The framework's reader takes much that is broken without a word: a division of 0 (tick times
// then pass as seconds), SMPTE timing with 0 ticks per frame (every time becomes infinite) or at a
// frame rate that is none (played at any speed), an event whose length runs past the end of its
// track (it swallows the rest of the track), a data byte with no status to run on (the rest of the
// track is dropped), a tempo of 0 (every later event at one time). Here the header chunk, the
// division (SMPTE frame rates -24, -25, -29 and -30 only) and every track chunk are checked, each
// track parsed event by event to its exact end: delta times and the lengths of system exclusive
// and meta events as variable-length quantities of at most four bytes, channel messages by their
// status byte or the running status, data bytes only inside channel messages and system exclusive
// messages (whose last byte may be the closing 0xF7), tempos above 0, no event past the end of its
// chunk. Running status goes on across meta and system exclusive events, as the framework's reader
// lets it. Escape events (0xF7: the rest of a system exclusive message sent in packets, or raw
// bytes for a device) may hold any bytes and are passed over.
//
// What it returns is what the framework's reader makes of a file that both take, followed by
// MidiFile::convertTimestampTicksToSeconds, the same numbers to the bit: within each track note-offs
// come before note-ons at the same tick, and a note-on that repeats a sounding key without a
// note-off between them gets a note-off (velocity 0) just before it; times are converted with the
// file's tempo map (tempo and time signature events of every track, 120 bpm before the first tempo)
// or its SMPTE rate. All tracks are merged in time order (at equal times in track order); meta
// events are left out. One departure: SMPTE -29 is 30 drop-frame, timed here at 30000/1001 frames
// per second, where the framework takes 29 (3.4 % slow: a 3-minute piece would end 6 s late).
namespace StandardMidiFile
{
// Times past this many seconds are refused: a 64-bit sample counter at the highest rate the host
// tool takes (768 kHz) could not hold them.
constexpr double maxSeconds = 1.2e13;

// False with the reason in `problem` (for example "a division of 0 ticks per quarter note") when
// the bytes are not a standard MIDI file or hold a time of more than maxSeconds.
bool parse (const void* data, size_t size, juce::MidiMessageSequence& result, juce::String& problem);
} // namespace StandardMidiFile
