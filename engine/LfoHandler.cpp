/*
 * The per-layer LFO uses an owned VCO section, built with its own pitch-instability object, as its
 * waveform source. setRate turns the stored rate value into a frequency, a per-sample increment
 * and a rate text, either by a free curve or from the tempo-synced table. setSampleRate, setSync
 * and setBpm each re-run setRate with the stored value. process() advances the delay fade, then
 * takes one doubled waveform sample. Until createSection has run, that sample is 0.
 */
#include "engine/LfoHandler.h"
#include "engine/PlainField.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSection.h"
#include <cmath>
#include <limits>

namespace
{
// In setRate, q = bpm x 4 / 60. At 120 bpm q is 8, so row "1/4" (0.25 x 1.0) gives 2 Hz, one cycle
// per beat.
struct SyncedRate
{
    const char* text;
    double first;
    double second;
    bool divide; // f = q * first / second, else q * first * second
};

// Dotted rows start from the next-longer note's base. "1/4." is 0.125 x 4/3 = q/6, which at 120
// bpm is 1.33 Hz, one cycle per one and a half beats.
constexpr double dotted = 1.3333333333;

// A text n/1 is a cycle of n whole notes, "1/4" one cycle per beat; "." dotted, "T" triplet.
const SyncedRate syncedRates[LfoHandler::numSyncedRates] = {
    { "16/1", 0.0625, 0.0625, false },
    { "15/1", 0.0625, 15.0, true },
    { "14/1", 0.0625, 14.0, true },
    { "13/1", 0.0625, 13.0, true },
    { "12/1", 0.0625, 12.0, true },
    { "11/1", 0.0625, 11.0, true },
    { "10/1", 0.0625, 10.0, true },
    { "9/1", 0.0625, 9.0, true },
    { "8/1", 0.0625, 0.125, false },
    { "7/1", 0.0625, 7.0, true },
    { "6/1", 0.0625, 6.0, true },
    { "5/1", 0.0625, 5.0, true },
    { "4/1", 0.0625, 0.25, false },
    { "3/1", 0.0625, 3.0, true },
    { "2/1", 0.03125, 1.0, false },
    { "1/1.", 0.03125, dotted, false },
    { "2/1T", 0.03125, 1.5, false },
    { "1/1", 0.0625, 1.0, false },
    { "1/2.", 0.0625, dotted, false },
    { "1/1T", 0.0625, 1.5, false },
    { "1/2", 0.125, 1.0, false },
    { "1/4.", 0.125, dotted, false },
    { "1/2T", 0.125, 1.5, false },
    { "1/4", 0.25, 1.0, false },
    { "1/8.", 0.25, dotted, false },
    { "1/4T", 0.25, 1.5, false },
    { "1/8", 0.5, 1.0, false },
    { "1/16.", 0.5, dotted, false },
    { "1/8T", 0.5, 1.5, false },
    { "1/16", 1.0, 1.0, false },
    { "1/32.", 1.0, dotted, false },
    { "1/16T", 1.0, 1.5, false },
};

// Codes of the four selectable waveforms: SINE, SAW, PULSE, RANDOM.
const int selectableWaveforms[4] = { waveformSine, waveformSaw, waveformPulseAlt, waveformSampleAndHold };

// Sample-and-hold never advances more than this many values in one sample.
constexpr int maxHoldSteps = 64;
} // namespace

const char* LfoHandler::syncedRateText (int index)
{
    return juce::isPositiveAndBelow (index, numSyncedRates) ? syncedRates[index].text : "";
}

// The assertion is for debug builds only, so callers check the index themselves, as setRate does.
double LfoHandler::syncedRateFrequency (int index, float q)
{
    jassert (juce::isPositiveAndBelow (index, numSyncedRates));
    const auto& row = syncedRates[index];
    const double base = (double) q * row.first;
    return row.divide ? base / row.second : base * row.second;
}

LfoHandler::LfoHandler()
{
    rateText.set ("-");
}

LfoHandler::~LfoHandler()
{
    drift.reset();
    section.reset();
}

void LfoHandler::createSection (ParamHelperLayer* layerParams)
{
    // drift is created first because the section receives its pointer. setSampleRate then sets
    // both to 44100 Hz and re-derives the rate.
    drift = std::make_unique<VcoPitchInstability>();
    section = std::make_unique<VcoSection> (layerParams, drift.get());
    setSampleRate (44100.0f);
}

void LfoHandler::setSampleRate (float r)
{
    // A zero, negative or NaN rate falls back to 44100 Hz.
    if (! (r > 0.0f))
        r = 44100.0f;
    orvPlainStore (sampleRate, r);
    fadeStep = 0.8f / r;
    if (section != nullptr)
        section->setSampleRate (r);
    // The increment depends on the rate, so the stored rate value is re-applied. The delay fade
    // then restarts.
    setRate (rateValue);
    reset();
}

void LfoHandler::setSync (bool b)
{
    orvPlainStore (synced, b);
    setRate (rateValue);
}

void LfoHandler::setTrigger (bool b)
{
    orvPlainStore (keyTrigger, b);
}

