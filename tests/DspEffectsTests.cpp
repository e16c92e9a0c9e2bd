/*
 * Tests the delay and chorus effects one sample at a time on stereo pairs processed in place. Each
 * engine reads a Params tree built on a headless processor and reacts to changes made through
 * setValueNotifyingHost. Tests therefore set a parameter and then read engine fields such as
 * gains, feedback, time targets, positions and line buffers. Delay tests cover echo timing with
 * free and synced time, the sync table, dry/wet, feedback, low cut and odd sample rates. Chorus
 * tests cover one line's frequency response and modulation range, fading between units, and idle
 * units. The last two tests run without denormal flushing and check that decaying tails end in
 * exact zeros.
 */
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <limits>

#include "engine/ChorusEngine.h"
#include "engine/DelayEngine.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "SignalAnalysis.h"
#include "VoiceTestSupport.h"

namespace
{
struct EffectsFixture : ::testing::Test
{
    // Sets a normalised value as a host would. An ASSERT in this void helper returns only from the
    // helper, so the calling test carries on.
    void set (const char* id, float normalised)
    {
        auto* p = params.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (normalised);
    }

    voicetest::HeadlessProcessor processor;
    // Params needs the processor, so the processor is declared first.
    Params params { processor };
    // Flushes denormals for the life of each fixture test; the DspDenormals tests at the end run
    // without it.
    juce::ScopedNoDenormals noDenormals;
};

using DspDelay = EffectsFixture;
using DspChorus = EffectsFixture;

// Index of the first output sample that is not silent after an impulse at sample 0.
int firstEcho (DelayEngine& delay, int limit, bool leftSide)
{
    // Sends a unit impulse at sample 0 and then silence. With dry/wet at 1 the dry gain is 0, so
    // the first non-zero output is the first echo; returns −1 if none arrives within limit.
    for (int i = 0; i < limit; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = l;
        delay.process (l, r);
        if (std::abs (leftSide ? l : r) > 1e-12f)
            return i;
    }
    return -1;
}

// Feeds silence so the smoothed read position can glide to its target.
void settle (DelayEngine& delay, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        float l = 0.0f, r = 0.0f;
        delay.process (l, r);
    }
}

TEST_F (DspDelay, FirstEchoAtTheDelayTime)
{
    // Spread separates the two sides. At 0.5 both echo together; at 0 the left echo comes at half
    // the time, and at 1 the right one does. A right value of −2 skips the right-side check.
    struct Case { const char* what; float time; bool synced; float spread; float bpm; int left; int right; };
    // At 48 kHz, 1920 samples is 40 ms and 24000 is 0.5 s, one beat at 120 bpm. 192000 is 4 s,
    // which fits the 192001-sample line this rate gives.
    const Case cases[] = {
        { "free shortest", 0.0f, false, 0.5f, 120.0f, 1920, 1920 },
        { "free 0.25", 0.25f, false, 0.5f, 120.0f, (int) std::floor (192000.0f * DelayEngine::freeTimeFraction (0.25f)), -2 },
        { "1/4 at 120", 0.3f, true, 0.5f, 120.0f, 24000, 24000 },
        { "1/4 at 120, spread 0", 0.3f, true, 0.0f, 120.0f, 12000, 24000 },
        { "1/4 at 120, spread 1", 0.3f, true, 1.0f, 120.0f, 24000, 12000 },
        { "1/8. at 90", 0.1f, true, 0.5f, 90.0f, 12000, 12000 },
        { "8/1. at 60 is the whole buffer", 1.0f, true, 0.5f, 60.0f, 192000, 192000 },
    };
    for (const auto& c : cases)
    {
        DelayEngine delay (params);
        delay.setSampleRate (48000.0f);
        // The engine is rebuilt for each case but the parameters persist across cases, so every
        // parameter that matters is set again. Low cut stays at 1, because 0 blocks the loop
        // entirely (see LowCutZeroLetsNothingIntoTheLoop).
        set (ParamIds::delayDryWet, 1.0f);
        set (ParamIds::delayFeedback, 0.0f);
        set (ParamIds::delayLowCut, 1.0f);
        set (ParamIds::delayHighCut, 0.0f);
        set (ParamIds::delaySync, c.synced ? 1.0f : 0.0f);
        set (ParamIds::delaySpread, c.spread);
        set (ParamIds::delayTime, c.time);
        delay.setTempo (c.bpm);
        settle (delay, 60000); // the read position glides into place ...
        for (auto* line : { &delay.leftLine, &delay.rightLine })
        {
            // ... to within the single-precision smoother's resolution, then exactly.
            const float target = line->timeTarget;
            EXPECT_NEAR (line->timeSmoother.state, target, 2e-4f * target) << c.what;
            // Snapping the smoother onto its target makes the echo position exact enough for the
            // ±1 check.
            line->timeSmoother.state = target;
        }
        // Each side is measured from emptied lines, so echoes from the left run cannot reach the
        // right run.
        delay.clear();
        EXPECT_NEAR (firstEcho (delay, 200000, true), c.left, 1) << c.what;
        if (c.right != -2)
        {
            delay.clear();
            EXPECT_NEAR (firstEcho (delay, 200000, false), c.right, 1) << c.what;
        }
    }
}

