// The host tool's MIDI input (tools/orvhost): the strict MIDI file reader, reading regular files
// and pipes, and putting each block's events into the block's MIDI buffer.
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include "LinearCost.h"
#include "TestHome.h"
#include "tools/orvhost/MidiPhrase.h"
#include "tools/orvhost/StandardMidiFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::string;

Bytes bytesOf (std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b += (char) (unsigned char) v;
    return b;
}

Bytes bigEndian (juce::uint32 value, int count)
{
    Bytes b;
    for (int i = count - 1; i >= 0; --i)
        b += (char) (unsigned char) (value >> (8 * i));
    return b;
}

Bytes quantity (juce::uint32 value)
{
    Bytes b (1, (char) (value & 0x7f));
    while ((value >>= 7) != 0)
        b.insert (b.begin(), (char) (0x80 | (value & 0x7f)));
    return b;
}

// An event: its delta time, then its bytes.
Bytes at (juce::uint32 delta, const Bytes& body) { return quantity (delta) + body; }

Bytes tempo (juce::uint32 microsecondsPerQuarter)
{
    return bytesOf ({ 0xff, 0x51, 3 }) + bigEndian (microsecondsPerQuarter, 3);
}

const Bytes timeSignature = bytesOf ({ 0xff, 0x58, 4, 3, 2, 24, 8 });
const Bytes endOfTrack = bytesOf ({ 0, 0xff, 0x2f, 0 });

Bytes chunk (const char* type, const Bytes& body) { return Bytes (type, 4) + bigEndian ((juce::uint32) body.size(), 4) + body; }

// A file of the given tracks, each closed with an end-of-track event; numTracks < 0: their count.
Bytes midiFile (int format, int division, const std::vector<Bytes>& tracks, int numTracks = -1)
{
    Bytes file = chunk ("MThd", bigEndian ((juce::uint32) format, 2)
                                    + bigEndian ((juce::uint32) (numTracks < 0 ? (int) tracks.size() : numTracks), 2)
                                    + bigEndian ((juce::uint32) division, 2));
    for (const auto& t : tracks)
        file += chunk ("MTrk", t + endOfTrack);
    return file;
}

// What the tool made of a file before it read files itself: the framework's reader with matching
// note-offs, its conversion to seconds, and every track's events but meta events in one sequence.
juce::MidiMessageSequence readByFramework (const Bytes& bytes)
{
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (in, true));
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence result;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (! holder->message.isMetaEvent())
                result.addEvent (holder->message);
    result.sort();
    return result;
}

void expectSameEvents (const juce::MidiMessageSequence& got, const juce::MidiMessageSequence& expected, const char* name)
{
    ASSERT_EQ (got.getNumEvents(), expected.getNumEvents()) << name;
    for (int i = 0; i < got.getNumEvents(); ++i)
    {
        const auto& g = got.getEventPointer (i)->message;
        const auto& e = expected.getEventPointer (i)->message;
        EXPECT_EQ (g.getTimeStamp(), e.getTimeStamp()) << name << ", event " << i;
        ASSERT_EQ (g.getRawDataSize(), e.getRawDataSize()) << name << ", event " << i;
        EXPECT_EQ (std::memcmp (g.getRawData(), e.getRawData(), (size_t) g.getRawDataSize()), 0) << name << ", event " << i;
    }
}

juce::File workFolder()
{
    return orvtest::makeUniqueFolder (juce::File::getSpecialLocation (juce::File::userHomeDirectory), "midi-");
}

juce::File writeFile (const juce::File& folder, const char* name, const Bytes& bytes)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// Note-ons on keys 36 to 95 in turn, all at tick 0: every key repeats without a note-off.
Bytes manyNoteOnsAtOneTick (int count)
{
    Bytes track;
    for (int i = 0; i < count; ++i)
        track += at (0, bytesOf ({ 0x90, 36 + i % 60, 100 }));
    return midiFile (0, 480, { track });
}
} // namespace

