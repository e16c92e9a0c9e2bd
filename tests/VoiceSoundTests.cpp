// What a single voice sounds like: the behaviours that only show in its rendered signal (unison
// spread, velocity, tone shelf) and its limits, on a bare layer without the processor.

#include "RenderTestSupport.h"
#include "VoiceTestSupport.h"

#include <cmath>

using namespace orvtest;

namespace
{
constexpr int settle = 4096;

// One voice of a bare layer (no engine), rendered into left and right buffers.
struct VoiceRig
{
    VoiceRig()
    {
        OrvRandom::setSeed (777u);
        auto& m = rig.mapping;
        orvPlainStore (m.vco1Wave, 1);          // SAW
        orvPlainStore (m.vco1Range, -24.0f);    // note 69 -> 440 Hz
        orvPlainStore (m.vco1Level, 1.0f);
        orvPlainStore (m.vco2Level, 0.0f);
        orvPlainStore (m.filterCutoff, 1.0f);
        orvPlainStore (m.filterResonance, 0.0f);
        orvPlainStore (m.filterEnvAmount, 0.0f);
        orvPlainStore (m.vcaAmount, 1.0f);
        orvPlainStore (m.vcaLfoAmount, 0.0f);
        orvPlainStore (m.vcaVelocity, 0.0f);
        orvPlainStore (m.vcoTone, 0.0f);
    }

    void render (int samples)
    {
        left.assign ((size_t) samples, 0.0f);
        right.assign ((size_t) samples, 0.0f);
        juce::ScopedNoDenormals noDenormals;
        for (int i = 0; i < samples; ++i)
            if (voice.needsRender())
                voice.renderSample (left[(size_t) i], right[(size_t) i]);
    }

    voicetest::LayerRig rig;
    SynthVoice& voice = rig.voices.getVoice (0);
    std::vector<float> left, right;
};

std::vector<float> tail (const std::vector<float>& x, size_t count)
{
    return { x.end() - (std::ptrdiff_t) count, x.end() };
}
} // namespace

TEST (VoiceSound, UnisonSpreadGainsAndDetuneDirections)
{
    constexpr int window = 1 << 15;
    const double rate = 44100.0;
    const double detune = 0.5; // semitones per step

    // Plays A4 in unison mode; returns the last `window` samples of left and right.
    auto play = [&] (int sections, float spread)
    {
        VoiceRig v;
        orvPlainStore (v.rig.mapping.unisonMode, true);
        orvPlainStore (v.rig.mapping.unisonVoices, sections);
        orvPlainStore (v.rig.mapping.unisonDetune, (float) detune);
        orvPlainStore (v.rig.mapping.unisonSpread, spread);
        v.voice.noteOn (69, 1.0f);
        v.render (settle + window);
        return std::make_pair (tail (v.left, window), tail (v.right, window));
    };

    // Spread 0: every section centred and the main section at full level: left equals right.
    {
        const auto [l, r] = play (4, 0.0f);
        EXPECT_EQ (l, r);
        EXPECT_GT (toneAmplitude (l, 440.0, rate), 0.02); // the main section is there
    }

    // Spread 1 with two unison sections: the main section is silent, the +D section sounds on the
    // right only and the -D section on the left only.
    {
        const auto [l, r] = play (2, 1.0f);
        const double up = 440.0 * std::pow (2.0, detune / 12.0), down = 440.0 * std::pow (2.0, -detune / 12.0);
        EXPECT_NEAR (centsBetween (peakFrequency (l, rate, 100.0), down), 0.0, 2.0);
        EXPECT_NEAR (centsBetween (peakFrequency (r, rate, 100.0), up), 0.0, 2.0);
        const double leftUp = toneAmplitude (l, up, rate), leftDown = toneAmplitude (l, down, rate);
        const double rightUp = toneAmplitude (r, up, rate), rightDown = toneAmplitude (r, down, rate);
        EXPECT_LT (leftUp, 0.01 * leftDown);
        EXPECT_LT (rightDown, 0.01 * rightUp);
        EXPECT_LT (toneAmplitude (l, 440.0, rate), 0.01 * leftDown);
    }
}

TEST (VoiceSound, VcaVelocityUsesTheCurvedVelocity)
{
    auto level = [] (float velocity)
    {
        VoiceRig v;
        orvPlainStore (v.rig.mapping.vcaVelocity, 1.0f);
        v.voice.noteOn (69, velocity);
        v.render (settle + 8192);
        return rms (v.left, settle, settle + 8192);
    };
    const double full = level (1.0f);
    ASSERT_GT (full, 0.05);
    EXPECT_NEAR (level (0.5f) / full, 0.75, 0.02);   // 1 - (1 - 0.5)^2
    EXPECT_NEAR (level (0.0f) / full, 0.0, 1e-6);
}

