#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

// The note echoes of the current block. Voices write their note-on and note-off echoes at
// `position`; the audio callback advances `position` after each rendered sample and hands the
// events to the host at the end of the block.
//
// Thread rules: `events` and `position` belong to the thread that renders (the one that called
// beginBlock last). Echoes written on any other thread (parameter listeners on the message
// thread, prepareToPlay, state restores) are queued in a small fixed store and moved into
// `events` at position 0 by the next beginBlock, so a second thread never touches `events`.
// Tests that render outside an audio callback call beginBlock() on their thread first.
class MidiOutputBuffer
{
public:
    static constexpr int reservedBytes = 776;
    static constexpr int maxQueued = 128;

    MidiOutputBuffer();

    juce::MidiBuffer events;
    int position = 0;

    // Echo formats: three bytes on MIDI channel 1.
    // Note-on velocity byte: min (127, trunc (127 * velocity)); note-off velocity 127.
    void addNoteOn (int note, float velocity);
    void addNoteOff (int note);

    // Any short (at most 3-byte) message; routed by thread as described above.
    void addEvent (const juce::MidiMessage& message);

    // Start of a block, on the rendering thread: claims the buffer for this thread and moves
    // echoes queued by other threads into `events` at position 0.
    void beginBlock();

    // End of a block: `out` is emptied; when send is true it receives every event whose position
    // lies in [0, position). Then the buffer is emptied and `position` set to 0. A block that
    // rendered no samples keeps its events for the next block (up to reservedBytes of storage),
    // so note-offs written around empty blocks are not lost.
    void endBlock (juce::MidiBuffer& out, bool send);

    bool isRenderThread() const noexcept;
    int getNumQueued() const noexcept;

private:
    // Adds an event to `events` at sample `at`: behind the others when `at` is not before the
    // last one written (the usual case, in constant time), else in its place.
    void write (const juce::uint8* bytes, int size, int at);
    void queue (uint32_t packed);

    int lastPosition = 0; // position of the last event written into `events` since endBlock

    std::atomic<std::thread::id> renderThread {};
    juce::SpinLock queueLock;
    std::array<uint32_t, maxQueued> queued {};
    int numQueued = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputBuffer)
};