// Files that the framework's reader reads correctly come out exactly as the tool read them
// through it before: the same events in the same order at the same times to the bit.
TEST (HostMidiFile, ReadsValidFilesAsTheFrameworkDoes)
{
    const Bytes notes = at (0, bytesOf ({ 0x90, 60, 100 })) + at (0, bytesOf ({ 64, 90 }))  // running status
                        + at (0, bytesOf ({ 0xb0, 64, 127 })) + at (700, bytesOf ({ 0xe0, 0, 80 }))
                        + at (260, bytesOf ({ 0x80, 60, 64 })) + at (0, bytesOf ({ 0x90, 64, 0 }))  // velocity 0: off
                        + at (480, bytesOf ({ 0xc0, 7 })) + at (0, bytesOf ({ 0xd0, 50 }))
                        + at (1, bytesOf ({ 0x90, 67, 80 })) + at (999, bytesOf ({ 0x80, 67, 0 }));
    const struct
    {
        const char* name;
        Bytes file;
    } cases[] = {
        { "tempo map in its own track, changes on and between note ticks",
          midiFile (1, 480, { at (0, tempo (500000)) + at (0, timeSignature) + at (960, tempo (1000000))
                                  + at (480, tempo (250000)) + at (0, timeSignature) + at (3, tempo (333333)),
                              notes }) },
        { "tempo changes in two tracks at the same tick: the later track's counts",
          midiFile (1, 96, { at (0, tempo (400000)) + at (100, tempo (900000)),
                             at (100, tempo (300000)) + at (0, bytesOf ({ 0x91, 50, 70 })) + at (5, timeSignature)
                                 + at (50, bytesOf ({ 0x81, 50, 0 })) }) },
        { "repeated note-ons without note-offs, and an off written after an on at the same tick",
          midiFile (0, 480, { at (0, bytesOf ({ 0x90, 60, 100 })) + at (10, bytesOf ({ 0x90, 60, 90 }))
                                  + at (0, bytesOf ({ 0x92, 60, 90 })) + at (10, bytesOf ({ 0x90, 60, 80 }))
                                  + at (0, bytesOf ({ 0x80, 60, 64 })) + at (10, bytesOf ({ 0x90, 60, 0 }))
                                  + at (0, bytesOf ({ 0x92, 60, 1 })) }) },
        { "SMPTE time, 25 frames of 40 ticks", midiFile (0, 0xe728, { notes + at (7, tempo (100000)) + notes }) },
        { "independent sequences (format 2) with system exclusive",
          midiFile (2, 240, { notes, at (5, bytesOf ({ 0xf0, 3, 0x43, 0x10, 0xf7 })) + at (0, tempo (600000)) + notes }) },
        { "wrapped in a RIFF file",
          Bytes ("RIFF", 4) + bigEndian (0, 4) + Bytes ("RMIDdata", 8) + bigEndian (0, 4) + midiFile (0, 480, { notes }) },
        { "thousands of repeated note-ons at one tick", manyNoteOnsAtOneTick (3000) },
    };
    for (const auto& c : cases)
    {
        juce::MidiMessageSequence read;
        juce::String problem;
        ASSERT_TRUE (StandardMidiFile::parse (c.file.data(), c.file.size(), read, problem)) << c.name << ": " << problem;
        expectSameEvents (read, readByFramework (c.file), c.name);
    }
}

