#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cstring>
#include <limits>

// Adds an event behind every event a MidiBuffer holds, in time linear in the event's bytes.
// MidiBuffer::addEvent walks the buffer from its start to find where the event goes, so a block
// filled with N events one by one costs N * N; events that already come in time order can go
// straight to the end instead.
//
// The caller keeps the order: samplePosition is at least the position of the buffer's last
// event. The buffer is then exactly what addEvent would make of it: the event's length found the
// same way (a system exclusive up to its first 0xF7, a meta event by its length field, others by
// their status byte), nothing added for a length of 0, false for events of more than 65535 bytes.
// The framework's buffer (JUCE 7) stores each event as its 32-bit sample position, its 16-bit
// byte count and its bytes, packed one after the other in `data`.
//
// Allocates only when `data` outgrows its storage, as addEvent does.
inline int midiEventLength (const juce::uint8* bytes, int maxBytes) noexcept
{
    if (maxBytes <= 0)
        return 0;
    const auto first = (unsigned int) bytes[0];
    if (first == 0xf0 || first == 0xf7)
    {
        int i = 1;
        while (i < maxBytes)
            if (bytes[i++] == 0xf7)
                break;
        return i;
    }
    if (first == 0xff)
    {
        if (maxBytes == 1)
            return 1;
        const auto length = juce::MidiMessage::readVariableLengthValue (bytes + 1, maxBytes - 1);
        return juce::jmin (maxBytes, length.value + 2 + length.bytesUsed);
    }
    if (first >= 0x80)
        return juce::jmin (maxBytes, juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) first));
    return 0;
}

inline bool appendMidiEvent (juce::MidiBuffer& buffer, const void* bytes, int maxBytes, int samplePosition)
{
    const auto* source = static_cast<const juce::uint8*> (bytes);
    const int numBytes = midiEventLength (source, maxBytes);
    if (numBytes <= 0)
        return true;
    if (numBytes > (int) std::numeric_limits<juce::uint16>::max())
        return false;

    const auto position = (juce::int32) samplePosition;
    const auto size = (juce::uint16) numBytes;
    constexpr int header = (int) (sizeof (position) + sizeof (size));
    auto& data = buffer.data;
    const int offset = data.size();
    data.insertMultiple (offset, 0, header + numBytes);
    auto* d = data.getRawDataPointer() + offset;
    std::memcpy (d, &position, sizeof (position));
    std::memcpy (d + sizeof (position), &size, sizeof (size));
    std::memcpy (d + header, source, (size_t) numBytes);
    return true;
}

// For events that come in time order as a rule: one at or after `lastPosition` is appended (and
// becomes the last), one that comes earlier is put in its place by MidiBuffer::addEvent. The
// caller keeps `lastPosition` with the buffer: the position of the last event appended since the
// buffer was emptied, 0 for an empty buffer.
inline bool addMidiEventInOrder (juce::MidiBuffer& buffer, const void* bytes, int maxBytes, int samplePosition,
                                 int& lastPosition)
{
    if (samplePosition < lastPosition)
        return buffer.addEvent (bytes, maxBytes, samplePosition);
    lastPosition = samplePosition;
    return appendMidiEvent (buffer, bytes, maxBytes, samplePosition);
}
