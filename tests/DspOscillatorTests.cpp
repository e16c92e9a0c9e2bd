/*
 * Checks BlepOscillator and BlepTables: the correction tables' shape at several host rates, that
 * table rebuilds leave an oscillator's table pointer unchanged, and that free-running and
 * hard-synced waves keep their worst non-harmonic component at or below -70 dB while a naive saw
 * does not. Waves are produced through the freeSample and syncedSample switches and collected by
 * render, which runs a settling stretch before filling the analysed buffer. Further tests pin the
 * saw's lag behind its own phase ramp, pulse-width latching, behaviour at large and degenerate
 * increments, and the phase setters.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/BlepOscillator.h"
#include "engine/BlepTables.h"
#include "SignalAnalysis.h"

namespace
{
// Voices run their oscillators at twice the host rate on tables built for the host rate.
constexpr double oscTestRate = 48000.0;
// Increments are divided by this doubled rate, so 1000.3 Hz gives about 0.0104 cycles per sample,
// while the tables themselves are built for oscTestRate.
constexpr double oscRunningRate = 2.0 * oscTestRate;
// 131072 samples at 96 kHz is about 1.37 s of signal per analysed buffer.
constexpr size_t fftSize = 1 << 17;
// Samples run and thrown away first, so start-up transients are not counted as aliasing.
constexpr size_t settle = 2048;
constexpr double aliasLimitDb = -70.0;

enum class Wave { saw, pulse, triangle, sine };

// Label used only in assertion messages.
const char* name (Wave w)
{
    switch (w)
    {
        case Wave::saw: return "saw";
        case Wave::pulse: return "pulse";
        case Wave::triangle: return "triangle";
        case Wave::sine: return "sine";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

// One sample of the chosen wave running free; the pulse always uses width 0.3, so every test
// measures the same shape.
float freeSample (BlepOscillator& o, Wave w, float inc)
{
    switch (w)
    {
        case Wave::saw: return o.processSaw (inc);
        case Wave::pulse: return o.processPulse (inc, 0.3f);
        case Wave::triangle: return o.processTriangle (inc);
        case Wave::sine: return o.processSine (inc);
    }
    return 0.0f;
}

// One sample of the slave restarted by the master; the master's phase and last increment let the
// oscillator place the reset between samples.
float syncedSample (BlepOscillator& o, Wave w, float inc, const BlepOscillator& master)
{
    switch (w)
    {
        case Wave::saw: return o.processSawSync (inc, master.phase, master.lastIncrement);
        case Wave::pulse: return o.processPulseSync (inc, 0.3f, master.phase, master.lastIncrement);
        case Wave::triangle: return o.processTriangleSync (inc, master.phase, master.lastIncrement);
        case Wave::sine: return o.processSineSync (inc, master.phase, master.lastIncrement);
    }
    return 0.0f;
}

// Calls next settle times and discards the results, then stores n more, so the stored part
// continues from the warm-up state.
std::vector<float> render (size_t n, const std::function<float()>& next)
{
    for (size_t i = 0; i < settle; ++i)
        next();
    std::vector<float> out (n);
    for (auto& v : out)
        v = next();
    return out;
}

std::vector<float> renderFree (BlepTables& tables, Wave w, double f0)
{
    BlepOscillator osc (&tables);
    // Cycles per doubled-rate sample.
    const float inc = (float) (f0 / oscRunningRate);
    return render (fftSize, [&] { return freeSample (osc, w, inc); });
}

// A master saw at f0 restarts the slave (ratio times faster) at every wrap.
std::vector<float> renderSynced (BlepTables& tables, Wave w, double f0, double ratio)
{
    // Both oscillators share one set of tables.
    BlepOscillator master (&tables), slave (&tables);
    const float incM = (float) (f0 / oscRunningRate), incS = (float) (f0 * ratio / oscRunningRate);
    // The master advances first, so wrapped reports a wrap on this very sample, and only then does
    // the slave take the synced path.
    return render (fftSize, [&] {
        master.processSaw (incM);
        return master.wrapped ? syncedSample (slave, w, incS, master) : freeSample (slave, w, incS);
    });
}

// Hard-synced saw with no band-limiting, used to show that the alias measurement can fail.
std::vector<float> renderNaiveSaw (double f0, double ratio)
{
    double masterPhase = 0.0, phase = 0.0;
    return render (fftSize, [&] {
        masterPhase += f0 / oscRunningRate;
        phase += f0 * ratio / oscRunningRate;
        if (masterPhase >= 1.0)
        {
            masterPhase -= 1.0;
            // Restarts the slave at the master's overshoot scaled by ratio: a masterPhase of 0.004
            // with ratio 2.37 puts the slave at 0.00948.
            phase = masterPhase * ratio;
        }
        // Keeps the slave in [0, 1) between master resets.
        phase -= std::floor (phase);
        // Centred ramp from -0.5 to 0.5 with an instant drop at each wrap.
        return (float) (phase - 0.5);
    });
}

double aliasDb (const std::vector<float>& x, double f0)
{
    // Worst component between 20 Hz and 20 kHz that is not a harmonic of f0, in dB, analysed at
    // the doubled rate the buffer was rendered at.
    return orvtest::worstNonHarmonicDb (x, oscRunningRate, f0, 20.0, 20000.0);
}
} // namespace

TEST (DspBlepTables, ShapesAtSeveralRates)
{
    struct Case { float rate; float rampPeak; float curvaturePeak; };
    // Expected ramp and curvature peaks at index 1024 for each rate.
    const Case cases[] = {
        { 44100.0f, 0.98786f, 65.476f },
        { 48000.0f, 1.10453f, 95.586f },
        { 96000.0f, 1.78023f, 310.017f },
        { 192000.0f, 1.99528f, 387.820f },
    };
    BlepTables tables;
    for (const auto& c : cases)
    {
        tables.setSampleRate (c.rate);
        const auto& s = tables.step;
        const auto& r = tables.ramp;
        const auto& k = tables.curvature;
        // The step rises from 0 at index 0 to exactly 1 at index 2048, passing about one half at
        // the centre at every rate.
        EXPECT_LT (std::abs (s[0]), 1e-9f);
        EXPECT_EQ (s[2048], 1.0f);
        EXPECT_NEAR (s[1024], 0.502344f, 1e-5f);
        // Peaks grow with the rate; curvature gets a relative tolerance because its peak ranges
        // from about 65 to 388.
        EXPECT_NEAR (r[1024], c.rampPeak, 1e-4f) << c.rate;
        EXPECT_NEAR (k[1024], c.curvaturePeak, c.curvaturePeak * 1e-4f) << c.rate;
        EXPECT_EQ (r[0], 0.0f);
        EXPECT_EQ (r[2048], 0.0f);
        EXPECT_EQ (k[0], 0.0f);
        EXPECT_EQ (k[2048], 0.0f);
        // The ramp is even about index 1024 and never exceeds its centre; curvature at 1024 + i
        // equals minus curvature at 1025 - i.
        for (int i = 1; i < 1024; ++i)
        {
            ASSERT_EQ (r[(size_t) (1024 + i)], r[(size_t) (1024 - i)]) << i;
            ASSERT_EQ (k[(size_t) (1025 + i - 1)], -k[(size_t) (1024 - i + 1)]) << i;
            ASSERT_LE (r[(size_t) i], r[1024]);
        }
    }
}

TEST (DspBlepTables, RebuildKeepsOscillatorViewsValid)
{
    BlepTables tables;
    BlepOscillator osc (&tables);
    // The oscillator keeps a raw pointer into the tables; the test expects it unchanged after
    // rebuilds.
    const float* before = osc.stepTable;
    tables.setSampleRate (96000.0f);
    // A rate of zero falls back to 44100, as the next check shows.
    tables.setSampleRate (0.0f);
    EXPECT_EQ (tables.sampleRate, 44100.0f);
    EXPECT_EQ (osc.stepTable, before);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (osc.processSaw (0.01f)));
}

TEST (DspBlepOscillator, FreeRunningAliasingBelowLimit)
{
    BlepTables tables;
    tables.setSampleRate ((float) oscTestRate);
    // Sine is left out here and appears only in the synced test.
    for (Wave w : { Wave::saw, Wave::pulse, Wave::triangle })
        for (double f0 : { 1000.3, 5000.3, 8000.9 })
        {
            const double db = aliasDb (renderFree (tables, w, f0), f0);
            EXPECT_LE (db, aliasLimitDb) << name (w) << " at " << f0 << " Hz: " << db << " dB";
        }
}

TEST (DspBlepOscillator, HardSyncedAliasingBelowLimit)
{
    BlepTables tables;
    tables.setSampleRate ((float) oscTestRate);
    for (Wave w : { Wave::saw, Wave::pulse, Wave::triangle, Wave::sine })
    {
        // With ratio 2.37 the slave restarts mid-cycle once per master period, so its output
        // repeats at 1000.3 Hz and only harmonics of that count as signal.
        const double db = aliasDb (renderSynced (tables, w, 1000.3, 2.37), 1000.3);
        EXPECT_LE (db, aliasLimitDb) << "synced " << name (w) << ": " << db << " dB";
    }
}

TEST (DspBlepOscillator, NaiveOscillatorsFailTheAliasCheck)
{
    for (double f0 : { 1000.3, 5000.3 })
        EXPECT_GT (aliasDb (renderNaiveSaw (f0, 1.0), f0), aliasLimitDb + 10.0) << f0;
    EXPECT_GT (aliasDb (renderNaiveSaw (1000.3, 2.37), 1000.3), aliasLimitDb + 10.0);
}

TEST (DspBlepOscillator, SawLagsNaiveRampBySevenSamples)
{
    BlepTables tables;
    BlepOscillator osc (&tables);
    const float inc = 0.0123f;
    std::vector<float> naive, out;
    for (int i = 0; i < 2000; ++i)
    {
        out.push_back (osc.processSaw (inc));
        // Phase after the call, minus 0.5, is the naive ramp value for the same sample.
        naive.push_back (osc.phase - 0.5f);
    }
    int compared = 0;
    // Skipping the first 100 samples also keeps i - latency in range.
    for (size_t i = 100; i < out.size(); ++i)
    {
        // The output at i is compared with the naive ramp latency samples earlier.
        const float delayedNaive = naive[i - BlepOscillator::latency];
        // Away from the wraps (corrections last 8 samples either side) the output is the ramp.
        const float distanceToWrap = std::min (delayedNaive + 0.5f, 0.5f - delayedNaive) / inc;
        // distanceToWrap is in samples: a ramp value of 0.45 with inc 0.0123 is (0.5 - 0.45) /
        // 0.0123, about 4.1 samples from a wrap, so it is skipped.
        if (distanceToWrap > 10.0f)
        {
            ASSERT_NEAR (out[i], delayedNaive, 1e-6f) << i;
            ++compared;
        }
    }
    // Makes sure the distance filter did not skip nearly every sample.
    EXPECT_GT (compared, 1000);
}

TEST (DspBlepOscillator, PulseWidthLatchesAtCycleStartUnlessSynced)
{
    BlepTables tables;
    const float inc = 0.01f;
    // Free: the width changes at phase 0.1 but the current cycle keeps rising at 0.5.
    BlepOscillator free (&tables);
    // Ten steps of 0.01 bring the phase to about 0.1, with width 0.5 latched for this cycle.
    for (int i = 0; i < 10; ++i)
        free.processPulse (inc, 0.5f);
    int samplesToRise = 0;
    // pulseLevel stays negative until the rising edge; the loop steps with the new width until it
    // turns positive.
    while (free.pulseLevel < 0.0f)
    {
        free.processPulse (inc, 0.2f);
        ++samplesToRise;
    }
    // A rise near phase 0.5 shows the running cycle kept the old width.
    EXPECT_NEAR (free.phase, 0.5f, inc);
    // ... and the next cycle uses the new width.
    while (free.pulseLevel > 0.0f)
        free.processPulse (inc, 0.2f);
    // The loop before this runs through the fall at the wrap; this one runs to the next rise,
    // which now comes at 0.2.
    while (free.pulseLevel < 0.0f)
        free.processPulse (inc, 0.2f);
    EXPECT_NEAR (free.phase, 0.2f, inc);

    // Synced: a master reset takes the new width at once.
    BlepOscillator synced (&tables);
    // A master phase of 0 with increment 0.01 asks for a reset on this sample, which latches 0.2
    // at once.
    synced.processPulseSync (inc, 0.2f, 0.0f, 0.01f);
    while (synced.pulseLevel < 0.0f)
        synced.processPulse (inc, 0.2f);
    EXPECT_NEAR (synced.phase, 0.2f, inc);
}

TEST (DspBlepOscillator, LargeIncrementsStayBounded)
{
    BlepTables tables;
    // Increments from half a cycle to nine tenths of a cycle per sample.
    for (float inc : { 0.5f, 0.7f, 0.9f })
    {
        BlepOscillator osc (&tables);
        float peak = 0.0f;
        int wraps = 0;
        for (int i = 0; i < 5000; ++i)
        {
            const float v = osc.processTriangle (inc);
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, std::abs (v));
            wraps += osc.wrapped ? 1 : 0;
        }
        // The peak stays under 1.5 and the wrap count tracks 5000 * inc within 2, for example
        // about 3500 wraps at 0.7.
        EXPECT_LT (peak, 1.5f) << inc;
        EXPECT_NEAR (wraps, 5000 * inc, 2.0f) << inc;
    }
}

TEST (DspBlepOscillator, DegenerateIncrementsNeitherHangNorProduceNaN)
{
    BlepTables tables;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative, NaN, infinite, exactly one, huge and tiny increments.
    for (float inc : { 0.0f, -0.1f, nan, inf, -inf, 1.0f, 1.0e30f, 1.0e-30f })
    {
        BlepOscillator master (&tables), osc (&tables);
        // The master starts at 0.9 and steps by 0.05, so it wraps within the first few calls and
        // then about every 20.
        master.setPhase (0.9f);
        for (int i = 0; i < 200; ++i)
        {
            master.processSaw (0.05f);
            // On every third step the bad increment is also passed as the master's increment to
            // the synced calls.
            const float m = master.phase, mi = (i % 3 == 0) ? inc : master.lastIncrement;
            // All eight calls run on the same oscillator each step, so the state each one leaves
            // feeds the next.
            const float values[] = {
                osc.processSaw (inc), osc.processSine (inc), osc.processTriangle (inc), osc.processPulse (inc, 0.5f),
                osc.processSawSync (inc, m, mi), osc.processSineSync (inc, m, mi),
                osc.processTriangleSync (inc, m, mi), osc.processPulseSync (inc, 0.5f, m, mi),
            };
            for (float v : values)
                ASSERT_TRUE (std::isfinite (v)) << inc;
            // Phase stays in [0, 1) whatever the increment.
            ASSERT_GE (osc.phase, 0.0f);
            ASSERT_LT (osc.phase, 1.0f);
        }
    }
}

TEST (DspBlepOscillator, PhaseOfOneStartsANewCycleAtTheNextCall)
{
    BlepTables tables;
    for (int wave = 0; wave < 4; ++wave)
    {
        BlepOscillator osc (&tables);
        for (int i = 0; i < 37; ++i)
            freeSample (osc, (Wave) wave, 0.01f);
        // Forces the phase to exactly 1.0, just outside its usual range.
        osc.setPhaseAndPulseLevel (1.0f, -1.0f);
        EXPECT_EQ (osc.phase, 1.0f);
        // The next call counts as a wrap and continues from 0 plus the increment.
        freeSample (osc, (Wave) wave, 0.01f);
        EXPECT_TRUE (osc.wrapped) << name ((Wave) wave);
        EXPECT_NEAR (osc.phase, 0.01f, 1e-6f) << name ((Wave) wave);
    }
    BlepOscillator osc (&tables);
    // setPhaseOnly keeps only the fractional part: 2.25 becomes 0.25, and NaN becomes 0.
    osc.setPhaseOnly (2.25f);
    EXPECT_EQ (osc.phase, 0.25f);
    osc.setPhaseOnly (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (osc.phase, 0.0f);
}
