// Notes at the start of playback and next to all-notes-off: a host prepares the processor and
// plays at once, with no silent block first, and sends all-notes-off (or stop) on transport
// start, locate and loop, often at the same sample as the first note.

#include "RenderTestSupport.h"

#include <initializer_list>
#include <vector>

using namespace orvtest;

namespace
{
constexpr int lowerBus = 2, upperBus = 4;
constexpr int blockSize = 512;

struct Event
{
    int at;
    juce::MidiMessage message;
};

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, 0.8f); }
juce::MidiMessage allNotesOff() { return juce::MidiMessage::controllerEvent (1, 123, 0); }
juce::MidiMessage allSoundOff() { return juce::MidiMessage::controllerEvent (1, 120, 0); }
juce::MidiMessage stop() { return juce::MidiMessage::midiStop(); }
juce::MidiMessage programChange() { return juce::MidiMessage::programChange (1, 3); }

enum class Keys { dual, split, whole };

struct Rendered
{
    Channels out;
    juce::MidiBuffer echoes;
};

// A plain saw patch in the given key mode, prepared as at the start of playback, then the events
// rendered from the first block on.
Rendered play (Keys keys, bool arpeggiator, const std::vector<Event>& events, int samples)
{
    RenderRig rig (48000.0, blockSize, true);
    rig.plainSaw();
    rig.set (ParamIds::keyMode, keys == Keys::dual ? 0.0f : keys == Keys::split ? 0.5f : 1.0f);
    rig.set (ParamIds::panelModeLowHigh, 1.0f); // WHOLE plays UPPER
    rig.setLayers (ParamIds::arpMode, arpeggiator ? 0.25f : 0.0f); // UP or OFF
    rig.prepare();
    for (const auto& e : events)
        rig.schedule (e.at, e.message);
    Rendered r;
    r.out = rig.render (samples);
    r.echoes = rig.echoes;
    return r;
}

double rmsOf (const Channels& out, int firstChannel, size_t from, size_t to)
{
    return std::max (rms (out[(size_t) firstChannel], from, to), rms (out[(size_t) firstChannel + 1], from, to));
}

// Note-on echoes of a note at or after a sample, and whether a note-off for it followed.
bool echoedOnAndStillHeld (const juce::MidiBuffer& echoes, int note, int from)
{
    bool on = false;
    for (const auto meta : echoes)
    {
        const auto m = meta.getMessage();
        if (meta.samplePosition < from || m.getNoteNumber() != note)
            continue;
        if (m.isNoteOn())
            on = true;
        else if (m.isNoteOff())
            on = false;
    }
    return on;
}
} // namespace

