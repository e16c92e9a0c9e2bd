#include "StandardMidiFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace StandardMidiFile
{
namespace
{
// Tick times are summed as whole numbers and handed on as doubles, which hold them exactly below 2^53.
constexpr std::uint64_t maxTicks = std::uint64_t (1) << 53;

struct TickEvent
{
    std::uint64_t tick;
    juce::MidiMessage message;
};

using Track = std::vector<TickEvent>;

std::uint32_t bigEndian32 (const juce::uint8* p)
{
    return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3];
}

int bigEndian16 (const juce::uint8* p) { return p[0] << 8 | p[1]; }

bool fail (juce::String& problem, const juce::String& text)
{
    problem = text;
    return false;
}

// A variable-length quantity of at most four bytes (at most 0x0FFFFFFF) starting at `at`, which
// it moves past the quantity. False when the quantity runs past `end` or goes on for a fifth byte.
bool readQuantity (const juce::uint8* bytes, size_t& at, size_t end, std::uint32_t& value)
{
    const auto quantity = juce::MidiMessage::readVariableLengthValue (bytes + at, (int) juce::jmin<size_t> (end - at, 4));
    if (! quantity.isValid())
        return false;
    value = (std::uint32_t) quantity.value;
    at += (size_t) quantity.bytesUsed;
    return true;
}

// Parses one track chunk's events, bytes [begin, end) of the file, into `track` in file order.
bool readTrack (const juce::uint8* bytes, size_t begin, size_t end, int number, Track& track, juce::String& problem)
{
    std::uint64_t tick = 0;
    juce::uint8 runningStatus = 0;
    size_t at = begin;
    while (at < end)
    {
        const auto eventStart = at;
        const auto where = [&] (const char* what)
        { return "track " + juce::String (number) + ", byte " + juce::String ((juce::int64) eventStart) + ": " + what; };

        std::uint32_t delta = 0;
        if (! readQuantity (bytes, at, end, delta))
            return fail (problem, where ("a delta time runs past the end of the track or is longer than four bytes"));
        tick += delta;
        if (tick >= maxTicks)
            return fail (problem, where ("its tick times overflow"));
        if (at >= end)
            return fail (problem, where ("the track ends with a delta time but no event"));

        const auto first = bytes[at];
        if (first == 0xff || first == 0xf0 || first == 0xf7)
        {
            // Meta event (type, length, data) or system exclusive (length, data).
            size_t data = at + (first == 0xff ? 2 : 1);
            std::uint32_t length = 0;
            if (data > end || ! readQuantity (bytes, data, end, length))
                return fail (problem, where ("the length of a meta or system exclusive event runs past the end of its track"));
            if (length > end - data)
                return fail (problem, where ("a meta or system exclusive event runs past the end of its track"));
            if (first == 0xff)
            {
                if (bytes[at + 1] == 0x51 && length != 3)
                    return fail (problem, where ("a tempo event whose length is not 3"));
                if (bytes[at + 1] == 0x51 && bytes[data] == 0 && bytes[data + 1] == 0 && bytes[data + 2] == 0)
                    return fail (problem, where ("a tempo of 0 microseconds per quarter note"));
                track.push_back ({ tick, juce::MidiMessage (bytes + at, (int) (data + length - at), 0.0) });
            }
            else if (first == 0xf0)
            {
                // Data bytes only: a status byte would end the message on a MIDI cable. The last
                // byte may be the closing 0xF7; a message sent in packets goes on in escape events.
                for (size_t i = data; i < data + length; ++i)
                    if (bytes[i] >= 0x80 && ! (bytes[i] == 0xf7 && i + 1 == data + length))
                        return fail (problem, where ("a system exclusive message with a status byte inside it"));
                // The message is the status byte followed by the data, without the length.
                std::vector<juce::uint8> message (1 + (size_t) length);
                message[0] = first;
                std::memcpy (message.data() + 1, bytes + data, length);
                track.push_back ({ tick, juce::MidiMessage (message.data(), (int) message.size(), 0.0) });
            }
            at = data + length;
            continue;
        }

        juce::uint8 status = first;
        if (first >= 0x80)
        {
            if (first >= 0xf0)
                return fail (problem, where ("a status byte that a MIDI file does not hold as an event"));
            runningStatus = first;
            ++at;
        }
        else if (runningStatus == 0)
        {
            return fail (problem, where ("a data byte with no status byte before it"));
        }
        else
        {
            status = runningStatus;
        }
        const int dataBytes = juce::MidiMessage::getMessageLengthFromFirstByte (status) - 1;
        if ((size_t) dataBytes > end - at)
            return fail (problem, where ("a channel message runs past the end of its track"));
        for (int i = 0; i < dataBytes; ++i)
            if (bytes[at + (size_t) i] >= 0x80)
                return fail (problem, where ("a channel message with a status byte where its data should be"));
        track.push_back ({ tick, dataBytes == 1 ? juce::MidiMessage (status, bytes[at], 0.0)
                                                : juce::MidiMessage (status, bytes[at], bytes[at + 1], 0.0) });
        at += (size_t) dataBytes;
    }
    return true;
}

// What the framework's reader does to each track: note-offs before note-ons at the same tick, and
// a note-off (velocity 0) before every note-on of a key that sounds already. The note-offs are
// found in one pass, key by key, where MidiMessageSequence::updateMatchedPairs searches ahead from
// every note-on and inserts into the middle of its list (quadratic for many repeated notes).
Track sortedWithMatchingNoteOffs (Track track)
{
    std::stable_sort (track.begin(), track.end(), [] (const TickEvent& a, const TickEvent& b)
    {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        return a.message.isNoteOff() && b.message.isNoteOn();
    });

    Track result;
    result.reserve (track.size());
    bool sounding[16][128] = {};
    for (auto& event : track)
    {
        const auto& m = event.message;
        if (m.isNoteOn())
        {
            auto& key = sounding[m.getChannel() - 1][m.getNoteNumber()];
            if (key)
                result.push_back ({ event.tick, juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()) });
            key = true;
        }
        else if (m.isNoteOff())
        {
            sounding[m.getChannel() - 1][m.getNoteNumber()] = false;
        }
        result.push_back (std::move (event));
    }
    return result;
}