TEST_F (DspDelay, TempoOutsideRangeKeepsTime)
{
    DelayEngine delay (params);
    delay.setSampleRate (48000.0f);
    set (ParamIds::delaySync, 1.0f);
    set (ParamIds::delayTime, 0.3f);
    // Taken before any setTempo. At 60 bpm the target doubles, so time scales inversely with
    // tempo.
    const float at120 = delay.leftLine.timeTarget;
    // Tempos of 1, 0.5, 1000 and 5000 bpm are all ignored and leave the target as it was.
    for (float bpm : { 1.0f, 0.5f, 1000.0f, 5000.0f })
    {
        delay.setTempo (bpm);
        EXPECT_EQ (delay.leftLine.timeTarget, at120) << bpm;
    }
    delay.setTempo (60.0f);
    EXPECT_FLOAT_EQ (delay.leftLine.timeTarget, 2.0f * at120);
}

TEST_F (DspDelay, SyncTable)
{
    // 21 labels, one for each value 0, 0.05, … 1 in steps of 1/20.
    const char* labels[] = { "1/16", "1/16T", "1/8.", "1/8", "1/8T", "1/4.", "1/4", "1/4T", "1/2.", "1/2", "1/2T",
                             "1/1.", "1/1", "1/1T", "2/1.", "2/1", "2/1T", "4/1.", "4/1", "4/1T", "8/1." };
    const float values[] = { 3.75f, 2.4999998f, 5.625f, 7.5f, 4.9999995f, 11.25f, 15.0f, 9.999999f, 22.5f, 30.0f,
                             19.999998f, 45.0f, 60.0f, 39.999996f, 90.0f, 120.0f, 79.99999f, 180.0f, 240.0f,
                             159.99998f, 360.0f };
    for (int k = 0; k <= 20; ++k)
    {
        // getSyncedDelayTime takes v by reference: it returns the label and writes a number into
        // v, which must match the table exactly, float rounding included.
        float v = (float) k / 20.0f;
        EXPECT_EQ (DelayEngine::getSyncedDelayTime (v), juce::String (labels[k]));
        EXPECT_EQ (v, values[k]);
    }
    // Out-of-range and NaN inputs get an empty label and leave v untouched. NaN needs isnan
    // because it never equals itself.
    for (float outOfRange : { -0.1f, 1.1f, std::numeric_limits<float>::quiet_NaN() })
    {
        float v = outOfRange;
        EXPECT_TRUE (DelayEngine::getSyncedDelayTime (v).isEmpty());
        EXPECT_TRUE (v == outOfRange || (std::isnan (v) && std::isnan (outOfRange)));
    }
}

TEST_F (DspDelay, DryWetLawClearAndFreeze)
{
    DelayEngine delay (params);
    delay.setSampleRate (48000.0f);
    struct Case { float v; float dry; };
    // Dry gain stays at 1 up to the midpoint and falls to 0 at full wet, while wet gain equals the
    // value.
    for (const Case c : { Case { 0.25f, 1.0f }, Case { 0.5f, 1.0f }, Case { 0.75f, 0.5f }, Case { 1.0f, 0.0f } })
    {
        set (ParamIds::delayDryWet, c.v);
        EXPECT_FLOAT_EQ (delay.dryGain, c.dry);
        EXPECT_FLOAT_EQ (delay.wetGain, c.v);
    }

    set (ParamIds::delayTime, 0.0f);
    // 5000 samples of sine at the shortest time must fill more than 1000 cells of the left line.
    for (int i = 0; i < 5000; ++i)
    {
        float l = std::sin ((float) i * 0.1f), r = l;
        delay.process (l, r);
    }
    const auto nonZero = [] (const DelayLine& line) {
        return std::count_if (line.buffer.begin(), line.buffer.end(), [] (float x) { return x != 0.0f; });
    };
    ASSERT_GT (nonZero (delay.leftLine), 1000);

    // A tiny wet level freezes the lines and passes the input.
    set (ParamIds::delayDryWet, 0.000005f);
    const int position = delay.leftLine.writePosition;
    float l = 0.3f, r = -0.3f;
    delay.process (l, r);
    EXPECT_EQ (delay.leftLine.writePosition, position);
    EXPECT_EQ (l, 0.3f);
    EXPECT_GT (nonZero (delay.leftLine), 1000);

    // Exactly 0 empties both lines at the next sample.
    set (ParamIds::delayDryWet, 0.0f);
    delay.process (l, r);
    EXPECT_EQ (nonZero (delay.leftLine), 0);
    EXPECT_EQ (nonZero (delay.rightLine), 0);
}

