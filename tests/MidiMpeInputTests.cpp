/*
 * Checks the MPE input on its own: RecordingEngine logs each engine callback as a Call, and the
 * fixture feeds MIDI straight into the processor's instrument. A mode switch goes through
 * parameterChanged and takes effect only when applyPendingMode runs, so switchMpe always makes
 * both calls. The tests check that legacy mode forwards nothing, and the order and values of a new
 * note's calls. They also check how bends split into master and per-note parts, the pressure
 * curve, and that switching either way releases the notes held in the other mode.
 */
#include <gtest/gtest.h>

#include "engine/OrvMpeInterface.h"
#include "engine/OrvMpeProcessor.h"

#include <string>
#include <vector>

namespace
{
// Records every call the MPE input makes into the engine.
struct RecordingEngine : OrvMpeInterface
{
    // One logged callback: `a` holds the velocity, pressure, timbre or master bend, and `b` only
    // the per-note bend; any field a call does not set stays 0.
    struct Call
    {
        std::string what;
        int note;
        float a = 0.0f, b = 0.0f;
    };
    std::vector<Call> calls;

    // The bool argument is ignored; only the velocity is logged, in `a`.
    void noteOn (int note, float velocity, bool) override { calls.push_back ({ "on", note, velocity }); }
    void noteOff (int note) override { calls.push_back ({ "off", note }); }
    void notePressure (int note, float p) override { calls.push_back ({ "pressure", note, p }); }
    void notePitchbend (int note, float master, float perNote) override { calls.push_back ({ "bend", note, master, perNote }); }
    void noteTimbre (int note, float t) override { calls.push_back ({ "timbre", note, t }); }
    bool isMono() override { return false; }

    // The call names in order, so a whole sequence compares in one assertion.
    std::vector<std::string> kinds() const
    {
        std::vector<std::string> k;
        for (auto& c : calls)
            k.push_back (c.what);
        return k;
    }
};

struct MpeInputFixture : ::testing::Test
{
    RecordingEngine engine;
    // Declared after engine, since members initialise in declaration order and the processor is
    // handed the engine's address.
    OrvMpeProcessor mpe { &engine };

    void switchMpe (bool on)
    {
        mpe.parameterChanged ("mpeEnabled", on ? 1.0f : 0.0f);
        // Without this call the change stays pending and the mode does not flip, as
        // SwitchIsDeferredUntilApplied shows.
        mpe.applyPendingMode();
    }
    // Feeds the MPE instrument directly, so these tests see only what the MPE input itself sends
    // to the engine.
    void feed (const juce::MidiMessage& m) { mpe.instrument.processNextMidiEvent (m); }
};

TEST_F (MpeInputFixture, LegacyModeSendsNothingOnAnyChannel)
{
    EXPECT_TRUE (mpe.isLegacyMode());
    for (int channel = 1; channel <= 16; ++channel)
    {
        feed (juce::MidiMessage::noteOn (channel, 60, (juce::uint8) 100));
        feed (juce::MidiMessage::pitchWheel (channel, 16383));
        feed (juce::MidiMessage::noteOff (channel, 60));
    }
    EXPECT_TRUE (engine.calls.empty());
}

TEST_F (MpeInputFixture, SwitchIsDeferredUntilApplied)
{
    mpe.parameterChanged ("mpeEnabled", 1.0f);
    EXPECT_TRUE (mpe.isLegacyMode());
    EXPECT_TRUE (mpe.applyPendingMode());
    EXPECT_FALSE (mpe.isLegacyMode());
    // A second apply with nothing pending returns false, so the result reports whether a switch
    // actually happened.
    EXPECT_FALSE (mpe.applyPendingMode());
}

TEST_F (MpeInputFixture, NewNoteSendsOnThenBendTimbrePressure)
{
    switchMpe (true);
    feed (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 127));
    // ASSERT stops the test here, so the indexed reads below never go past the vector.
    ASSERT_EQ (engine.kinds(), (std::vector<std::string> { "on", "bend", "timbre", "pressure" }));
    EXPECT_EQ (engine.calls[0].note, 64);
    // The expected velocity goes through the same 7-bit to 14-bit conversion, scaled to 0..1.
    EXPECT_FLOAT_EQ (engine.calls[0].a, (float) juce::MPEValue::from7BitInt (127).as14BitInt() / 16383.0f);
    // master channel: no per-note bend
    EXPECT_FLOAT_EQ (engine.calls[1].b, 0.0f);
}

TEST_F (MpeInputFixture, BendsSplitIntoMasterAndPerNote)
{
    switchMpe (true);
    feed (juce::MidiMessage::pitchWheel (3, 16383));
    feed (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100));
    auto bend = engine.calls[1];
    ASSERT_EQ (bend.what, "bend");
    // The channel 3 wheel at full scale, sent before the note, reaches the new note as a per-note
    // bend of 48 with no master bend.
    EXPECT_NEAR (bend.b, 48.0f, 1e-4f);
    EXPECT_NEAR (bend.a, 0.0f, 1e-4f);

    engine.calls.clear();
    feed (juce::MidiMessage::pitchWheel (1, 16383)); // master channel bend
    ASSERT_FALSE (engine.calls.empty());
    EXPECT_EQ (engine.calls.back().what, "bend");
    // Note 60 is still held, so the master wheel at full scale gives master 1.0 while the per-note
    // 48 from channel 3 is kept.
    EXPECT_NEAR (engine.calls.back().a, 1.0f, 1e-4f);
    EXPECT_NEAR (engine.calls.back().b, 48.0f, 1e-4f);
}

TEST_F (MpeInputFixture, PressureCurveAndNewNoteTakesChannelValues)
{
    switchMpe (true);
    struct Case { int value14; float expected; };
    for (auto c : { Case { 0, 0.0f }, Case { 8192, 0.75f }, Case { 16383, 1.0f } })
    {
        engine.calls.clear();
        // value14 >> 7 gives the 7-bit pressure sent, e.g. 8192 >> 7 = 64. Its expected 0.75 shows
        // the mapping is not linear.
        feed (juce::MidiMessage::channelPressureChange (2, c.value14 >> 7));
        feed (juce::MidiMessage::noteOn (2, 70, (juce::uint8) 90));
        ASSERT_EQ (engine.calls.back().what, "pressure");
        EXPECT_NEAR (engine.calls.back().a, c.expected, 0.01f) << c.value14;
        // Releases the note, so each case starts a fresh note that picks up the channel's current
        // pressure.
        feed (juce::MidiMessage::noteOff (2, 70));
    }
}

TEST_F (MpeInputFixture, SwitchingOffReleasesMpeNotes)
{
    switchMpe (true);
    feed (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    feed (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100));
    engine.calls.clear();
    switchMpe (false);
    EXPECT_TRUE (mpe.isLegacyMode());
    // One off for each held note, those on channels 2 and 3.
    ASSERT_EQ (engine.kinds(), (std::vector<std::string> { "off", "off" }));
}

TEST_F (MpeInputFixture, SwitchingOnReleasesNotesPlayedWithMpeOff)
{
    feed (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100));
    feed (juce::MidiMessage::noteOn (5, 52, (juce::uint8) 100));
    feed (juce::MidiMessage::noteOff (5, 52));
    // The instrument still tracked notes fed in legacy mode although it sent nothing. Switching on
    // releases only 48, since 52 was already released.
    switchMpe (true);
    ASSERT_EQ (engine.kinds(), (std::vector<std::string> { "off" }));
    EXPECT_EQ (engine.calls[0].note, 48);
}
} // namespace