// Broken files are refused, with the reason, where the framework's reader played them wrongly:
// times of 0 or infinite seconds, or everything after a broken event lost without a word.
TEST (HostMidiFile, RefusesWhatIsNoStandardMidiFile)
{
    const Bytes note = at (0, bytesOf ({ 0x90, 60, 100 })) + at (96, bytesOf ({ 0x80, 60, 64 }));
    // Tempo 0xFFFFFF at one tick per quarter note: each longest delta time is 4.5e9 s.
    Bytes longGaps = at (0, tempo (0xffffff));
    for (int i = 0; i < 3000; ++i)
        longGaps += at (0x0fffffff, bytesOf ({ 0x90, 60, 100 }));
    const struct
    {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        { "division 0", midiFile (0, 0, { note }), "a division of 0 ticks per quarter note" },
        { "SMPTE without ticks", midiFile (0, 0xe700, { note }), "SMPTE timing with 0 ticks per frame" },
        { "SMPTE at no frame rate", midiFile (0, 0xe001, { note }),
          "SMPTE timing at -32 frames per second, not -24, -25, -29 or -30" },
        { "meta event past its track's end",
          midiFile (0, 96, { at (0, bytesOf ({ 0xff, 0x01, 100, 'c', 'u', 't' })) + note }),
          "a meta or system exclusive event runs past the end of its track" },
        { "system exclusive past its track's end",
          midiFile (0, 96, { at (0, bytesOf ({ 0xf0, 0x7f, 1, 2, 0xf7 })) + note }),
          "a meta or system exclusive event runs past the end of its track" },
        { "status byte inside a system exclusive",
          midiFile (0, 96, { at (0, bytesOf ({ 0xf0, 4, 0x7e, 0x90, 0x3c, 0xf7 })) + note }),
          "a system exclusive message with a status byte inside it" },
        { "track cut inside a note-on",
          midiFile (0, 96, {}, 1) + chunk ("MTrk", note + at (0, bytesOf ({ 0x90, 60 }))),
          "a channel message runs past the end of its track" },
        { "data byte without status", midiFile (0, 96, { at (0, bytesOf ({ 60, 100 })) + note }),
          "a data byte with no status byte before it" },
        { "status byte inside a note-on", midiFile (0, 96, { at (0, bytesOf ({ 0x90, 60, 0x90 })) }),
          "a channel message with a status byte where its data should be" },
        { "delta time of five bytes", midiFile (0, 96, { bytesOf ({ 0x81, 0x80, 0x80, 0x80, 0 }) + note }),
          "longer than four bytes" },
        { "real-time status byte", midiFile (0, 96, { at (0, bytesOf ({ 0xf8 })) + note }),
          "a status byte that a MIDI file does not hold as an event" },
        { "tempo of two bytes", midiFile (0, 96, { at (0, bytesOf ({ 0xff, 0x51, 2, 7, 0xa1 })) + note }),
          "a tempo event whose length is not 3" },
        { "tempo of 0", midiFile (0, 96, { at (0, tempo (0)) + note }),
          "a tempo of 0 microseconds per quarter note" },
        { "fewer tracks than announced", midiFile (1, 96, { note }, 2), "1 track chunks where its header announces 2" },
        { "chunk past the file's end", midiFile (0, 96, {}, 1) + Bytes ("MTrk", 4) + bigEndian (100, 4) + note,
          "a chunk of 100 bytes, of which 8 are in the file" },
        { "times that overflow", midiFile (0, 1, { longGaps }), "its times overflow" },
        { "format 3", midiFile (3, 96, { note }), "format 3, not 0, 1 or 2" },
        { "text", Bytes ("not midi\n"), "it does not start with a header chunk" },
    };
    const auto folder = workFolder();
    for (const auto& c : cases)
    {
        const auto file = writeFile (folder, "broken.mid", c.file);
        juce::MidiMessageSequence read;
        juce::String error;
        EXPECT_FALSE (MidiPhrase::readFile (file, read, error)) << c.name;
        EXPECT_TRUE (error.startsWith ("not a standard MIDI file (")) << c.name << ": " << error;
        EXPECT_TRUE (error.contains (c.reason)) << c.name << ": " << error;
    }
}

// SMPTE -29 is 30 drop-frame, 30000/1001 frames per second: a note-off 3000 frames of 4 ticks
// after its note-on comes 100.1 s after it (at 29 frames per second it came at 103.4 s).
TEST (HostMidiFile, TimesThirtyDropFrameAtItsFrameRate)
{
    const auto file = midiFile (0, 0xe304, { at (0, bytesOf ({ 0x90, 60, 100 }))
                                                 + at (12000, bytesOf ({ 0x80, 60, 64 })) });
    juce::MidiMessageSequence read;
    juce::String problem;
    ASSERT_TRUE (StandardMidiFile::parse (file.data(), file.size(), read, problem)) << problem;
    ASSERT_EQ (read.getNumEvents(), 2);
    EXPECT_EQ (read.getEventPointer (0)->message.getTimeStamp(), 0.0);
    EXPECT_DOUBLE_EQ (read.getEventPointer (1)->message.getTimeStamp(), 100.1);
}