TEST_F (DspDelay, FeedbackMappingAndBoundedLoop)
{
    DelayEngine delay (params);
    delay.setSampleRate (48000.0f);
    struct Case { float v; float amount; };
    // The three points match amount = 2v²: 0.7071² × 2 = 1, and 1² × 2 = 2.
    for (const Case c : { Case { 0.0f, 0.0f }, Case { 0.70710678f, 1.0f }, Case { 1.0f, 2.0f } })
    {
        set (ParamIds::delayFeedback, c.v);
        EXPECT_NEAR (delay.leftLine.feedback, c.amount, 1e-5f);
    }

    // Feedback stays at the last case's amount of 2. A ±10 square wave switching every 50 samples
    // runs for 5 s, and the output must stay finite and within 5 × wet plus the dry part, 0.4 × 10
    // at this setting. That bounds the wet signal at 5 despite feedback above 1.
    set (ParamIds::delayDryWet, 0.8f);
    set (ParamIds::delayTime, 0.0f);
    set (ParamIds::delayLowCut, 1.0f);
    const float wet = 0.8f, dry = 0.4f;
    for (int i = 0; i < 48000 * 5; ++i)
    {
        const float x = (i / 50) % 2 ? 10.0f : -10.0f;
        float l = x, r = x;
        delay.process (l, r);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << i;
        ASSERT_LE (std::abs (l), 5.0f * wet + dry * 10.0f + 1e-3f) << i;
    }
}

TEST_F (DspDelay, LowCutZeroLetsNothingIntoTheLoop)
{
    DelayEngine delay (params);
    delay.setSampleRate (44100.0f);
    set (ParamIds::delayDryWet, 1.0f);
    set (ParamIds::delayTime, 0.0f);
    // With low cut at 0 and full wet, where the dry gain is 0, every output sample must be exactly
    // zero.
    set (ParamIds::delayLowCut, 0.0f);
    for (int i = 0; i < 10000; ++i)
    {
        float l = std::sin ((float) i * 0.05f), r = l;
        delay.process (l, r);
        ASSERT_EQ (l, 0.0f);
    }
}

TEST_F (DspDelay, DegenerateRatesStayInsideTheBuffer)
{
    DelayEngine delay (params);
    set (ParamIds::delayDryWet, 1.0f);
    for (float rate : { 0.0f, -48000.0f, 1.0f, 100.0f })
    {
        delay.setSampleRate (rate);
        // Zero and negative rates give a fixed 164001-sample line. Otherwise the length is floor(4
        // · rate + 1), e.g. 5 at 1 Hz and 401 at 100 Hz.
        EXPECT_EQ (delay.leftLine.length, rate > 0.0f ? (int) std::floor (4.0f * rate + 1.0f) : 164001) << rate;
        for (float t : { 0.0f, 0.5f, 1.0f })
        {
            set (ParamIds::delayTime, t);
            for (int i = 0; i < 3000; ++i)
            {
                float l = 0.5f, r = -0.5f;
                delay.process (l, r);
                ASSERT_TRUE (std::isfinite (l));
            }
        }
    }
}

// Passes only if setting parameters after both engines are destroyed does not call into them.
TEST_F (DspDelay, ListenersRemovedOnDestruction)
{
    {
        DelayEngine delay (params);
        ChorusEngine chorus (params);
    }
    set (ParamIds::delayDryWet, 0.7f);
    set (ParamIds::chorusOne, 1.0f);
    SUCCEED();
}

