// What a single voice sounds like: pitch through the whole processor, and the voice-level
// behaviours that only show in the rendered signal (unison spread, velocity, tone shelf).

#include "RenderTestSupport.h"
#include "VoiceTestSupport.h"

#include "engine/SynthEngineLayer.h"

#include <cmath>

using namespace orvtest;

namespace
{
constexpr int pitchWindow = 1 << 17;   // about 3 s at 44.1 kHz: sub-cent resolution
constexpr int settle = 4096;

// Renders note 69 on the plain saw patch and returns the main-left fundamental.
double renderA4 (RenderRig& rig)
{
    rig.preroll();
    rig.noteOn (0, 69);
    const auto out = rig.render (settle + pitchWindow);
    EXPECT_TRUE (finiteAll (out));
    return fundamentalHz (out[0], settle, pitchWindow, rig.sampleRate, 100.0);
}
} // namespace

TEST (VoiceSound, A4OnAPlainSawIs440HzWithinOneCent)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        RenderRig rig (rate);
        rig.plainSaw();
        const double f = renderA4 (rig);
        EXPECT_NEAR (centsBetween (f, 440.0), 0.0, 1.0) << "rate " << rate << ": " << f << " Hz";
    }
}

TEST (VoiceSound, TuningAndTransposeMoveThePitchByTheirAmounts)
{
    struct Case
    {
        const char* name;
        const char* parameter;   // nullptr: tuning-table case
        float value;
        double semitones;        // expected distance from 440 Hz
    };
    const Case cases[] = {
        { "masteroctave +1", ParamIds::masterOctave, 0.5625f, 12.0 },
        { "masteroctave -1", ParamIds::masterOctave, 0.4375f, -12.0 },
        { "masteroctave -2", ParamIds::masterOctave, 0.3125f, -24.0 },
        { "mastertune up", ParamIds::masterTune, 1.0f, 1.0 },
        { "mastertune down", ParamIds::masterTune, 0.0f, -1.0 },
        { "mastertune half up", ParamIds::masterTune, 0.75f, 0.5 },
        { "tuning table: A4 a quarter tone sharp", nullptr, 69.5f, 0.5 },
        { "tuning table: A4 mapped to C5", nullptr, 72.0f, 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig;
        rig.plainSaw();
        if (c.parameter != nullptr)
        {
            rig.set (c.parameter, c.value);
        }
        else
        {
            float table[128];
            for (int i = 0; i < 128; ++i)
                table[i] = (float) i;
            table[69] = c.value;
            rig.engine().getState()->setTuning (table, "test");
        }
        const double expected = 440.0 * std::pow (2.0, c.semitones / 12.0);
        EXPECT_NEAR (centsBetween (renderA4 (rig), expected), 0.0, 1.0);
    }
}

namespace
{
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
        v.voice.noteOn (57, 1.0f); // 220 Hz
        v.render (settle + 16384);
        const auto x = tail (v.left, 16384);
        return toDb (toneAmplitude (x, 220.0 * 40, 44100.0) / toneAmplitude (x, 220.0, 44100.0));
    };
    const double off = harmonicBalance (0.0f), on = harmonicBalance (1.0f);
    // A broad high shelf (four octaves, gain 13) at 2.5 kHz: about +17.4 dB at 8.8 kHz and +1.1 dB
    // at 220 Hz, so the 40th harmonic gains about 16.2 dB on the fundamental.
    EXPECT_NEAR (on - off, 16.2, 1.5) << off << " " << on;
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