// Only a regular file of at most 8 MB or a pipe is read: anything else is refused at once, unread.
TEST (HostMidiFile, RefusesFoldersDevicesAndHugeFilesUnread)
{
    const auto folder = workFolder();
    const auto huge = folder.getChildFile ("huge.mid");
    ASSERT_TRUE (huge.create());
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) MidiPhrase::maxFileBytes + 1);
    const auto zeroLink = folder.getChildFile ("zero.mid");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeroLink, true));
    const struct
    {
        juce::File file;
        juce::String error;
    } cases[] = {
        { folder, "--midi names a folder, not a regular file or a pipe: " + folder.getFullPathName() },
        { zeroLink, "--midi names a device, not a regular file or a pipe: " + zeroLink.getFullPathName() },
        { huge, "the MIDI file is larger than 8 MB: " + huge.getFullPathName() },
        { folder.getChildFile ("none.mid"), "no such MIDI file: " + folder.getChildFile ("none.mid").getFullPathName() },
    };
    for (const auto& c : cases)
    {
        juce::MidiMessageSequence read;
        juce::String error;
        EXPECT_FALSE (MidiPhrase::readFile (c.file, read, error)) << c.file.getFullPathName();
        EXPECT_EQ (error, c.error);
    }
}

// A pipe is read until its writer closes it; one that no program writes into is given up after the
// wait, one whose writer sent a file but keeps it open is given up after the wait with the count of
// bytes that came, and one that sends more than a MIDI file may hold is refused.
TEST (HostMidiPipe, ReadsUntilTheWriterClosesAndGivesUpWithoutOne)
{
    // The reader closes its end early when it refuses the data: writes then fail, and must not
    // end the test process.
    const auto previous = std::signal (SIGPIPE, SIG_IGN);
    const auto song = manyNoteOnsAtOneTick (30000); // 90 kB: more than a pipe holds at once
    const Bytes tooMuch ((size_t) MidiPhrase::maxFileBytes + 1, 'x');
    const auto small = midiFile (0, 96, { at (0, bytesOf ({ 0x90, 60, 100 })) });
    juce::MidiMessageSequence expected;
    juce::String problem;
    ASSERT_TRUE (StandardMidiFile::parse (song.data(), song.size(), expected, problem));

    enum class Writer
    {
        none,          // nobody opens the pipe for writing
        sendsSong,     // writes the song in two pieces and closes
        sendsNothing,  // opens and closes without writing
        sendsTooMuch,
        sentAndKeepsOpen, // has sent a small file before the read starts, and keeps the pipe open
    };
    const struct
    {
        const char* name;
        Writer writer;
        std::string error; // empty: read
    } cases[] = {
        { "no writer", Writer::none, "nothing came through the MIDI pipe for 200 ms (does a program write into it?)" },
        { "a writer that sends a song", Writer::sendsSong, "" },
        { "a writer that sends nothing", Writer::sendsNothing, "not a standard MIDI file (it does not start with" },
        { "a writer that sends too much", Writer::sendsTooMuch, "the MIDI file is larger than 8 MB" },
        { "a writer that sent a file and keeps the pipe open", Writer::sentAndKeepsOpen,
          std::to_string (small.size()) + " bytes came through the MIDI pipe, then nothing for 200 ms"
                                          " (its writer has not closed it)" },
    };
    const auto folder = workFolder();
    for (const auto& c : cases)
    {
        const auto pipe = folder.getChildFile (juce::String ("pipe-") + juce::String ((int) c.writer));
        ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0) << std::strerror (errno);

        // Opened for reading and writing, which needs no reader yet, and filled before the read: no
        // race with the reader.
        int keptOpen = -1;
        if (c.writer == Writer::sentAndKeepsOpen)
        {
            keptOpen = ::open (pipe.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);
            ASSERT_GE (keptOpen, 0) << std::strerror (errno);
            ASSERT_EQ (::write (keptOpen, small.data(), small.size()), (ssize_t) small.size());
        }

        std::thread writer ([&]
        {
            if (c.writer == Writer::none || c.writer == Writer::sentAndKeepsOpen)
                return;
            // Without blocking, until the reader has opened its end (at most a few seconds).
            int fd = -1;
            for (int tries = 0; fd < 0 && tries < 5000; ++tries)
                if ((fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)) < 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
            if (fd < 0)
                return;
            ::fcntl (fd, F_SETFL, 0);
            const Bytes& data = c.writer == Writer::sendsSong ? song : c.writer == Writer::sendsTooMuch ? tooMuch : Bytes();
            for (size_t sent = 0; sent < data.size();)
            {
                const auto n = ::write (fd, data.data() + sent, juce::jmin (data.size() - sent, data.size() / 2 + 1));
                if (n <= 0)
                    break;
                sent += (size_t) n;
            }
            ::close (fd);
        });

        juce::MidiMessageSequence read;
        juce::String error;
        // The short wait is the one that runs out; where a writer comes, a long one keeps a slow
        // start of its thread on a busy machine from looking like no writer.
        const bool waitRunsOut = c.writer == Writer::none || c.writer == Writer::sentAndKeepsOpen;
        const auto wait = std::chrono::milliseconds (waitRunsOut ? 200 : 20000);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = MidiPhrase::readFile (pipe, read, error, wait);
        const auto took = std::chrono::steady_clock::now() - start;
        writer.join();
        if (keptOpen >= 0)
            ::close (keptOpen);

        if (waitRunsOut)
        {
            EXPECT_LT (took, std::chrono::seconds (5)) << c.name;
        }
        if (c.error.empty())
        {
            EXPECT_TRUE (ok) << c.name << ": " << error;
            expectSameEvents (read, expected, c.name);
        }
        else
        {
            EXPECT_FALSE (ok) << c.name;
            EXPECT_TRUE (error.startsWith (juce::String (c.error))) << c.name << ": " << error;
        }
    }
    std::signal (SIGPIPE, previous);
}