// The tempo map, as MidiFile::convertTimestampTicksToSeconds walks it for every event: at each
// tick that holds tempo or time signature events, the seconds reached there and the seconds per
// tick from there on. Built once, so that converting N events costs N and not N times the map.
class TempoMap
{
public:
    TempoMap (const std::vector<Track>& tracks, int ticksPerQuarter) : tickLength (1.0 / ticksPerQuarter)
    {
        // Tempo events of every track in track order, then time signature events: the order in
        // which the framework collects them, sorted by tick in the same stable way.
        struct Change
        {
            std::uint64_t tick;
            bool isTempo;
            double secondsPerQuarter;
        };
        std::vector<Change> changes;
        for (const auto& track : tracks)
            for (const auto& e : track)
                if (e.message.isTempoMetaEvent())
                    changes.push_back ({ e.tick, true, e.message.getTempoSecondsPerQuarterNote() });
        for (const auto& track : tracks)
            for (const auto& e : track)
                if (e.message.isTimeSignatureMetaEvent())
                    changes.push_back ({ e.tick, false, 0.0 });
        std::stable_sort (changes.begin(), changes.end(), [] (const Change& a, const Change& b) { return a.tick < b.tick; });

        // The same sums in the same order as the framework's, so the same numbers to the bit.
        double lastTime = 0.0, correctedTime = 0.0, secondsPerTick = 0.5 * tickLength;
        for (size_t i = 0; i < changes.size();)
        {
            const auto eventTime = (double) changes[i].tick;
            correctedTime += (eventTime - lastTime) * secondsPerTick;
            lastTime = eventTime;
            for (; i < changes.size() && (double) changes[i].tick == eventTime; ++i)
                if (changes[i].isTempo)
                    secondsPerTick = tickLength * changes[i].secondsPerQuarter;
            points.push_back ({ eventTime, correctedTime, secondsPerTick });
        }
    }

    // Seconds of the ticks of one track's events, which come in tick order.
    class Walker
    {
    public:
        explicit Walker (const TempoMap& m) : map (m) {}

        double secondsAt (double time)
        {
            // The last point before `time`: a point at `time` itself changes only what follows.
            while (next < map.points.size() && map.points[next].tick < time)
                ++next;
            const Point& last = next == 0 ? map.start : map.points[next - 1];
            return last.seconds + (time - last.tick) * last.secondsPerTick;
        }

    private:
        const TempoMap& map;
        size_t next = 0;
    };

private:
    struct Point
    {
        double tick, seconds, secondsPerTick;
    };

    double tickLength;
    Point start { 0.0, 0.0, 0.5 * tickLength }; // 120 bpm before the first tempo event
    std::vector<Point> points;
};
} // namespace

