/*
 * Tests one voice, voice 3 of a layer rig: how velocity turns into an echoed byte and a curved
 * value, note-off echoes on retrigger, the 150 ms release tail, and which calibration record each
 * voice uses per layer. It also checks how the portamento modes and time mode set where a glide
 * starts and how long it takes. The fixture writes portamento settings straight into the mapping.
 * glideSamples renders one sample at a time until the glide position equals the target pitch plus
 * the octave, fine-tune and master-tune offsets.
 */
#include <gtest/gtest.h>

#include "VoiceTestSupport.h"

#include <cmath>

using namespace voicetest;

namespace
{
struct VoiceNoteFixture : ::testing::Test
{
    LayerRig rig;
    SynthVoice& voice = rig.voices.getVoice (3);

    // The tests use mode 0 as no portamento, 1 as gliding only while gated or held, and 2 as
    // always gliding.
    void portamento (int mode, float amount = 0.5f, bool timeMode = false)
    {
        orvPlainStore (rig.mapping.portamentoMode, mode);
        orvPlainStore (rig.mapping.portamentoAmount, amount);
        orvPlainStore (rig.mapping.portamentoTimeMode, timeMode);
    }

    // Renders only while the voice asks for it, so a finished voice is left untouched; the output
    // is thrown away.
    void renderVoice (int samples)
    {
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < samples; ++i)
            if (voice.needsRender())
                voice.renderSample (l, r);
    }

    // Samples until the glide reaches its target (at most `limit`).
    int glideSamples (int limit = 200000)
    {
        const float target = voice.getTargetPitch() + rig.mapping.masterOctave + rig.mapping.fineTune + rig.mapping.masterTune;
        for (int n = 0; n < limit; ++n)
        {
            // Compared exactly, so the glide must land on the target; otherwise the loop stops at
            // limit.
            if (voice.getGlide().position == target)
                return n;
            renderVoice (1);
        }
        return limit;
    }
};

TEST_F (VoiceNoteFixture, VelocityByteAndCurve)
{
    struct Case { float v; const char* echo; float curved; };
    // Velocity 0.5 echoes byte 63 and curves to 0.75; full velocity echoes no byte; 1.5 is limited
    // to 1, and NaN ends at 0.
    const Case cases[] = {
        { 1.0f, "on60", 1.0f },
        { 0.5f, "on60/63", 0.75f },
        { 0.0f, "on60/0", 0.0f },
        { 1.5f, "on60", 1.0f },      // limited to 0..1
        { NAN, "on60/0", 0.0f },
    };
    for (const auto& c : cases)
    {
        voice.noteOn (60, c.v);
        voice.reset();
        rig.render (5000); // free again, so the velocity is taken afresh
        auto echoes = rig.takeEchoes();
        // Only the first echo, the note-on, is compared; reset adds a note-off after it.
        EXPECT_EQ (echoes.substr (0, echoes.find (' ')), c.echo) << c.v;
        EXPECT_FLOAT_EQ (voice.getVelocity(), c.curved) << c.v;
    }
}

TEST_F (VoiceNoteFixture, RestartOnAnotherNoteEchoesNoteOffFirst)
{
    voice.noteOn (60, 1.0f);
    voice.noteOn (72, 1.0f);
    EXPECT_EQ (rig.takeEchoes(), "on60 off60 on72");
    voice.reset();
    voice.reset(); // a released voice sends nothing more
    EXPECT_EQ (rig.takeEchoes(), "off72");
}

TEST_F (VoiceNoteFixture, ReleaseTailKeepsTheVoiceRenderingFor150ms)
{
    voice.noteOn (60, 1.0f);
    rig.render (3000);
    voice.release();
    // 0.15 × 44100 = 6615 samples.
    EXPECT_EQ (voice.getReleaseCounter(), 6615);
    rig.render (1000); // envelopes end long before the counter does
    EXPECT_TRUE (voice.isFree());
    EXPECT_TRUE (voice.needsRender());
    // The 1000 samples after release plus these 5615 use up the 6615-sample counter exactly, after
    // which the voice no longer needs rendering.
    renderVoice (5615);
    EXPECT_FALSE (voice.needsRender());
}

TEST_F (VoiceNoteFixture, CalibrationRecordFollowsLayerAndGate)
{
    LayerRig lower ("1");
    for (int i = 0; i < VoiceManager::numVoices; ++i)
    {
        EXPECT_EQ (rig.voices.getVoice (i).getCalibration(), rig.tunings.records[(size_t) i]);
        // The lower layer, built with "1", maps voice i to record (i + 5) % 12, so voice 7 uses
        // record 0.
        EXPECT_EQ (lower.voices.getVoice (i).getCalibration(), lower.tunings.records[(size_t) ((i + 5) % 12)]);
    }

    voice.noteOn (60, 1.0f);
    // Note-on sets the record's sounding flag and release clears it.
    EXPECT_TRUE (voice.getCalibration()->sounding.load());
    voice.release();
    EXPECT_FALSE (voice.getCalibration()->sounding.load());
}

