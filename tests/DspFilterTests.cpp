/*
 * Measures the magnitude responses of HalfBandDecimator's two stages and of StateVariableFilter
 * against expected levels. Each decimator stage is turned into an impulse response at its input
 * rate and evaluated with a direct DFT at chosen frequencies. The filter is driven with a sine,
 * and the output tone's amplitude is read by the shared analysis helpers. Further tests pin
 * designHalfBandCoefficients, check that clear resets the decimator, that filter type 0 passes its
 * input and that the four lanes do not leak into each other.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <functional>

#include "engine/HalfBandDecimator.h"
#include "engine/StateVariableFilter.h"
#include "SignalAnalysis.h"

namespace
{
// Gain at freq of a per-sample process, measured on a sine after a settling time.
double sineGain (const std::function<float (float)>& process, double freq, double rate, size_t length = 1 << 15)
{
    // The first 4096 outputs are dropped so the filter's transient stays out of the measured
    // samples, 32768 by default.
    const size_t settle = 4096;
    std::vector<float> out;
    out.reserve (length);
    for (size_t i = 0; i < settle + length; ++i)
    {
        const float y = process ((float) std::sin (2.0 * orvtest::pi * freq * (double) i / rate));
        if (i >= settle)
            out.push_back (y);
    }
    return orvtest::toneAmplitude (out, freq, rate);
}

// updateCoefficients has to follow the field writes. A later change such as morph needs another
// call, as ResponsesAtKnownPoints makes.
StateVariableFilter makeSvf (unsigned type, float cutoff, float amount, float bandwidth = 4.0f)
{
    StateVariableFilter f;
    f.sampleRate = 48000.0f;
    f.cutoff = cutoff;
    f.amount = amount;
    f.bandwidth = bandwidth;
    f.type = type;
    f.updateCoefficients();
    return f;
}

enum class Stage { first, second };

// Magnitude response of one decimation stage as a full-rate filter at freq / inputRate: the
// stage's output for an impulse as the later sample of a pair gives the even taps, as the
// earlier sample the odd taps.
double stageGain (Stage stage, double inputRate, double freq)
{
    // 8192 output pairs give a 16384-tap response at the input rate.
    const int pairs = 8192;
    std::vector<double> h ((size_t) pairs * 2);
    for (int odd = 0; odd < 2; ++odd)
    {
        // A fresh decimator for each pass keeps the two impulse positions from sharing state.
        HalfBandDecimator d;
        for (int i = 0; i < pairs; ++i)
        {
            // Pass odd = 1 puts the impulse in the earlier sample of the first pair; pass odd = 0
            // puts it in the later sample.
            const float x0 = (i == 0 && odd == 1) ? 1.0f : 0.0f;
            const float x1 = (i == 0 && odd == 0) ? 1.0f : 0.0f;
            const float y = stage == Stage::first ? d.processFirstStage (0, x0, x1) : d.processSecondStage (0, x0, x1);
            // Output i of pass odd lands at tap 2i + odd, which interleaves the two passes into
            // one response.
            h[(size_t) (2 * i + odd)] = y;
        }
    }
    std::complex<double> sum (0.0, 0.0);
    const double w = 2.0 * orvtest::pi * freq / inputRate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::complex<double> (std::cos (w * (double) n), -std::sin (w * (double) n));
    return std::abs (sum);
}
} // namespace

TEST (DspHalfBand, DesignedCoefficients)
{
    double four[4], two[2];
    // Coefficient sets for 4 and 2 sections are pinned to within 1e-9.
    designHalfBandCoefficients (four, 4);
    designHalfBandCoefficients (two, 2);
    const double expectedFour[] = { 0.2421263981, 0.6287709506, 0.8590884947, 0.9651235481 };
    const double expectedTwo[] = { 0.5610987008, 0.9315419610 };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (four[i], expectedFour[i], 1e-9);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR (two[i], expectedTwo[i], 1e-9);
}

TEST (DspHalfBand, PassbandStopbandAndHalfPowerPoint)
{
    struct Case { Stage stage; double inputRate; double passEdge; double stopEdge; double maxRipple; double minRejection; };
    // Each case pairs a stage with its input rate (the second stage at 96 kHz, the first at 192
    // kHz) and gives its own pass edge, ripple limit in dB and minimum stopband rejection.
    const Case cases[] = {
        { Stage::second, 96000.0, 23000.0, 25000.0, 0.15, 16.0 },
        { Stage::first, 192000.0, 46000.0, 50000.0, 0.02, 33.0 },
    };
    for (const auto& c : cases)
    {
        const double quarter = c.inputRate / 4.0;
        for (double f : { 100.0, 1000.0, 0.25 * c.passEdge, 0.5 * c.passEdge, 0.8 * c.passEdge, c.passEdge })
            EXPECT_NEAR (orvtest::toDb (stageGain (c.stage, c.inputRate, f)), 0.0, c.maxRipple) << c.inputRate << " " << f;
        // The stopband is sampled from stopEdge upward in steps of one ninth of the gap to
        // Nyquist. For example, 25000 Hz at 96 kHz steps by about 2556 Hz, and the loop stops
        // below 48000 Hz.
        for (double f = c.stopEdge; f < c.inputRate / 2.0; f += (c.inputRate / 2.0 - c.stopEdge) / 9.0)
            EXPECT_LE (orvtest::toDb (stageGain (c.stage, c.inputRate, f)), -c.minRejection) << c.inputRate << " " << f;
        // Half power at a quarter of the input rate.
        EXPECT_NEAR (orvtest::toDb (stageGain (c.stage, c.inputRate, quarter)), -3.01, 0.01) << c.inputRate;
        // Power complementary: |H(f)|^2 + |H(fs/2 - f)|^2 = 1 (catches swapped branches).
        for (double f : { 0.2 * quarter, 0.98 * quarter, 0.995 * quarter })
        {
            // b is measured at the mirror frequency: for f = 0.2 × quarter that is 1.8 × quarter.
            const double a = stageGain (c.stage, c.inputRate, f), b = stageGain (c.stage, c.inputRate, c.inputRate / 2.0 - f);
            EXPECT_NEAR (a * a + b * b, 1.0, 1e-3) << c.inputRate << " " << f;
        }
    }
}

TEST (DspHalfBand, ClearZeroesMemories)
{
    HalfBandDecimator d;
    // A hundred calls with all inputs at 1.0 fill the memories before clear.
    for (int i = 0; i < 100; ++i)
        d.decimate (1, 1.0f, 1.0f, 1.0f, 1.0f);
    d.clear();
    // After clear, zero input must give exactly 0 for both first-argument values, 1 and 0.
    EXPECT_EQ (d.decimate (1, 0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ (d.decimate (0, 0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

TEST (DspStateVariableFilter, UnityTypePassesInput)
{
    for (float cutoff : { 50.0f, 1000.0f, 15000.0f })
        for (float q : { 0.3f, 0.7071f, 5.0f })
        {
            auto f = makeSvf (0, cutoff, q);
            for (int i = 0; i < 2000; ++i)
            {
                // The input is a sine plus a 0.5 spike every 17th sample. The tolerance is 1e-5,
                // scaled by the magnitude when it exceeds 1.
                const float x = (float) std::sin (0.05 * i) + ((i % 17) == 0 ? 0.5f : 0.0f);
                ASSERT_NEAR (f.processLane (0, x), x, 1e-5f * std::max (1.0f, std::abs (x))) << cutoff << " " << q;
            }
        }
}

TEST (DspStateVariableFilter, ResponsesAtKnownPoints)
{
    // A negative tolerance asks for a level at most the expected one.
    constexpr double atMost = -1.0;
    struct Case { unsigned type; float cutoff; float amount; float bandwidth; float morph; double freq; double expectedDb; double tolerance; };
    // Each row sets one filter type and its controls and expects a level in dB at one frequency.
    // For example, type 1 with amount 0.7071 expects -3.01 dB at its 1000 Hz cutoff, and type 8 at
    // amount 1 expects 0 dB at 100, 2500 and 20000 Hz.
    const Case cases[] = {
        { 1, 1000.0f, 0.70710678f, 4.0f, 0.0f, 1000.0, -3.01, 0.05 },
        { 1, 1000.0f, 0.70710678f, 4.0f, 0.0f, 100.0, 0.0, 0.05 },
        { 2, 1000.0f, 0.70710678f, 4.0f, 0.0f, 1000.0, -3.01, 0.05 },
        { 3, 1000.0f, 4.0f, 4.0f, 0.0f, 1000.0, 12.04, 0.05 },
        { 4, 1000.0f, 1.0f, 1.0f, 0.0f, 1000.0, 0.0, 0.05 },
        { 4, 1000.0f, 1.0f, 1.0f, 0.0f, 100.0, -20.0, 3.0 },
        { 5, 1000.0f, 1.0f, 1.0f, 0.0f, 1000.0, -40.0, atMost },
        { 5, 1000.0f, 1.0f, 1.0f, 0.0f, 20.0, 0.0, 0.05 },
        { 6, 1000.0f, 4.0f, 1.0f, 0.0f, 1000.0, 12.04, 0.05 },
        { 6, 1000.0f, 4.0f, 1.0f, 0.0f, 20.0, 0.0, 0.1 },
        { 7, 1000.0f, 4.0f, 1.0f, 0.0f, 20.0, 12.04, 0.1 },
        { 7, 1000.0f, 4.0f, 1.0f, 0.0f, 22000.0, 0.0, 0.3 },
        { 8, 2500.0f, 1.0f, 4.0f, 0.0f, 100.0, 0.0, 1e-3 },
        { 8, 2500.0f, 1.0f, 4.0f, 0.0f, 2500.0, 0.0, 1e-3 },
        { 8, 2500.0f, 1.0f, 4.0f, 0.0f, 20000.0, 0.0, 1e-3 },
        { 8, 2500.0f, 13.0f, 4.0f, 0.0f, 50.0, 0.0, 0.1 },
        { 8, 2500.0f, 13.0f, 4.0f, 0.0f, 22000.0, 22.28, 0.5 },
        { 9, 1000.0f, 1.0f, 1.0f, 0.0f, 300.0, 0.0, 0.01 },
        { 9, 1000.0f, 1.0f, 1.0f, 0.0f, 1000.0, 0.0, 0.01 },
        { 10, 1000.0f, 0.70710678f, 4.0f, 0.0f, 1000.0, -3.01, 0.05 },
        { 10, 1000.0f, 0.70710678f, 4.0f, 0.0f, 100.0, 0.0, 0.05 },
        { 10, 1000.0f, 0.70710678f, 4.0f, 1.0f, 10000.0, 0.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        auto f = makeSvf (c.type, c.cutoff, c.amount, c.bandwidth);
        // morph is written after makeSvf, so updateCoefficients has to run again to take it in.
        f.morph = c.morph;
        f.updateCoefficients();
        const double gain = sineGain ([&] (float x) { return f.processLane (0, x); }, c.freq, 48000.0);
        if (c.tolerance < 0.0)
            EXPECT_LE (orvtest::toDb (gain), c.expectedDb) << "type " << c.type << " at " << c.freq;
        else
            EXPECT_NEAR (orvtest::toDb (gain), c.expectedDb, c.tolerance) << "type " << c.type << " K/Q " << c.amount << " at " << c.freq;
    }
}

TEST (DspStateVariableFilter, LanesAreIndependent)
{
    auto f = makeSvf (1, 1000.0f, 0.7f);
    // process works in place on the four lane values, so the inputs are rewritten before every
    // call.
    float lanes[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 100; ++i)
    {
        lanes[0] = 1.0f; lanes[1] = lanes[2] = lanes[3] = 0.0f;
        f.process (lanes);
    }
    // After 100 samples of a unit step, lane 0 is above 0.5, while the lanes fed zeros stay
    // exactly 0.
    EXPECT_GT (lanes[0], 0.5f);
    EXPECT_EQ (lanes[1], 0.0f);
    EXPECT_EQ (lanes[2], 0.0f);
    EXPECT_EQ (lanes[3], 0.0f);
}