bool parse (const void* data, size_t size, juce::MidiMessageSequence& result, juce::String& problem)
{
    result.clear();
    const auto* bytes = static_cast<const juce::uint8*> (data);

    // A RIFF MIDI file holds the standard one behind a few words of its own; like the framework's
    // reader, look for its header among the first nine words.
    size_t start = 0;
    if (size >= 4 && std::memcmp (bytes, "RIFF", 4) == 0)
        for (size_t at = 4; at <= 32 && at + 4 <= size; at += 4)
            if (std::memcmp (bytes + at, "MThd", 4) == 0)
            {
                start = at;
                break;
            }

    if (size - start < 8 || std::memcmp (bytes + start, "MThd", 4) != 0)
        return fail (problem, "it does not start with a header chunk (MThd)");
    const auto headerLength = bigEndian32 (bytes + start + 4);
    if (headerLength < 6)
        return fail (problem, "a header chunk of " + juce::String ((juce::int64) headerLength) + " bytes, fewer than 6");
    if (headerLength > size - start - 8)
        return fail (problem, "a header chunk that runs past the end of the file");
    const auto* header = bytes + start + 8;
    const int format = bigEndian16 (header), numTracks = bigEndian16 (header + 2), division = bigEndian16 (header + 4);
    if (format > 2)
        return fail (problem, "format " + juce::String (format) + ", not 0, 1 or 2");
    if (format == 0 && numTracks != 1)
        return fail (problem, "format 0 with " + juce::String (numTracks) + " tracks, not one");
    const bool smpte = (division & 0x8000) != 0;
    const int framesPerSecond = -(int) (juce::int8) (division >> 8), ticksPerFrame = division & 0xff;
    if (! smpte && division == 0)
        return fail (problem, "a division of 0 ticks per quarter note");
    if (smpte && ticksPerFrame == 0)
        return fail (problem, "SMPTE timing with 0 ticks per frame");
    const bool isFrameRate = framesPerSecond == 24 || framesPerSecond == 25 || framesPerSecond == 29
                             || framesPerSecond == 30;
    if (smpte && ! isFrameRate)
        return fail (problem, "SMPTE timing at " + juce::String (-framesPerSecond)
                                  + " frames per second, not -24, -25, -29 or -30");
    // -29 stands for 30 drop-frame: 30000/1001 frames per second.
    const double frameRate = framesPerSecond == 29 ? 30000.0 / 1001.0 : (double) framesPerSecond;

    // Chunks up to the file's end: track chunks, and chunks of other kinds, which are skipped.
    std::vector<Track> tracks;
    for (size_t at = start + 8 + headerLength; at < size;)
    {
        const auto where = "byte " + juce::String ((juce::int64) at) + ": ";
        if (size - at < 8)
            return fail (problem, where + "a chunk header cut short by the file's end");
        const auto length = bigEndian32 (bytes + at + 4);
        if (length > size - at - 8)
            return fail (problem, where + "a chunk of " + juce::String ((juce::int64) length) + " bytes, of which "
                                      + juce::String ((juce::int64) (size - at - 8)) + " are in the file");
        if (std::memcmp (bytes + at, "MTrk", 4) == 0)
        {
            tracks.emplace_back();
            if (! readTrack (bytes, at + 8, at + 8 + length, (int) tracks.size(), tracks.back(), problem))
                return false;
        }
        at += 8 + (size_t) length;
    }
    if ((int) tracks.size() != numTracks)
        return fail (problem, juce::String ((int) tracks.size()) + " track chunks where its header announces "
                                  + juce::String (numTracks));

    for (auto& track : tracks)
        track = sortedWithMatchingNoteOffs (std::move (track));

    // Seconds for every event; then all tracks merged in time order, at equal times in track order
    // (as adding each track's events in turn to one sequence orders them), meta events left out.
    const TempoMap tempoMap (tracks, smpte ? 1 : division);
    struct Timed
    {
        double seconds;
        juce::MidiMessage* message;
    };
    std::vector<Timed> merged;
    for (auto& track : tracks)
    {
        TempoMap::Walker walker (tempoMap);
        for (auto& e : track)
        {
            const auto ticks = (double) e.tick;
            const double seconds = smpte ? ticks / (frameRate * ticksPerFrame) : walker.secondsAt (ticks);
            if (! (seconds <= maxSeconds))
                return fail (problem, "its times overflow: an event comes at " + juce::String (seconds, 0) + " s");
            if (! e.message.isMetaEvent())
                merged.push_back ({ seconds, &e.message });
        }
    }
    std::stable_sort (merged.begin(), merged.end(), [] (const Timed& a, const Timed& b) { return a.seconds < b.seconds; });

    for (const auto& t : merged)
    {
        t.message->setTimeStamp (t.seconds);
        result.addEvent (std::move (*t.message)); // behind the last event: constant time
    }
    return true;
}
} // namespace StandardMidiFile
