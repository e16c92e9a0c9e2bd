#include "MidiPhrase.h"

#include <cmath>

#include "PathKind.h"
#include "StandardMidiFile.h"
#include "engine/MidiBufferAppend.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <climits>
 #include <cstring>
 #include <fcntl.h>
 #include <poll.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace MidiPhrase
{
namespace
{
constexpr double beat = 60.0 / tempoBpm;
constexpr int channel = 1;
// Note-offs come a little before the next note so a repeated key is released before it restarts.
constexpr double gap = 0.02;

struct Note
{
    double startBeat, lengthBeats;
    int note, velocity;
};

void addNote (juce::MidiMessageSequence& seq, const Note& n, double offsetSeconds = 0.0)
{
    const double on = n.startBeat * beat + offsetSeconds;
    const double off = (n.startBeat + n.lengthBeats) * beat - gap;
    seq.addEvent (juce::MidiMessage::noteOn (channel, n.note, (juce::uint8) n.velocity), on);
    seq.addEvent (juce::MidiMessage::noteOff (channel, n.note, (juce::uint8) 64), juce::jmax (on + gap, off));
}

void addSustain (juce::MidiMessageSequence& seq, double seconds, bool down)
{
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0), seconds);
}

// A bend from one wheel position to another in 20 ms steps.
void addBend (juce::MidiMessageSequence& seq, double fromSeconds, double toSeconds, int fromValue, int toValue)
{
    const int steps = juce::jmax (1, juce::roundToInt ((toSeconds - fromSeconds) / 0.02));
    for (int i = 0; i <= steps; ++i)
    {
        const double t = (double) i / steps;
        const int value = juce::roundToInt (fromValue + (toValue - fromValue) * t);
        seq.addEvent (juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 16383, value)),
                      fromSeconds + (toSeconds - fromSeconds) * t);
    }
}

#if ! JUCE_WINDOWS
// Reads a pipe until its writer closes it. It is opened without blocking (a plain open waits for a
// writer to open the other end) and read as data comes; while none comes, poll waits, up to `wait`
// from the last data (or the start). A pipe that has had no writer since it was opened reads as
// empty but does not report a hang-up, so an empty read ends the file only after data came or a
// writer hung up; otherwise it means: wait for one.
bool readPipe (const juce::File& file, juce::MemoryBlock& bytes, std::chrono::milliseconds wait, juce::String& error)
{
    const auto path = file.getFullPathName();
    const auto failed = [&] (const char* what)
    {
        error = "cannot " + juce::String (what) + " the MIDI pipe " + path + " (" + juce::String (std::strerror (errno)) + ")";
        return false;
    };
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed ("open");
    const juce::ScopeGuard closePipe { [fd] { ::close (fd); } };

    using Clock = std::chrono::steady_clock;
    std::vector<char> chunk (65536);
    auto deadline = Clock::now() + wait;
    bool hungUp = false;
    for (;;)
    {
        const auto n = ::read (fd, chunk.data(), chunk.size());
        if (n > 0)
        {
            if ((juce::int64) bytes.getSize() + (juce::int64) n > maxFileBytes)
            {
                error = largerThan (file, "MIDI file", maxFileBytes);
                return false;
            }
            bytes.append (chunk.data(), (size_t) n);
            deadline = Clock::now() + wait;
            continue;
        }
        if (n == 0 && (hungUp || bytes.getSize() > 0))
            return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return failed ("read");

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        if (left <= 0)
        {
            const auto waited = juce::String ((juce::int64) wait.count()) + " ms";
            const auto size = (juce::int64) bytes.getSize();
            if (size == 0)
                error = "nothing came through the MIDI pipe for " + waited
                        + " (does a program write into it?): " + path;
            else
                error = juce::String (size) + (size == 1 ? " byte" : " bytes")
                        + " came through the MIDI pipe, then nothing for " + waited
                        + " (its writer has not closed it): " + path;
            return false;
        }
        pollfd request { fd, POLLIN, 0 };
        const int ready = ::poll (&request, 1, (int) juce::jmin ((decltype (left)) INT_MAX, left));
        if (ready < 0 && errno != EINTR)
            return failed ("wait for");
        hungUp = ready > 0 && (request.revents & (POLLHUP | POLLERR)) != 0;
    }
}
#endif
} // namespace