void LfoHandler::setWaveform (int index)
{
    // An index outside 0..3 is ignored. What gets stored is the waveform code, so index 2 stores
    // waveformPulseAlt.
    if (juce::isPositiveAndBelow (index, 4))
        orvPlainStore (waveform, selectableWaveforms[index]);
}

void LfoHandler::setRate (float v)
{
    orvPlainStore (rateValue, v);

    if (! synced)
    {
        // f = 39.999 v^4 + 0.001. For example, v = 0 gives 0.001 Hz, v = 0.5 gives 2.50 Hz and v =
        // 1 gives 40 Hz.
        const float f = (((39.999f * v) * v) * v) * v + 0.001f;
        orvPlainStore (frequency, f);
        rateText.setNumber (f, 2, " Hz");
        orvPlainStore (increment, f / orvPlainLoad (sampleRate));
        return;
    }

    // Rounds to the nearest of 32 rows: v = 0 is "16/1" and v = 1 is "1/16T". Outside the table, f
    // stays at v and the text is empty.
    const int index = (int) std::floor (31.0 * (double) v + 0.5);
    const float q = bpm * 4.0f / 60.0f;
    double f = (double) v;
    if (juce::isPositiveAndBelow (index, numSyncedRates))
        f = syncedRateFrequency (index, q);

    rateText.set (syncedRateText (index));
    orvPlainStore (frequency, (float) f);
    orvPlainStore (increment, (float) (f / (double) orvPlainLoad (sampleRate)));
}

void LfoHandler::setDelay (float v)
{
    orvPlainStore (delayValue, v);
    // This equals (10^v - 1) / 9 seconds: 0 at v = 0, about 0.24 at v = 0.5, and 1 at v = 1.
    orvPlainStore (delaySeconds, (std::exp (v * 2.3025851f) - 1.0f) / 9.0f);
}

void LfoHandler::setBpm (float b)
{
    if (b == bpm)
        return;
    bpm = b;
    setRate (rateValue);
}

void LfoHandler::reset()
{
    fade = 0.0f;
    sampleCounter = 0;
}

void LfoHandler::retrigger()
{
    reset();
}

void LfoHandler::noteOn (bool otherNotesHeld)
{
    // Besides the oscillators, the sample-and-hold restarts its cycle with a freshly drawn value.
    if (keyTrigger && section != nullptr)
    {
        // The next sample starts a new cycle from its beginning.
        for (auto* osc : { &section->vco1Main, &section->vco2Main })
        {
            osc->phase = 1.0f;
            osc->pulseLevel = -1.0f;
        }

        auto& noise = section->noise;
        noise.holdPhase = 0.0f;
        noise.heldValue = noise.nextBipolar();
    }

    // While other notes are held, the fade keeps its progress.
    if (! otherNotesHeld)
        retrigger();
}

void LfoHandler::process()
{
    // With a nonzero delay, the fade waits 2 x delaySeconds x rate samples, then grows by (1.2 -
    // delayValue) x 2 x fadeStep per sample. For example, delay 1 at 44100 Hz waits 88200 samples,
    // then takes about 3.1 s to reach 1.
    if (delayValue == 0.0f)
    {
        fade = 1.0f;
    }
    else if (fade > 1.0f)
    {
        fade = 1.0f;
    }
    else
    {
        // The counter stops at the int maximum instead of overflowing.
        if (sampleCounter < std::numeric_limits<int>::max())
            ++sampleCounter;
        if ((float) sampleCounter > 2.0f * delaySeconds * sampleRate)
            fade += (1.0f - delayValue + 0.2f) * (fadeStep * 2.0f);
    }

    // The doubling takes most waveforms to [-2, 2]. The sample-and-hold value is halved first, so
    // that waveform stays within [-1, 1].
    output = 2.0f * nextWaveformValue();
}

float LfoHandler::nextWaveformValue()
{
    if (section == nullptr)
        return 0.0f;

    // Only the first main oscillator is read, although noteOn restarts both.
    auto& osc = section->vco1Main;
    const float inc = increment;

    switch (waveform)
    {
        case waveformTriangle:
            return osc.processTriangle (inc);
        case waveformSaw:
            return osc.processSaw (inc);
        case waveformPulse:
        case waveformPulseAlt:
            return osc.processPulse (inc, section->fixedPulseWidth);
        case waveformNoise:
            return section->noise.nextBipolar();
        case waveformSampleAndHold:
        {
            auto& noise = section->noise;
            noise.holdPhase += inc;
            if (noise.holdPhase > 1.0f)
            {
                int steps = 0;
                // Each whole cycle passed draws a new held value, with at most maxHoldSteps draws
                // in one sample.
                while (noise.holdPhase > 1.0f && steps++ < maxHoldSteps)
                {
                    noise.holdPhase -= 1.0f;
                    noise.heldValue = noise.nextBipolar();
                }
                // Only an absurd increment gets here: keep the phase inside its cycle.
                if (noise.holdPhase > 1.0f)
                    noise.holdPhase = 0.0f;
            }
            return noise.heldValue * 0.5f;
        }
        case waveformSine:
            return osc.processSine (inc);
        default:
            return 0.0f;
    }
}