namespace
{
// A cap on a block's events that no test sequence reaches.
constexpr int uncapped = std::numeric_limits<int>::max();

// The tool's way before: each event added to the block on its own.
juce::MidiBuffer blockByAddingEach (const juce::MidiMessageSequence& sequence, juce::int64 start, int numSamples, double rate)
{
    juce::MidiBuffer block;
    for (const auto* holder : sequence)
    {
        const auto samplePos = (juce::int64) std::llround (juce::jmax (0.0, holder->message.getTimeStamp()) * rate);
        if (samplePos >= start && samplePos < start + numSamples)
            block.addEvent (holder->message, (int) (samplePos - start));
    }
    return block;
}

juce::MidiMessageSequence noteOnsAt (double seconds, int count)
{
    juce::MidiMessageSequence sequence;
    for (int i = 0; i < count; ++i)
        sequence.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 60, (juce::uint8) 100), seconds);
    return sequence;
}
} // namespace

// Every block holds the events due in it, at their samples, in the buffer that adding each one
// would give: many events at one sample, events spread over blocks and on their edges, events
// before the start, system exclusive. The blocks take any number of events here; the cap on them
// has a test of its own.
TEST (HostMidiBlocks, FillsEachBlockAsAddingEachEventWould)
{
    juce::MidiMessageSequence spread;
    for (int i = 0; i < 200; ++i)
        spread.addEvent (juce::MidiMessage::controllerEvent (1 + i % 16, 1, i % 128), i * 0.0013);
    spread.addEvent (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 9), 256.0 / 48000.0);  // a block's first sample
    spread.addEvent (juce::MidiMessage::noteOn (2, 41, (juce::uint8) 9), 255.0 / 48000.0);  // its last
    const juce::uint8 sysex[] = { 0xf0, 0x43, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xf7 };
    spread.addEvent (juce::MidiMessage (sysex, (int) sizeof (sysex), 0.1));
    spread.addEvent (juce::MidiMessage::pitchWheel (3, 100), -0.5);
    spread.sort();

    const struct
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        double rate;
        int blockSize;
    } cases[] = {
        { "5000 note-ons at one sample", noteOnsAt (0.01, 5000), 48000.0, 256 },
        { "events over many blocks", spread, 48000.0, 256 },
        { "events over many blocks, one-sample blocks", spread, 44100.0, 1 },
    };
    for (const auto& c : cases)
    {
        const auto lastSample = (juce::int64) std::llround (c.sequence.getEndTime() * c.rate);
        juce::MidiBuffer block;
        int next = 0, placed = 0;
        for (juce::int64 start = 0; start <= lastSample; start += c.blockSize)
        {
            const int before = next;
            const auto fill = MidiPhrase::fillBlock (c.sequence, next, start, c.blockSize, c.rate, block, uncapped);
            ASSERT_EQ (fill.numSamples, c.blockSize) << c.name << ", block at " << start;
            next = fill.next;
            const auto expected = blockByAddingEach (c.sequence, start, c.blockSize, c.rate);
            ASSERT_EQ (block.data.size(), expected.data.size()) << c.name << ", block at " << start;
            if (! block.isEmpty())
            {
                ASSERT_EQ (std::memcmp (block.data.begin(), expected.data.begin(), (size_t) block.data.size()), 0)
                    << c.name << ", block at " << start;
            }
            EXPECT_EQ (next - before, block.getNumEvents()) << c.name << ", block at " << start;
            placed += block.getNumEvents();
        }
        EXPECT_EQ (placed, c.sequence.getNumEvents()) << c.name;
    }
}