juce::MidiMessageSequence builtIn()
{
    juce::MidiMessageSequence seq;
    constexpr int centre = 8192;
    constexpr double bar = 4.0 * beat;

    // Chords, one per bar (Am, F, C, G), lightly strummed, held through the pedal.
    const int chords[4][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 55, 60, 64 }, { 55, 59, 62 } };
    for (int b = 0; b < 4; ++b)
    {
        for (int i = 0; i < 3; ++i)
            addNote (seq, { 4.0 * b, 2.0, chords[b][i], 72 + 4 * i }, 0.012 * i);
        // Pedal down just after the chord, up just before the next one.
        addSustain (seq, b * bar + 0.05, true);
        addSustain (seq, (b + 1) * bar - 0.03, false);
    }

    // Bass: root, root, fifth, octave per bar.
    const int roots[4] = { 33, 29, 36, 31 };
    for (int b = 0; b < 4; ++b)
    {
        const int r = roots[b];
        addNote (seq, { 4.0 * b + 0.0, 1.0, r, 100 });
        addNote (seq, { 4.0 * b + 1.0, 0.5, r, 80 });
        addNote (seq, { 4.0 * b + 1.5, 0.5, r + 7, 85 });
        addNote (seq, { 4.0 * b + 2.0, 1.0, r + 12, 95 });
        addNote (seq, { 4.0 * b + 3.0, 1.0, r + 7, 85 });
    }

    // Melody.
    const Note melody[] = {
        { 0.0, 1.0, 76, 96 }, { 1.0, 0.5, 74, 84 }, { 1.5, 0.5, 72, 84 }, { 2.0, 2.0, 76, 100 },
        { 4.0, 1.0, 77, 96 }, { 5.0, 1.0, 76, 88 }, { 6.0, 1.0, 74, 88 }, { 7.0, 1.0, 72, 90 },
        { 8.0, 1.5, 72, 92 }, { 9.5, 0.5, 74, 84 }, { 10.0, 2.0, 76, 104 },
        { 12.0, 1.0, 79, 100 }, { 13.0, 1.0, 77, 90 }, { 14.0, 2.0, 74, 96 },
    };
    for (const auto& n : melody)
        addNote (seq, n);

    // A scoop up into the long E of bar three, and a bend up and back on the last D.
    addBend (seq, 10.0 * beat, 10.5 * beat, centre - 2048, centre);
    addBend (seq, 14.5 * beat, 15.25 * beat, centre, centre + 4096);
    addBend (seq, 15.25 * beat, 15.9 * beat, centre + 4096, centre);

    // The end: pedal up and wheel centred once the last notes are released.
    addSustain (seq, 4.0 * bar, false);
    seq.addEvent (juce::MidiMessage::pitchWheel (channel, centre), 4.0 * bar);
    seq.sort();
    return seq;
}

bool readFile (const juce::File& file, juce::MidiMessageSequence& result, juce::String& error,
               std::chrono::milliseconds pipeWait)
{
    result.clear();
    std::error_code reason;
    const auto kind = kindOf (file, &reason);
    juce::MemoryBlock bytes;
    bool read = false;
    if (kind == PathKind::missing || kind == PathKind::regularFile)
        read = readInputFile (file, "--midi", "MIDI file", maxFileBytes, bytes, error);
#if ! JUCE_WINDOWS
    else if (kind == PathKind::pipe)
        read = readPipe (file, bytes, pipeWait, error);
    else
        error = wrongKind ("--midi", file, kind, reason, "a regular file or a pipe");
#else
    else
        error = wrongKind ("--midi", file, kind, reason, "a regular file");
    juce::ignoreUnused (pipeWait);
#endif
    if (! read)
        return false;

    juce::String problem;
    if (! StandardMidiFile::parse (bytes.getData(), bytes.getSize(), result, problem))
    {
        error = "not a standard MIDI file (" + problem + "): " + file.getFullPathName();
        return false;
    }
    return true;
}

BlockFill fillBlock (const juce::MidiMessageSequence& sequence, int next, juce::int64 blockStart, int numSamples,
                     double sampleRate, juce::MidiBuffer& block, int maxEvents)
{
    jassert (numSamples > 0 && maxEvents > 0);
    const auto sampleOf = [&] (int index)
    {
        const auto& message = sequence.getEventPointer (index)->message;
        return (juce::int64) std::llround (juce::jmax (0.0, message.getTimeStamp()) * sampleRate);
    };
    const auto offsetOf = [&] (int index) { return juce::jmax ((juce::int64) 0, sampleOf (index) - blockStart); };

    // The events due in the block end at `end`; past maxEvents of them, the block ends early.
    BlockFill fill { next, numSamples };
    const int numEvents = sequence.getNumEvents();
    int end = next;
    while (end < numEvents && end - next < maxEvents && offsetOf (end) < numSamples)
        ++end;
    if (end < numEvents && end - next == maxEvents && offsetOf (end) < numSamples)
    {
        const auto firstLeft = offsetOf (end);
        if (firstLeft == 0)
            fill.numSamples = 1;
        else
        {
            fill.numSamples = (int) firstLeft;
            while (end > next && offsetOf (end - 1) == firstLeft)
                --end;
        }
    }

    block.clear();
    int lastOffset = 0;
    for (; fill.next < end; ++fill.next)
    {
        const auto& message = sequence.getEventPointer (fill.next)->message;
        const auto sample = sampleOf (fill.next);
        if (sample < blockStart)
        {
            ++fill.lateEvents;
            fill.mostLate = juce::jmax (fill.mostLate, blockStart - sample);
        }
        const int offset = (int) juce::jmax ((juce::int64) 0, sample - blockStart);
        addMidiEventInOrder (block, message.getRawData(), message.getRawDataSize(), offset, lastOffset);
    }
    return fill;
}
} // namespace MidiPhrase
