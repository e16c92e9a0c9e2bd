/*
 * Builds, for each parameter stem, the function that turns a value in range units into the text a
 * host shows. forStem tests the stem against fixed lists and single ids in order and returns the
 * first maker that fits. The makers give scaled two-decimal numbers, two names split at 0.5,
 * rounded indices into name lists, cents, octaves and voice counts, texts the engine stores in
 * Params, and the delay's texts. Functions that capture Params read it at every call, so their
 * text follows that state, and the Params object must outlive them.
 */
#include "params/ValueTexts.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "params/DelayTimes.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace ValueTexts
{
namespace
{
using Fn = std::function<juce::String (float)>;

juce::String twoDecimals (float x) { return juce::String (x, 2); }

// Shifts the value, then scales it: scaled (2, 0.5) shows 0 as -1.00, 0.75 as 0.50 and 1 as 1.00.
Fn scaled (float factor, float offset)
{
    return [factor, offset] (float v) { return twoDecimals ((v - offset) * factor); };
}

// Values below 0.5 show the first name; 0.5 and above show the second.
Fn twoState (const char* below, const char* atOrAbove)
{
    return [below, atOrAbove] (float v) { return juce::String (v < 0.5f ? below : atOrAbove); };
}

Fn stepNames (float k, std::initializer_list<const char*> names)
{
    std::vector<const char*> rows (names);
    return [k, rows] (float v) {
        const int last = (int) rows.size() - 1;
        // Rounds k times the value to the nearest index and clamps it to the list. For keyMode (k
        // 2), 0.5 gives floor (1.5) = 1, which is SPLIT, and 1 gives WHOLE.
        const int i = juce::jlimit (0, last, (int) std::floor (k * v + 0.5f));
        return juce::String (rows[(size_t) i]);
    };
}

// Free delay time in seconds: the delay line runs from 1 % to the whole four-second buffer on an
// exponential curve.
float freeDelaySeconds (float v)
{
    return DelayTimes::freeTimeFraction (v) * 4.0f;
}
} // namespace

juce::String syncedDelayLabel (float v)
{
    return DelayTimes::getSyncedDelayTime (v);
}

std::function<juce::String (float)> forStem (Params& params, const juce::String& stem)
{
    using namespace ParamIds;
    // The engine-text and delay-time functions capture this pointer and read through it on each
    // call.
    auto* p = &params;

    static const std::initializer_list<const char*> timesTen = {
        masterVolume, portamentoAmount, vcfPitchWheel, lfoVcoModWheel, lfoVcfModWheel, vcoTone, driveTone,
        resonanceTone, envTone, lfoSync, lfoDelay, vcoModPwmAmount, attackEnv, decayEnv, sustainEnv, releaseEnv,
        vco1CrossAmount, hpCutoff, filterCutoff, filterResonance, filterVelocity, vcaAmount, vcaVelocityAmount,
        mpeCutoff, mpeVolume, unisonoDetune, unisonoSpread
    };
    static const std::initializer_list<const char*> bipolarOne = { balance, pan, keyFollowEnv, vcoMix, pitchWheel };
    static const std::initializer_list<const char*> bipolarTen = { vcoModLfoAmount, vcoModEnvAmount, filterEnvelope,
                                                                   filterLfo, filterKeyFollow, vcaLfoAmount };
    auto in = [&stem] (std::initializer_list<const char*> stems) {
        for (auto* s : stems)
            if (stem == s)
                return true;
        return false;
    };

    // The checks run in this order and the first match returns, so a stem that appears in two
    // lists gets the earlier text.
    if (in (timesTen))
        return scaled (10.0f, 0.0f);
    if (stem == vcoPitchWheel)
        return scaled (24.0f, 0.0f);
    if (in (bipolarOne))
        return scaled (2.0f, 0.5f);
    if (in (bipolarTen))
        return scaled (20.0f, 0.5f);

    if (stem == masterTune || stem == fineTune)
        return [] (float v) { return juce::String ((v - 0.5f) * 2.0f * 100.0f, 1) + " Cents"; };
    if (stem == vco2FineTune)
        return [] (float v) { return juce::String ((v - 0.5f) * 2.0f * 100.0f * 0.5f, 1) + " Cents"; };

    if (stem == masterOctave)
        return [] (float v) { return juce::String ((int) std::lround ((v - 0.5f) * 8.0f)) + " Octave"; };
    if (stem == numberOfVoices)
        return [] (float v) { return juce::String ((int) (v + 1.0f)); };
    if (stem == unisonoVoices)
        return [] (float v) { return juce::String ((int) (4.0f * v + 3.0f + 0.5f)); };

    if (stem == panelModeLowHigh)
        return twoState ("LOWER", "UPPER");
    if (stem == holdUpper || stem == holdLower || stem == portamentoTimeMode || stem == fxLock)
        return twoState ("OFF", "ON");
    if (stem == arpSync)
        return twoState ("EXT SYNC", "INTERN SYNC");
    if (stem == vco2LowFreq)
        return twoState ("LFO MODE", "NORMAL");
    if (stem == filterSlope)
        return twoState ("24 dB", "12 dB");
    if (stem == filterEnvelopeSource)
        return twoState ("ENV-2", "ENV-1");

    if (stem == keyMode)
        return stepNames (2.0f, { "DUAL", "SPLIT", "WHOLE" });
    if (stem == portamentoMode)
        return stepNames (3.0f, { "OFF", "ON", "AUTO", "UPPER ONLY" });
    if (stem == vcoPitchWheelDest)
        return stepNames (2.0f, { "VCO-2", "BOTH", "VCO-1" });
    if (stem == assignMode)
        return stepNames (3.0f, { "SOLO", "UNISON", "POLY I", "POLY II" });
    if (stem == arpRange)
        return stepNames (3.0f, { "1 Octave", "2 Octave", "3 Octave", "4 Octave" });
    if (stem == arpMode)
        return stepNames (4.0f, { "OFF", "UP", "DOWN", "UP & DOWN", "RANDOM" });
    if (stem == arpSyncMode)
        return stepNames (1.0f, { "TRIGGER", "HOST", "MIDI CLK", "EXT" });
    if (stem == lfoWaveform)
        return stepNames (3.0f, { "SINE", "SAW", "PULSE", "RANDOM" });
    if (stem == vcoModVcoDestination)
        return stepNames (3.0f, { "VCO-2", "BOTH", "VCO-1", "X-Mod" });
    if (stem == vcoModPwmSource)
        return stepNames (3.0f, { "ENV-1", "ENV-2", "MANUAL", "LFO" });
    if (stem == vco1Range)
        return stepNames (3.0f, { "16'", "8'", "4'", "2'" });
    if (stem == vco1Wave)
        return stepNames (3.0f, { "TRI", "SAW", "RECT", "PULSE" });
    if (stem == vco2Wave)
        return stepNames (3.0f, { "SINE", "SAW", "RECT", "NOISE" });
    if (stem == vco2Sync)
        return stepNames (2.0f, { "VCO-2", "OFF", "VCO-1" });

    // Texts the engine writes; both layers show the one of the panel on screen.
    if (stem == arpRate)
        return [p] (float) { return p->selectForCurrentPanel (p->arpRateTextLower.get(), p->arpRateTextUpper.get()); };
    // As with arpRate, the value passed in is ignored, so every value shows the one stored text
    // until the engine replaces it.
    if (stem == lfoRate)
        return [p] (float) { return p->selectForCurrentPanel (p->lfoRateTextLower.get(), p->lfoRateTextUpper.get()); };
    if (stem == vco2Range)
        return [p] (float) {
            return p->selectForCurrentPanel (p->vco2RangeTextLower.get(), p->vco2RangeTextUpper.get());
        };

    // Only exactly 0 shows OFF. Any other value shows (v - 0.5) * 2, so 0.25 shows -0.50 and a
    // value just above 0 shows -1.00.
    if (stem == delayDryWet)
        return [] (float v) { return v == 0.0f ? juce::String ("OFF") : twoDecimals ((v - 0.5f) * 2.0f); };
    if (stem == delayTime)
        return [p] (float v) {
            // The sync switch is read on each call, so one function shows note labels or seconds
            // as that switch changes.
            if (p->getParameterValue (ParamIds::delaySync) > 0.5f)
                return syncedDelayLabel (v);
            return twoDecimals (freeDelaySeconds (v)) + " s";
        };

    // In debug builds an unlisted stem stops here; otherwise it falls back to the bare value with
    // two decimals.
    jassertfalse; // every stem with a text of its own is listed above
    return [] (float v) { return twoDecimals (v); };
}
} // namespace ValueTexts
