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