// Thousands of events at one sample (a MIDI file's notes at one tick) cost time linear in them:
// in one block that takes them all, and in the blocks of at most maxEventsPerBlock that the render
// hands them over in.
TEST (HostMidiBlocks, ManyEventsAtOneSampleCostLinearTime)
{
    std::map<int, juce::MidiMessageSequence> sequences;
    for (int count : { 2000, 32000 })
        sequences[count] = noteOnsAt (0.0, count);
    juce::MidiBuffer block;
    for (const int maxEvents : { uncapped, MidiPhrase::maxEventsPerBlock })
    {
        const auto fill = [&] (int count)
        {
            int next = 0, placed = 0;
            for (juce::int64 start = 0; next < count;)
            {
                const auto filled = MidiPhrase::fillBlock (sequences[count], next, start, 256, 48000.0, block, maxEvents);
                ASSERT_EQ (filled.next - next, block.getNumEvents());
                placed += block.getNumEvents();
                next = filled.next;
                start += filled.numSamples;
            }
            ASSERT_EQ (placed, count);
        };
        fill (32000); // the block's buffer grows once, as in a render
        // 16 times the events: about 16 times the time when linear, 256 times when quadratic.
        EXPECT_LT (orvtest::growthOfCost (fill, 2000, 16), 64.0) << "at most " << maxEvents << " events a block";
    }
}

namespace
{
// A block as the render hands it to the plug-in: where it starts, how long it is, its events.
struct PlayedBlock
{
    juce::int64 start;
    int numSamples, numEvents;
    bool operator== (const PlayedBlock& other) const
    {
        return start == other.start && numSamples == other.numSamples && numEvents == other.numEvents;
    }
};

std::ostream& operator<< (std::ostream& out, const PlayedBlock& b)
{
    return out << "{ " << b.start << ", " << b.numSamples << ", " << b.numEvents << " }";
}

struct Played
{
    std::vector<PlayedBlock> blocks;
    int lateEvents = 0;
    juce::int64 mostLate = 0;
};

// Renders `totalSamples` as the host tool does: blocks of `blockSize` (the last one shorter), each
// split where fillBlock ends it early. Checks on the way that no block holds more than
// maxEventsPerBlock events, that every event comes once and in order, at its own sample or, late,
// at the start of a block, and that fillBlock counts the late ones and their lateness.
Played playAsTheRender (const juce::MidiMessageSequence& sequence, int blockSize, juce::int64 totalSamples)
{
    constexpr double rate = 48000.0;
    Played played;
    juce::MidiBuffer block;
    int next = 0;
    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int blockSamples = (int) juce::jmin ((juce::int64) blockSize, totalSamples - start);
        for (int done = 0; done < blockSamples;)
        {
            const auto at = start + done;
            const auto fill = MidiPhrase::fillBlock (sequence, next, at, blockSamples - done, rate, block);
            EXPECT_GE (fill.numSamples, 1);
            EXPECT_LE (fill.numSamples, blockSamples - done);
            EXPECT_LE (block.getNumEvents(), MidiPhrase::maxEventsPerBlock) << "block at " << at;
            EXPECT_EQ (fill.next - next, block.getNumEvents()) << "block at " << at;
            int late = 0;
            juce::int64 mostLate = 0;
            for (const auto event : block)
            {
                const auto& expected = sequence.getEventPointer (next++)->message;
                const auto due = (juce::int64) std::llround (expected.getTimeStamp() * rate);
                EXPECT_TRUE (event.getMessage().getRawDataSize() == expected.getRawDataSize()
                             && std::memcmp (event.data, expected.getRawData(), (size_t) event.numBytes) == 0)
                    << "event " << next - 1 << " out of order, in the block at " << at;
                EXPECT_EQ (event.samplePosition, due >= at ? due - at : 0) << "event " << next - 1;
                if (due < at)
                {
                    ++late;
                    mostLate = juce::jmax (mostLate, at - due);
                }
            }
            EXPECT_EQ (fill.lateEvents, late) << "block at " << at;
            EXPECT_EQ (fill.mostLate, mostLate) << "block at " << at;
            played.blocks.push_back ({ at, fill.numSamples, block.getNumEvents() });
            played.lateEvents += fill.lateEvents;
            played.mostLate = juce::jmax (played.mostLate, fill.mostLate);
            done += fill.numSamples;
        }
    }
    EXPECT_EQ (next, sequence.getNumEvents()) << "events left over";
    return played;
}

