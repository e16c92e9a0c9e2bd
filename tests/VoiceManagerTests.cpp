/*
 * Tests the voice manager on a layer rig set to four voices in POLY II. An all-notes-off request
 * does nothing until processAllNotesOff applies it once; it then releases with tails and empties
 * the solo stack. Hold keeps released voices busy, and assign mode and voice count are clamped and
 * drive the active count and flags. Per-note MPE values reach only the voice playing that note,
 * and master bend also moves the pitch-wheel parameter.
 */
#include <gtest/gtest.h>

#include "VoiceTestSupport.h"
#include "params/ParamIds.h"

using namespace voicetest;

namespace
{
struct VoiceManagerFixture : ::testing::Test
{
    LayerRig rig;
    VoiceManager& vm = rig.voices;

    void SetUp() override
    {
        vm.setVoiceCount (4);
        vm.setAssignMode (VoiceManager::polyTwo);
    }

    // Counts the voice's envelopes now in release; the tests expect 4 when every envelope is
    // releasing.
    int envelopesInRelease (const SynthVoice& v) const
    {
        int n = 0;
        for (int e = 0; e < SynthVoice::numEnvelopes; ++e)
            n += v.getEnvelope (e).state == AdsrEnvelope::release ? 1 : 0;
        return n;
    }
};

TEST_F (VoiceManagerFixture, AllNotesOffWaitsForApplyThenReleasesWithTails)
{
    vm.noteOn (60, 1.0f, false);
    vm.noteOn (64, 1.0f, false);
    // 200 samples take the envelopes into sustain, and the note-on echoes are taken so later
    // checks see only new ones.
    rig.render (200); // into sustain
    rig.takeEchoes();

    vm.requestAllNotesOff();
    // A request alone changes nothing: the voice stays gated and no note-off is echoed until
    // processAllNotesOff runs.
    EXPECT_TRUE (vm.getVoice (0).isGated());
    EXPECT_EQ (rig.takeEchoes(), "");

    vm.processAllNotesOff();
    EXPECT_EQ (rig.takeEchoes(), "off60 off64");
    for (int i : { 0, 1 })
    {
        const auto& v = vm.getVoice (i);
        EXPECT_FALSE (v.isGated());
        EXPECT_EQ (envelopesInRelease (v), 4);
        EXPECT_GT (v.getEnvelope (SynthVoice::env2Fast).level, 0.5f); // the tail starts from where it was
        // The tail counter starts at 0.15 × 44100 = 6615 samples.
        EXPECT_EQ (v.getReleaseCounter(), (int) (0.15f * 44100.0f));
    }

    // applied once only
    vm.processAllNotesOff();
    EXPECT_EQ (rig.takeEchoes(), "");
}

TEST_F (VoiceManagerFixture, AllNotesOffEmptiesTheSoloStack)
{
    vm.setAssignMode (VoiceManager::solo);
    vm.noteOn (60, 1.0f, false);
    vm.noteOn (62, 1.0f, false);
    vm.requestAllNotesOff();
    vm.processAllNotesOff();
    EXPECT_EQ (vm.getNoteStackSize(), 0);
    rig.takeEchoes();
    vm.noteOff (60); // nothing left to return to
    EXPECT_EQ (rig.takeEchoes(), "");
}

TEST_F (VoiceManagerFixture, HoldKeepsReleasedVoicesSoundingAndBusy)
{
    vm.setHold (true);
    // Hold reaches every voice, not only the four active ones.
    for (int i = 0; i < VoiceManager::numVoices; ++i)
        EXPECT_TRUE (vm.getVoice (i).isHeld());

    vm.noteOn (61, 1.0f, false);
    vm.noteOn (62, 1.0f, false);
    vm.noteOff (61);
    rig.render (500);
    const auto& held = vm.getVoice (0);
    // Voice 0 played note 61; released under hold it is neither gated nor released, and none of
    // its envelopes enters release.
    EXPECT_FALSE (held.isGated());
    EXPECT_FALSE (held.isReleased());
    EXPECT_EQ (envelopesInRelease (held), 0);

    // A held voice is not "released": a new note takes a free voice instead.
    vm.noteOn (63, 1.0f, false);
    // Voices 0 and 1 stay busy, so note 63 goes to voice 2.
    EXPECT_EQ (vm.getVoice (2).getNote(), 63);

    vm.setHold (false);
    rig.render (1);
    // Once hold is off, one rendered sample puts all four envelopes of the held voice into
    // release.
    EXPECT_EQ (envelopesInRelease (held), 4);
}

TEST_F (VoiceManagerFixture, AssignModeAndVoiceCountSettings)
{
    struct Case
    {
        int count, mode;
        int active;
        bool noSteal, unison;
    };
    // Each case sets the count, then the mode, and expects the active count, the no-steal flag and
    // the unison flag in the mapping; solo gives one active voice even with a count of 8.
    const Case cases[] = {
        { 8, VoiceManager::solo, 1, false, false },
        { 8, VoiceManager::unison, 8, false, true },
        { 8, VoiceManager::polyOne, 8, true, false },
        { 8, VoiceManager::polyTwo, 8, false, false },
        { 0, VoiceManager::polyTwo, 1, false, false },   // clamped to 1..12
        { 40, VoiceManager::polyTwo, 12, false, false },
        { 5, 9, 5, false, false },                       // unknown modes clamp to POLY II
    };
    for (const auto& c : cases)
    {
        vm.setVoiceCount (c.count);
        vm.setAssignMode (c.mode);
        EXPECT_EQ (vm.getActiveCount(), c.active) << c.count << "/" << c.mode;
        EXPECT_EQ (vm.isNoSteal(), c.noSteal) << c.mode;
        EXPECT_EQ (rig.mapping.unisonMode, c.unison) << c.mode;
    }
}

TEST_F (VoiceManagerFixture, SoloStaysMonophonicWhenTheVoiceCountChanges)
{
    vm.setAssignMode (VoiceManager::solo);
    vm.setVoiceCount (8);
    // Solo keeps the stored count of 8 while playing mono, so going back to POLY II makes all 8
    // active.
    EXPECT_TRUE (vm.isMono());
    EXPECT_EQ (vm.getVoiceCount(), 8);
    vm.setAssignMode (VoiceManager::polyTwo);
    EXPECT_EQ (vm.getActiveCount(), 8);
}

TEST_F (VoiceManagerFixture, MpeValuesReachTheVoiceOfTheNoteAndBendMovesPitchWheel)
{
    vm.noteOn (60, 1.0f, false);
    vm.noteOn (67, 1.0f, false);
    vm.notePressure (67, 0.4f);
    vm.noteTimbre (67, 0.7f);
    // Note 67 sits on voice 1, so only that voice gets the pressure, timbre and bends; voice 0's
    // pressure stays 0.
    vm.notePitchbend (67, 0.25f, 12.0f);
    const auto& v = vm.getVoice (1);
    EXPECT_FLOAT_EQ (v.getPressure(), 0.4f);
    EXPECT_FLOAT_EQ (v.getTimbre(), 0.7f);
    EXPECT_FLOAT_EQ (v.getMasterBend(), 0.25f);
    EXPECT_FLOAT_EQ (v.getNoteBend(), 12.0f);
    EXPECT_FLOAT_EQ (vm.getVoice (0).getPressure(), 0.0f);

    auto* wheel = rig.params.getParameter (ParamIds::pitchWheel);
    // A master bend of 0.25 reads back as 0.75 on the pitch-wheel parameter.
    EXPECT_FLOAT_EQ (wheel->getValue(), 0.75f);

    // no voice plays note 30: values are dropped, the wheel still follows (limited to 0..1)
    vm.notePitchbend (30, -2.0f, 5.0f);
    EXPECT_FLOAT_EQ (wheel->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (v.getNoteBend(), 12.0f);
}

TEST_F (VoiceManagerFixture, OutOfRangeNotesAreClamped)
{
    vm.noteOn (300, 1.0f, false);
    vm.noteOn (-5, 2.0f, false);
    // Note 300 clamps to 127 and -5 to 0; the note-off for 1000 clamps to 127 and so releases that
    // note.
    EXPECT_EQ (rig.takeEchoes(), "on127 on0");
    vm.noteOff (1000);
    EXPECT_EQ (rig.takeEchoes(), "off127");
}
} // namespace