TEST (PlaybackStart, NotesSoundWhereverTheyStand)
{
    struct Case
    {
        const char* name;
        Keys keys;
        bool arpeggiator;
        std::vector<Event> events;
        int noteAt;      // where the chord (or the note) starts
        bool lower, upper;
    };
    const std::vector<int> chord { 48, 64, 67 }; // 48 plays LOWER in SPLIT, 64 and 67 UPPER
    auto chordAt = [&] (int at, std::initializer_list<juce::MidiMessage> before)
    {
        std::vector<Event> e;
        for (const auto& m : before)
            e.push_back ({ at, m });
        for (int n : chord)
            e.push_back ({ at, noteOn (n) });
        return e;
    };

    const Case cases[] = {
        { "chord at sample 0 after prepareToPlay, DUAL", Keys::dual, false, chordAt (0, {}), 0, true, true },
        { "chord at sample 0 after prepareToPlay, SPLIT", Keys::split, false, chordAt (0, {}), 0, true, true },
        { "chord at sample 0 after prepareToPlay, WHOLE", Keys::whole, false, chordAt (0, {}), 0, false, true },
        { "all-notes-off and chord at sample 0, DUAL", Keys::dual, false, chordAt (0, { allNotesOff() }), 0, true, true },
        { "all-notes-off and chord at sample 0, SPLIT", Keys::split, false, chordAt (0, { allNotesOff() }), 0, true, true },
        { "all-notes-off and chord at sample 0, WHOLE", Keys::whole, false, chordAt (0, { allNotesOff() }), 0, false, true },
        { "all-notes-off and chord inside a block", Keys::dual, false, chordAt (300, { allNotesOff() }), 300, true, true },
        { "all-notes-off and chord at a block boundary", Keys::split, false, chordAt (blockSize, { allNotesOff() }), blockSize, true, true },
        { "all-sound-off and chord at sample 0", Keys::dual, false, chordAt (0, { allSoundOff() }), 0, true, true },
        { "all-sound-off and chord inside a block", Keys::split, false, chordAt (700, { allSoundOff() }), 700, true, true },
        { "stop and chord at sample 0", Keys::dual, false, chordAt (0, { stop() }), 0, true, true },
        { "stop and chord inside a block", Keys::whole, false, chordAt (200, { stop() }), 200, false, true },
        { "program change and chord", Keys::dual, false, chordAt (0, { programChange() }), 0, true, true },
        { "several resets, then the chord", Keys::dual, false, chordAt (0, { stop(), allNotesOff(), allSoundOff() }), 0, true, true },
        { "arpeggiator, chord at sample 0", Keys::dual, true, chordAt (0, {}), 0, true, true },
        { "arpeggiator, all-notes-off and chord at sample 0", Keys::split, true, chordAt (0, { allNotesOff() }), 0, true, true },
        { "arpeggiator, stop and chord inside a block", Keys::whole, true, chordAt (300, { stop() }), 300, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int samples = c.noteAt + 4 * blockSize;
        const auto r = play (c.keys, c.arpeggiator, c.events, samples);
        ASSERT_TRUE (finiteAll (r.out));

        // Nothing before the notes, then each expected layer at a steady level for the rest.
        const auto from = (size_t) c.noteAt + 64, to = (size_t) samples;
        for (const auto& channel : r.out)
            EXPECT_EQ (peakAbs ({ channel.begin(), channel.begin() + c.noteAt }), 0.0f);
        for (auto [bus, expected] : { std::pair<int, bool> { lowerBus, c.lower }, { upperBus, c.upper } })
        {
            const double level = rmsOf (r.out, bus, from, to);
            if (expected)
                EXPECT_GT (toDb (level), -40.0) << "bus " << bus;
            else
                EXPECT_EQ (level, 0.0) << "bus " << bus;
        }
        EXPECT_GT (toDb (rmsOf (r.out, 0, from, to)), -40.0);

        // Without the arpeggiator every note of the chord starts a voice that stays held; the
        // arpeggiator plays one of them at a time.
        if (! c.arpeggiator)
        {
            for (int n : chord)
                EXPECT_TRUE (echoedOnAndStillHeld (r.echoes, n, c.noteAt)) << "note " << n;
        }
    }
}

TEST (PlaybackStart, ChordLevelDoesNotDependOnTheResetBeforeIt)
{
    // The same chord with and without an all-notes-off at its own sample sounds the same.
    const std::vector<int> chord { 60, 64, 67 };
    std::vector<Event> plain, reset { { 0, allNotesOff() } };
    for (int n : chord)
    {
        plain.push_back ({ 0, noteOn (n) });
        reset.push_back ({ 0, noteOn (n) });
    }
    const auto a = play (Keys::dual, false, plain, 4 * blockSize);
    const auto b = play (Keys::dual, false, reset, 4 * blockSize);
    const double la = rmsOf (a.out, 0, 256, (size_t) (4 * blockSize));
    const double lb = rmsOf (b.out, 0, 256, (size_t) (4 * blockSize));
    ASSERT_GT (la, 0.0);
    EXPECT_NEAR (toDb (lb / la), 0.0, 1.0);
}

TEST (PlaybackStart, AllNotesOffStillReleasesTheNotesBeforeIt)
{
    // A chord, then all-notes-off (or stop) later: every voice is released with its tail (release
    // 0 here, so the layer falls silent), and a note at that same sample starts afresh.
    for (const auto& reset : { allNotesOff(), allSoundOff(), stop() })
    {
        SCOPED_TRACE (reset.getDescription());
        std::vector<Event> events { { 0, noteOn (60) }, { 0, noteOn (64) }, { 1000, reset }, { 1000, noteOn (72) } };
        const auto r = play (Keys::whole, false, events, 3000);
        EXPECT_FALSE (echoedOnAndStillHeld (r.echoes, 60, 0));
        EXPECT_FALSE (echoedOnAndStillHeld (r.echoes, 64, 0));
        EXPECT_TRUE (echoedOnAndStillHeld (r.echoes, 72, 1000));
        EXPECT_GT (toDb (rmsOf (r.out, upperBus, 2000, 3000)), -40.0);
    }
}