// `count` controller messages at `sample`, their values counting up so that their order shows.
void addControllersAt (juce::MidiMessageSequence& sequence, juce::int64 sample, int count)
{
    for (int i = 0; i < count; ++i)
        sequence.addEvent (juce::MidiMessage::controllerEvent (1 + i / 16384 % 16, 1 + i / 128 % 100, i % 128),
                           (double) sample / 48000.0);
}
} // namespace

// A block hands the plug-in at most maxEventsPerBlock events: where more would come it ends
// early, before the sample of the first event that does not fit; where one sample alone has more,
// the rest come a sample later in blocks of their own. Every event is played, in order, and the
// late ones are counted with their lateness.
TEST (HostMidiBlocks, EndsABlockEarlyWhereMoreEventsWouldComeThanItMayHold)
{
    const int cap = MidiPhrase::maxEventsPerBlock;
    const auto sequenceOf = [] (std::initializer_list<std::pair<juce::int64, int>> countsAtSamples)
    {
        juce::MidiMessageSequence sequence;
        for (const auto& [sample, count] : countsAtSamples)
            addControllersAt (sequence, sample, count);
        sequence.sort();
        return sequence;
    };
    auto controllersThenNote = sequenceOf ({ { 0, cap } });
    controllersThenNote.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);

    const struct
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        int blockSize;
        juce::int64 totalSamples;
        std::vector<PlayedBlock> blocks;
        int lateEvents;
        juce::int64 mostLate;
    } cases[] = {
        { "as many events at one sample as a block holds", sequenceOf ({ { 0, cap } }), 256, 256, { { 0, 256, cap } }, 0, 0 },
        { "controllers filling a block, then a note, all at one sample", controllersThenNote, 256, 256,
          { { 0, 1, cap }, { 1, 255, 1 } }, 1, 1 },
        { "a full block ends before the sample that does not fit", sequenceOf ({ { 3, cap - 48 }, { 7, 100 }, { 300, 1 } }),
          256, 512, { { 0, 7, cap - 48 }, { 7, 249, 100 }, { 256, 256, 1 } }, 0, 0 },
        { "5000 events at one sample between two others", sequenceOf ({ { 10, 1 }, { 100, 5000 }, { 200, 1 } }), 256, 256,
          { { 0, 100, 1 }, { 100, 1, cap }, { 101, 1, cap }, { 102, 154, 5000 - 2 * cap + 1 } }, 5000 - cap, 2 },
        { "more than a block holds at a later sample, first in the sequence", sequenceOf ({ { 100, cap + 1 } }), 256, 256,
          { { 0, 100, 0 }, { 100, 1, cap }, { 101, 155, 1 } }, 1, 1 },
        { "late events run into the next blocks", sequenceOf ({ { 0, 2 * cap + 4 }, { 1, 1 } }), 1, 3,
          { { 0, 1, cap }, { 1, 1, cap }, { 2, 1, 5 } }, cap + 5, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto played = playAsTheRender (c.sequence, c.blockSize, c.totalSamples);
        EXPECT_EQ (played.blocks, c.blocks);
        EXPECT_EQ (played.lateEvents, c.lateEvents);
        EXPECT_EQ (played.mostLate, c.mostLate);
    }
}
