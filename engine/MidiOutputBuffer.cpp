#include "engine/MidiOutputBuffer.h"

#include "engine/MidiBufferAppend.h"

namespace
{
uint32_t pack (const juce::uint8* data, int size) noexcept
{
    uint32_t p = (uint32_t) juce::jlimit (0, 3, size) << 24;
    for (int i = 0; i < juce::jmin (3, size); ++i)
        p |= (uint32_t) data[i] << (8 * i);
    return p;
}
} // namespace

MidiOutputBuffer::MidiOutputBuffer()
{
    events.ensureSize ((size_t) reservedBytes);
}

void MidiOutputBuffer::addNoteOn (int note, float velocity)
{
    const int vel = juce::jmin (127, (int) (127.0f * juce::jmax (0.0f, velocity)));
    const juce::uint8 bytes[3] { 0x90, (juce::uint8) juce::jlimit (0, 127, note), (juce::uint8) vel };
    if (isRenderThread())
        write (bytes, 3, position);
    else
        queue (pack (bytes, 3));
}

void MidiOutputBuffer::addNoteOff (int note)
{
    const juce::uint8 bytes[3] { 0x80, (juce::uint8) juce::jlimit (0, 127, note), 127 };
    if (isRenderThread())
        write (bytes, 3, position);
    else
        queue (pack (bytes, 3));
}

void MidiOutputBuffer::addEvent (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (size <= 0 || size > 3)
        return;
    if (isRenderThread())
        write (message.getRawData(), size, position);
    else
        queue (pack (message.getRawData(), size));
}

bool MidiOutputBuffer::isRenderThread() const noexcept
{
    return renderThread.load (std::memory_order_acquire) == std::this_thread::get_id();
}

int MidiOutputBuffer::getNumQueued() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (queueLock);
    return numQueued;
}

void MidiOutputBuffer::write (const juce::uint8* bytes, int size, int at)
{
    // Echoes come in the order of their positions: each goes behind the others in constant time.
    addMidiEventInOrder (events, bytes, size, at, lastPosition);
}

void MidiOutputBuffer::queue (uint32_t packed)
{
    const juce::SpinLock::ScopedLockType sl (queueLock);
    if (numQueued < maxQueued)
        queued[(size_t) numQueued++] = packed;
}

void MidiOutputBuffer::beginBlock()
{
    renderThread.store (std::this_thread::get_id(), std::memory_order_release);

    // Never wait here: when another thread is queueing right now, its echoes go out next block.
    const juce::SpinLock::ScopedTryLockType tl (queueLock);
    if (! tl.isLocked())
        return;
    for (int i = 0; i < numQueued; ++i)
    {
        const auto p = queued[(size_t) i];
        const juce::uint8 bytes[3] { (juce::uint8) (p & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                     (juce::uint8) ((p >> 16) & 0xff) };
        write (bytes, (int) (p >> 24), 0);
    }
    numQueued = 0;
}

void MidiOutputBuffer::endBlock (juce::MidiBuffer& out, bool send)
{
    out.clear();

    if (send && position == 0)
    {
        // Nothing was rendered: keep the echoes (all at position 0) for the next block, bounded.
        if ((int) events.data.size() <= reservedBytes)
            return;
    }

    // `out` is empty and the events come in order: each goes behind the last.
    if (send)
        for (const auto meta : events)
            if (meta.samplePosition >= 0 && meta.samplePosition < position)
                appendMidiEvent (out, meta.data, meta.numBytes, meta.samplePosition);

    events.clear();
    position = 0;
    lastPosition = 0;
}