TEST (VoiceSound, ToneShelfLiftsTheUpperHarmonicsOnlyWhenOn)
{
    auto harmonicBalance = [] (float tone)
    {
        VoiceRig v;
        orvPlainStore (v.rig.mapping.vcoTone, tone);
        orvPlainStore (v.rig.mapping.vco1Level, 0.02f); // small, so the ladder stays linear
        v.voice.noteOn (57, 1.0f); // 220 Hz
        v.render (settle + 16384);
        const auto x = tail (v.left, 16384);
        return toDb (toneAmplitude (x, 220.0 * 40, 44100.0) / toneAmplitude (x, 220.0, 44100.0));
    };
    const double off = harmonicBalance (0.0f), on = harmonicBalance (1.0f);
    // A broad high shelf (four octaves, gain 13) tuned for the host rate but run on the twice-rate
    // samples, so it acts at 5 kHz: +13.4 dB at 8.8 kHz and +0.3 dB at 220 Hz, which lifts the 40th
    // harmonic by 13.1 dB against the fundamental.
    EXPECT_NEAR (on - off, 13.1, 0.5) << off << " " << on;
}

TEST (VoiceSound, StaysFiniteAndBoundedAcrossExtremeSettings)
{
    // Every mapped field at its lower and upper limit, notes at both ends of the keyboard.
    for (int extreme = 0; extreme < 2; ++extreme)
    {
        SCOPED_TRACE (extreme == 0 ? "lower limits" : "upper limits");
        VoiceRig v;
        auto& m = v.rig.mapping;
        const bool hi = extreme == 1;
        orvPlainStore (m.vco1Wave, hi ? 3 : 0);
        orvPlainStore (m.vco2Wave, hi ? 3 : 0);
        orvPlainStore (m.vco1Range, hi ? 0.0f : -36.0f);
        orvPlainStore (m.vco2Range, hi ? 0.0f : -36.0f);
        orvPlainStore (m.vco1Level, 1.0f);
        orvPlainStore (m.vco2Level, 1.0f);
        orvPlainStore (m.vco1CrossAmount, hi ? 1.0f : 0.0f);
        orvPlainStore (m.vco2Sync, hi ? 2 : 1);
        orvPlainStore (m.vcoModDestination, hi ? 3 : 1);
        orvPlainStore (m.vcoModEnvAmount, hi ? 48.0f : -48.0f);
        orvPlainStore (m.pwmAmount, 1.0f);
        orvPlainStore (m.pwmSource, hi ? 2 : 0);
        orvPlainStore (m.filterCutoff, hi ? 1.0f : 0.0f);
        orvPlainStore (m.filterResonance, 1.0f);
        orvPlainStore (m.resonanceScale, 1.256f);
        orvPlainStore (m.filterSlope, hi ? 1 : 0);
        orvPlainStore (m.filterEnvAmount, hi ? 0.7f : -0.7f);
        orvPlainStore (m.filterKeyfollow, hi ? 1.0f : -1.0f);
        orvPlainStore (m.filterVelocity, 1.0f);
        orvPlainStore (m.hpCutoffHz, hi ? 4000.0f : 10.0f);
        orvPlainStore (m.filterDrive, 1.664f);
        orvPlainStore (m.filterDriveCompensation, 1.0f / 1.664f);
        orvPlainStore (m.vcaAmount, 4.0f);
        orvPlainStore (m.vcoTone, 1.0f);
        orvPlainStore (m.unisonMode, true);
        orvPlainStore (m.unisonVoices, 6);
        orvPlainStore (m.unisonDetune, 1.0f);
        orvPlainStore (m.unisonSpread, hi ? 1.0f : 0.0f);
        for (int note : { 0, 127 })
        {
            v.voice.noteOn (note, 1.0f);
            v.render (22050);
            EXPECT_TRUE (allFinite (v.left) && allFinite (v.right)) << note;
            EXPECT_LT (std::max (peakAbs (v.left), peakAbs (v.right)), 16.0f) << note;
        }
    }
}

TEST (VoiceSound, MpeSwitchFadesTheLevelInAgainAndPressureSetsIt)
{
    VoiceRig v;
    v.voice.noteOn (69, 1.0f);
    v.render (settle);
    const double steady = rms (v.left, settle - 2048, settle);
    ASSERT_GT (steady, 0.05);

    // MPE on: the level smoother restarts from 0 with its slow constant (800 samples at 44.1 kHz).
    orvPlainStore (v.rig.state.mpeOn, true);
    v.render (20000);
    EXPECT_LT (rms (v.left, 0, 64), 0.1 * steady);
    EXPECT_LT (rms (v.left, 800, 1056), 0.8 * steady);
    EXPECT_NEAR (rms (v.left, 16000, 20000) / steady, 1.0, 0.05);

    // With the MPE volume amount at 1 the pressure alone sets the level.
    orvPlainStore (v.rig.mapping.mpeVolumeAmount, 1.0f);
    v.voice.setPressure (0.25f);
    v.render (20000);
    EXPECT_NEAR (rms (v.left, 16000, 20000) / steady, 0.25, 0.02);
}
