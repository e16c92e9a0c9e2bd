#include "MidiPhrase.h"

#include <juce_audio_formats/juce_audio_formats.h>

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

bool readFile (const juce::File& file, juce::MidiMessageSequence& result, juce::String& error)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        error = "cannot open the MIDI file " + file.getFullPathName();
        return false;
    }
    juce::MidiFile midiFile;
    if (! midiFile.readFrom (in, true))
    {
        error = "not a standard MIDI file: " + file.getFullPathName();
        return false;
    }
    midiFile.convertTimestampTicksToSeconds();

    result.clear();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        if (const auto* track = midiFile.getTrack (t))
            for (const auto* holder : *track)
                if (! holder->message.isMetaEvent() && std::isfinite (holder->message.getTimeStamp()))
                    result.addEvent (holder->message);
    result.sort();
    return true;
}
} // namespace MidiPhrase