//==============================================================================
TEST_F (DspChorus, LineResponse)
{
    struct Case { double freq; double expectedDb; };
    // Gains in dB averaged over a whole modulator cycle: about −3 dB at 2021.1 Hz, falling further
    // as frequency rises.
    const Case cases[] = { { 1000.0, -0.96 }, { 2021.1, -3.01 }, { 5000.0, -8.39 }, { 10000.0, -13.38 } };
    for (const auto& c : cases)
    {
        ChorusDelayLine line;
        line.setSampleRate (44100.0f, 0.5f, 1.0f);
        // The line holds 616 samples at 44.1 kHz.
        EXPECT_EQ (line.length, 616);
        const size_t period = 88200; // one modulator cycle
        std::vector<float> in, out;
        // The first 4410 samples (0.1 s) are skipped while the line fills; the next 88200 (2 s)
        // are measured.
        for (size_t i = 0; i < 4410 + period; ++i)
        {
            const float x = (float) std::sin (2.0 * orvtest::pi * c.freq * (double) i / 44100.0);
            const float y = line.process (x);
            if (i >= 4410)
            {
                in.push_back (x);
                out.push_back (y);
            }
        }
        // The ratio of output RMS to input RMS, in dB.
        EXPECT_NEAR (orvtest::toDb (orvtest::rms (out) / orvtest::rms (in)), c.expectedDb, 0.1) << c.freq;
    }
}

TEST_F (DspChorus, LineDelayFollowsTheModulator)
{
    ChorusDelayLine line;
    line.setSampleRate (48000.0f, 0.5f, -1.0f);
    float low = 1e9f, high = 0.0f;
    // Over 96000 samples (2 s at 48 kHz) the delay must sweep between about 0.7 and 4.9 ms;
    // dividing by 48 turns samples into milliseconds.
    for (int i = 0; i < 96000; ++i)
    {
        line.process (0.0f);
        low = std::min (low, line.delaySamples);
        high = std::max (high, line.delaySamples);
    }
    EXPECT_NEAR (low / 48.0f, 0.7f, 0.01f);
    EXPECT_NEAR (high / 48.0f, 4.9f, 0.01f);
}

TEST_F (DspChorus, OffUnitsPassInputUnchanged)
{
    // Both units are off in a fresh tree, so the output must equal the input bit for bit.
    ChorusEngine chorus (params);
    for (int i = 0; i < 1000; ++i)
    {
        const float x = std::sin ((float) i * 0.01f);
        float l = x, r = -x;
        chorus.process (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, -x);
    }
}

TEST_F (DspChorus, SwitchingFadesWithoutClicks)
{
    ChorusEngine chorus (params);
    chorus.setSampleRate (44100.0f);
    struct Switch { int at; const char* id; float value; };
    const Switch switches[] = {
        { 3000, ParamIds::chorusOne, 1.0f },   // unit I fades in
        { 3500, ParamIds::chorusOne, 0.0f },   // reversed mid-fade
        { 9000, ParamIds::chorusTwo, 1.0f },   // unit II alone
        { 14000, ParamIds::chorusOne, 1.0f },  // both, in series
        { 20000, ParamIds::chorusTwo, 0.0f },
        { 26000, ParamIds::chorusOne, 0.0f },
    };
    const float amplitude = 0.5f;
    float previous = 0.0f, largestStep = 0.0f;
    size_t next = 0;
    int fadeInLength = 0;
    bool counting = false;
    for (int i = 0; i < 34000; ++i)
    {
        // Each switch fires at its exact sample index. Counting runs only from the switch at 9000
        // until the next switch at 14000.
        if (next < std::size (switches) && switches[next].at == i)
        {
            set (switches[next].id, switches[next].value);
            counting = switches[next].at == 9000;
            ++next;
        }
        const float x = amplitude * std::sin (2.0f * 3.14159265f * 100.0f * (float) i / 44100.0f);
        float l = x, r = x;
        chorus.process (l, r);
        // Counts the samples during which unit II's fade position is below 1, which is its fade-in
        // length, about 1000 samples.
        if (counting && chorus.units[1].position < 1.0f)
            ++fadeInLength;
        if (i > 0)
            largestStep = std::max (largestStep, std::abs (l - previous));
        previous = l;
    }
    // A 100 Hz sine at 0.5 moves at most 0.007 per sample; wet it is about 1.7 times that. An
    // instant switch would jump by a third of the amplitude.
    EXPECT_LT (largestStep, 0.03f);
    EXPECT_NEAR (fadeInLength, 1000, 2);
    // 8000 samples after the last switch-off, both units are inactive and the engine passes input
    // through unchanged.
    EXPECT_FALSE (chorus.units[0].active);
    EXPECT_FALSE (chorus.units[1].active);
    float l = 0.25f, r = 0.5f;
    chorus.process (l, r);
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, 0.5f);
}