TEST_F (VoiceNoteFixture, NoPortamentoStartsAtThePitchIncludingTuningOffsets)
{
    portamento (0);
    orvPlainStore (rig.mapping.masterOctave, 12.0f);
    orvPlainStore (rig.mapping.fineTune, 0.25f);
    float table[128];
    for (int i = 0; i < 128; ++i)
        table[i] = (float) i + (i == 64 ? 0.5f : 0.0f);
    rig.state.setTuning (table, "test");

    voice.noteOn (64, 1.0f);
    EXPECT_FLOAT_EQ (voice.getTargetPitch(), 64.5f);
    // With no portamento the glide starts on the target plus offsets: 64.5 + 12 + 0.25 = 76.75.
    EXPECT_FLOAT_EQ (voice.getGlide().position, 64.5f + 12.0f + 0.25f);
}

TEST_F (VoiceNoteFixture, AutoPortamentoGlidesOnlyWhileGatedOrHeld)
{
    portamento (1);
    voice.noteOn (60, 1.0f); // free voice: starts at its pitch
    EXPECT_FLOAT_EQ (voice.getGlide().position, 60.0f);
    renderVoice (100);

    voice.noteOn (67, 1.0f); // still gated: legato glide, envelopes keep going
    EXPECT_FLOAT_EQ (voice.getGlide().position, 60.0f);
    // A legato glide does not retrigger the envelopes, so they are already past attack.
    EXPECT_NE (voice.getEnvelope (SynthVoice::env2Fast).state, AdsrEnvelope::attack);
    EXPECT_GT (glideSamples(), 100);

    voice.release();
    renderVoice (5);
    voice.noteOn (55, 1.0f); // released and not held: jumps
    EXPECT_FLOAT_EQ (voice.getGlide().position, 55.0f);

    voice.setHold (true);
    voice.release();
    renderVoice (5);
    // With hold on, the glide stays at 55 instead of jumping to 48.
    voice.noteOn (48, 1.0f); // released but held: glides
    EXPECT_FLOAT_EQ (voice.getGlide().position, 55.0f);
}

TEST_F (VoiceNoteFixture, AlwaysPortamentoGlidesFromWhereTheVoiceLastWas)
{
    portamento (2);
    voice.noteOn (60, 1.0f); // a voice that never played starts its glide at 42
    EXPECT_FLOAT_EQ (voice.getGlide().position, 42.0f);
    glideSamples();
    EXPECT_FLOAT_EQ (voice.getGlide().position, 60.0f);

    voice.reset();
    rig.render (5000);
    ASSERT_TRUE (voice.isFree());
    voice.noteOn (72, 1.0f); // even a free voice glides
    // The glide starts from 60, where the previous note ended.
    EXPECT_FLOAT_EQ (voice.getGlide().position, 60.0f);
}

TEST_F (VoiceNoteFixture, TimeModeMakesGlideTimeIndependentOfInterval)
{
    auto measure = [this] (bool timeMode, int interval)
    {
        // Each measurement plays 60 until its glide ends, then counts the samples of the glide to
        // 60 + interval.
        portamento (2, 0.5f, timeMode);
        voice.noteOn (60, 1.0f);
        glideSamples();
        voice.noteOn (60 + interval, 1.0f);
        return glideSamples();
    };

    const int wide = measure (true, 12), narrow = measure (true, 2);
    EXPECT_NEAR (wide, narrow, 0.01 * narrow); // equal but for float rounding over many steps
    const int wideFixed = measure (false, 12), narrowFixed = measure (false, 2);
    // In fixed mode the glide time grows with the interval: 12 semitones take more than four times
    // as long as 2.
    EXPECT_GT (wideFixed, 4 * narrowFixed) << wideFixed << " " << narrowFixed;
}

TEST_F (VoiceNoteFixture, EnvelopeTimesFollowKeyAndCalibration)
{
    orvPlainStore (rig.mapping.env1Attack, 0.5f);
    orvPlainStore (rig.mapping.env1Keyfollow, true);
    orvPlainStore (rig.mapping.env2Attack, 0.5f);
    orvPlainStore (rig.mapping.env2Keyfollow, false);
    voice.getCalibration()->set (VoiceTuning::Attack, 1.0f); // factor 1.5

    voice.noteOn (0, 1.0f);
    // Envelope 1 follows the key: at note 0 its attack is 0.5 × 1.5 × 1.9 = 1.425 and at note 127
    // the key factor is 1.0, while envelope 2 without key follow keeps 0.75.
    EXPECT_FLOAT_EQ (voice.getEnvelope (SynthVoice::env1Fast).attackTime, 0.5f * 1.5f * 1.9f);
    EXPECT_FLOAT_EQ (voice.getEnvelope (SynthVoice::env1Slow).attackTime, 0.5f * 1.5f * 1.9f);
    EXPECT_FLOAT_EQ (voice.getEnvelope (SynthVoice::env2Fast).attackTime, 0.5f * 1.5f);
    voice.noteOn (127, 1.0f);
    EXPECT_FLOAT_EQ (voice.getEnvelope (SynthVoice::env1Fast).attackTime, 0.5f * 1.5f * 1.0f);
}
} // namespace
