// Pitch through the whole processor: the plain saw at A4, the tuning table and the transposing
// parameters.

#include "RenderTestSupport.h"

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

TEST (RenderPitch, A4OnAPlainSawIs440HzWithinOneCent)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        RenderRig rig (rate);
        rig.plainSaw();
        const double f = renderA4 (rig);
        EXPECT_NEAR (centsBetween (f, 440.0), 0.0, 1.0) << "rate " << rate << ": " << f << " Hz";
    }
}

TEST (RenderPitch, TuningAndTransposeMoveThePitchByTheirAmounts)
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


TEST (RenderPitch, PortamentoGlidesWhereItsModeSays)
{
    // SOLO voice, plain saw, glide rate 0.5 (about 0.64 s for an octave). Each case plays up to
    // two notes; the pitch is read just after the last note starts and again once it has settled.
    struct Case
    {
        const char* name;
        float mode;       // "paramportamentomode": 0 OFF, 1/3 ON (always), 2/3 AUTO
        int first;        // first note, or -1 for none
        bool legato;      // first note still held when the second starts
        double startHz;   // expected pitch right after the last note-on (within 12 %)
    };
    const double a4 = 440.0, a3 = 220.0, fromRest = 440.0 * std::pow (2.0, (42 - 69) / 12.0);
    const Case cases[] = {
        { "OFF: legato jumps", 0.0f, 57, true, a4 },
        { "AUTO: legato glides", 2.0f / 3.0f, 57, true, a3 },
        { "AUTO: detached jumps", 2.0f / 3.0f, 57, false, a4 },
        { "ON: detached glides from the last pitch", 1.0f / 3.0f, 57, false, a3 },
        { "ON: a voice that never played glides from pitch 42", 1.0f / 3.0f, -1, false, fromRest },
    };

    const int gap = 22050;   // first note alone, and the pause after it when detached
    const int probe = 4096;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig;
        rig.plainSaw();
        rig.set (juce::String (ParamIds::assignMode) + ParamIds::upper, 0.0f); // SOLO
        rig.set (ParamIds::portamentoMode, c.mode);
        rig.set (ParamIds::portamentoAmount, 0.5f);
        rig.preroll();

        int start = 0;
        if (c.first >= 0)
        {
            rig.noteOn (0, c.first);
            start = c.legato ? gap : 2 * gap;
            if (c.legato)
                rig.noteOff (start + 10, c.first);
            else
                rig.noteOff (gap, c.first);
        }
        rig.noteOn (start, 69);
        const auto out = rig.render (start + 5 * gap); // long enough for the glide from 42

        const double early = fundamentalHz (out[0], (size_t) start, probe, rig.sampleRate, 50.0);
        const double settled = fundamentalHz (out[0], out[0].size() - 2 * probe, 2 * probe, rig.sampleRate, 50.0);
        EXPECT_NEAR (early / c.startHz, 1.0, 0.12) << early << " Hz";
        EXPECT_NEAR (centsBetween (settled, a4), 0.0, 5.0) << settled << " Hz";
    }
}