TEST_F (DspChorus, InactiveUnitCostsNothing)
{
    ChorusEngine chorus (params);
    set (ParamIds::chorusTwo, 1.0f);
    // Only unit II is on: lines[0] keeps its write position while lines[2] advances, so the idle
    // unit's line is not processed.
    const int before = chorus.lines[0].writePosition;
    for (int i = 0; i < 100; ++i)
    {
        float l = 0.1f, r = 0.1f;
        chorus.process (l, r);
    }
    EXPECT_EQ (chorus.lines[0].writePosition, before);
    EXPECT_NE (chorus.lines[2].writePosition, before);
}

TEST_F (DspChorus, DegenerateRatesStayInsideTheBuffer)
{
    ChorusEngine chorus (params);
    set (ParamIds::chorusOne, 1.0f);
    set (ParamIds::chorusTwo, 1.0f);
    // Rates of 0, −1, 100 and 142 Hz must still give lines of at least 4 samples and finite
    // output.
    for (float rate : { 0.0f, -1.0f, 100.0f, 142.0f })
    {
        chorus.setSampleRate (rate);
        EXPECT_GE (chorus.lines[0].length, 4);
        for (int i = 0; i < 5000; ++i)
        {
            float l = 0.5f, r = -0.5f;
            chorus.process (l, r);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
        }
    }
    // A zero rate falls back to the 616 samples that 44.1 kHz gives.
    chorus.setSampleRate (0.0f);
    EXPECT_EQ (chorus.lines[0].length, 616);
}
} // namespace

//==============================================================================
// Decaying feedback paths end in exact zeros rather than denormals, even when the caller has not
// switched denormals off (the fixture tests above switch them off).
namespace
{
// Non-zero and smaller in magnitude than the smallest normal float.
bool isDenormal (float x) { return x != 0.0f && std::abs (x) < std::numeric_limits<float>::min(); }
} // namespace

TEST (DspDenormals, DelayTailEndsInZeros)
{
    voicetest::HeadlessProcessor processor;
    Params params { processor };
    DelayEngine delay (params);
    delay.setSampleRate (48000.0f);
    // Shortest time, feedback 0.3 and low cut 0.7 keep a decaying loop running. A 100-sample burst
    // at 0.5 is followed by 12 s of silence.
    for (auto [id, v] : { std::pair { ParamIds::delayDryWet, 1.0f }, { ParamIds::delayTime, 0.0f },
                          { ParamIds::delayFeedback, 0.3f }, { ParamIds::delayLowCut, 0.7f } })
        params.getParameter (id)->setValueNotifyingHost (v);
    for (int i = 0; i < 48000 * 12; ++i)
    {
        float l = i < 100 ? 0.5f : 0.0f, r = l;
        delay.process (l, r);
        ASSERT_FALSE (isDenormal (l)) << i;
    }
    // The line buffers and filter states must hold no denormals either.
    for (const auto* line : { &delay.leftLine, &delay.rightLine })
    {
        EXPECT_EQ (std::count_if (line->buffer.begin(), line->buffer.end(), isDenormal), 0);
        EXPECT_FALSE (isDenormal (line->lowPassY1) || isDenormal (line->lowPassY2) || isDenormal (line->highPassOutput));
    }
}

TEST (DspDenormals, ChorusTailEndsInZeros)
{
    voicetest::HeadlessProcessor processor;
    Params params { processor };
    ChorusEngine chorus (params);
    params.getParameter (ParamIds::chorusOne)->setValueNotifyingHost (1.0f);
    params.getParameter (ParamIds::chorusTwo)->setValueNotifyingHost (1.0f);
    // A 100-sample burst at 0.5 with both chorus units on, then 4 s of silence at 44.1 kHz.
    for (int i = 0; i < 44100 * 4; ++i)
    {
        float l = i < 100 ? 0.5f : 0.0f, r = l;
        chorus.process (l, r);
        ASSERT_FALSE (isDenormal (l) || isDenormal (r)) << i;
    }
    for (const auto& line : chorus.lines)
        EXPECT_FALSE (isDenormal (line.interpolationState));
}
