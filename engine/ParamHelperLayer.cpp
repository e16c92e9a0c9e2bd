/*
 * Converts normalised 0..1 parameter values into the engine quantities held in the layer's public
 * fields. The constructor fills a table from parameter identifier to Row. Global ids are stored as
 * they are, layer ids get layerName appended, and envelope ids get the envelope number and then
 * layerName. registerParameters subscribes to the layer's own ids and ten global ones, calling
 * parameterChanged once with each current value so the fields start filled. Each row then writes
 * its converted value through orvPlainStore. LFO rows are passed on to the layer's LFO, and VCO-2
 * range rows refresh the range text.
 */
#include "engine/ParamHelperLayer.h"
#include "engine/ILfoHandler.h"
#include "params/ParamIds.h"
#include "params/Params.h"

#include <cmath>

namespace
{
// sign(p) * p^2 * (2 - |p|)
float signedCurve (float p) noexcept
{
    // Zero returns +0.0 directly. The formula would give -0.0, because the sign branch picks -1
    // when p is not positive.
    if (p == 0.0f)
        return 0.0f;
    const float a = std::abs (p);
    // The sign is applied to p*p, which is never negative. p=0.5 gives 0.25*1.5 = 0.375, and p=1
    // gives 1; the curve is odd, so p=-1 gives -1.
    return (p > 0.0f ? 1.0f : -1.0f) * p * p * (2.0f - a);
}

// 5v^2 below 0.2, else v
float knee (float v) noexcept
{
    // 5v^2 equals v at 0.2 (5*0.04 = 0.2), so the knee is continuous; v=0.1 gives 0.05.
    return v < 0.2f ? 5.0f * v * v : v;
}

int quantise (float v, int steps) noexcept
{
    // Rounds steps*v to the nearest integer, giving 0..steps for v in 0..1. With steps=3, v=0.5
    // gives floor(2.0) = 2 and v=0.16 gives floor(0.98) = 0.
    return (int) std::floor ((float) steps * v + 0.5f);
}
} // namespace

// Row values are stored as int in rows and cast back in parameterChanged's switch.
enum class ParamHelperLayer::Row
{
    masterTune, masterOctave, fineTune, pan,
    portamentoAmount, portamentoMode, portamentoTimeMode,
    vcoPitchWheel, vcoPitchWheelDest, vcfPitchWheel, lfoVcoModWheel, lfoVcfModWheel,
    vcoModLfoAmount, vcoModEnvAmount, vcoModDestination, pwmAmount, pwmSource, pwmSourceInv,
    vco1Wave, vco1Range, vco1CrossAmount,
    vco2Wave, vco2Range, vco2FineTune, vco2Sync, vco2LowFreq,
    vcoMix,
    hpCutoff, filterCutoff, filterResonance, filterSlope, filterEnvelope, filterEnvelopeSource,
    filterLfo, filterKeyFollow, filterVelocity,
    vcaAmount, vcaLfoAmount, vcaVelocity,
    attack1, decay1, sustain1, release1, keyFollow1,
    attack2, decay2, sustain2, release2, keyFollow2,
    lfoTrigger, lfoSync, lfoWaveform, lfoDelay, lfoRate,
    unisonVoices, unisonDetune, unisonSpread,
    vcoTone, driveTone, resonanceTone, envTone,
    mpeCutoff, mpeVolume
};

ParamHelperLayer::ParamHelperLayer (SynthEngineState* state, const juce::String& name, Params* p, ILfoHandler* l)
    : engineState (state), layerName (name), params (p), lfo (l), upper (name == "2")
{
    // The table must exist before registerParameters, because parameterChanged ignores ids it
    // cannot find.
    buildRows();
}

ParamHelperLayer::~ParamHelperLayer()
{
    stopListening();
}

void ParamHelperLayer::stopListening()
{
    // Nothing is removed without params or a value tree state. Otherwise every id in paramsById is
    // visited, not only those this layer registered for.
    if (params == nullptr || params->valueTreeState == nullptr)
        return;
    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
        params->removeParameterListener (it.getKey(), this);
}

void ParamHelperLayer::buildRows()
{
    auto global = [this] (const char* id, Row r) { rows.set (juce::String (id), (int) r); };
    // A layer id is the stem followed by layerName.
    auto layer = [this] (const char* stem, Row r) { rows.set (juce::String (stem) + layerName, (int) r); };
    // An envelope id is the stem, then the envelope number, then layerName; envelope 1 of layer
    // "2" gets the suffix "12".
    auto env = [this] (const char* stem, int n, Row r) { rows.set (juce::String (stem) + juce::String (n) + layerName, (int) r); };

    global (ParamIds::masterTune, Row::masterTune);
    global (ParamIds::masterOctave, Row::masterOctave);
    layer (ParamIds::fineTune, Row::fineTune);
    layer (ParamIds::pan, Row::pan);
    global (ParamIds::portamentoAmount, Row::portamentoAmount);
    global (ParamIds::portamentoMode, Row::portamentoMode);
    global (ParamIds::portamentoTimeMode, Row::portamentoTimeMode);
    global (ParamIds::vcoPitchWheel, Row::vcoPitchWheel);
    global (ParamIds::vcoPitchWheelDest, Row::vcoPitchWheelDest);
    global (ParamIds::vcfPitchWheel, Row::vcfPitchWheel);
    global (ParamIds::lfoVcoModWheel, Row::lfoVcoModWheel);
    global (ParamIds::lfoVcfModWheel, Row::lfoVcfModWheel);
    layer (ParamIds::vcoModLfoAmount, Row::vcoModLfoAmount);
    layer (ParamIds::vcoModEnvAmount, Row::vcoModEnvAmount);
    layer (ParamIds::vcoModVcoDestination, Row::vcoModDestination);
    layer (ParamIds::vcoModPwmAmount, Row::pwmAmount);
    layer (ParamIds::vcoModPwmSource, Row::pwmSource);
    layer (ParamIds::vcoModPwmSourceInv, Row::pwmSourceInv);
    layer (ParamIds::vco1Wave, Row::vco1Wave);
    layer (ParamIds::vco1Range, Row::vco1Range);
    layer (ParamIds::vco1CrossAmount, Row::vco1CrossAmount);
    layer (ParamIds::vco2Wave, Row::vco2Wave);
    layer (ParamIds::vco2Range, Row::vco2Range);
    layer (ParamIds::vco2FineTune, Row::vco2FineTune);
    layer (ParamIds::vco2Sync, Row::vco2Sync);
    layer (ParamIds::vco2LowFreq, Row::vco2LowFreq);
    layer (ParamIds::vcoMix, Row::vcoMix);
    layer (ParamIds::hpCutoff, Row::hpCutoff);
    layer (ParamIds::filterCutoff, Row::filterCutoff);
    layer (ParamIds::filterResonance, Row::filterResonance);
    layer (ParamIds::filterSlope, Row::filterSlope);
    layer (ParamIds::filterEnvelope, Row::filterEnvelope);
    layer (ParamIds::filterEnvelopeSource, Row::filterEnvelopeSource);
    layer (ParamIds::filterLfo, Row::filterLfo);
    layer (ParamIds::filterKeyFollow, Row::filterKeyFollow);
    layer (ParamIds::filterVelocity, Row::filterVelocity);
    layer (ParamIds::vcaAmount, Row::vcaAmount);
    layer (ParamIds::vcaLfoAmount, Row::vcaLfoAmount);
    layer (ParamIds::vcaVelocityAmount, Row::vcaVelocity);
    env (ParamIds::attackEnv, 1, Row::attack1);
    env (ParamIds::decayEnv, 1, Row::decay1);
    env (ParamIds::sustainEnv, 1, Row::sustain1);
    env (ParamIds::releaseEnv, 1, Row::release1);
    env (ParamIds::keyFollowEnv, 1, Row::keyFollow1);
    env (ParamIds::attackEnv, 2, Row::attack2);
    env (ParamIds::decayEnv, 2, Row::decay2);
    env (ParamIds::sustainEnv, 2, Row::sustain2);
    env (ParamIds::releaseEnv, 2, Row::release2);
    env (ParamIds::keyFollowEnv, 2, Row::keyFollow2);
    layer (ParamIds::lfoTrigger, Row::lfoTrigger);
    layer (ParamIds::lfoSync, Row::lfoSync);
    layer (ParamIds::lfoWaveform, Row::lfoWaveform);
    layer (ParamIds::lfoDelay, Row::lfoDelay);
    layer (ParamIds::lfoRate, Row::lfoRate);
    layer (ParamIds::unisonoVoices, Row::unisonVoices);
    layer (ParamIds::unisonoDetune, Row::unisonDetune);
    layer (ParamIds::unisonoSpread, Row::unisonSpread);
    layer (ParamIds::vcoTone, Row::vcoTone);
    layer (ParamIds::driveTone, Row::driveTone);
    layer (ParamIds::resonanceTone, Row::resonanceTone);
    layer (ParamIds::envTone, Row::envTone);
    layer (ParamIds::mpeCutoff, Row::mpeCutoff);
    layer (ParamIds::mpeVolume, Row::mpeVolume);
}

void ParamHelperLayer::registerParameters()
{
    // Any id ending in layerName counts as the layer's own, and only those with a row have an
    // effect. The ids are collected first, so listenToParameter runs after the map iteration has
    // ended.
    juce::StringArray own;
    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
        if (it.getKey().endsWith (layerName))
            own.add (it.getKey());
    for (auto& id : own)
        listenToParameter (id);

    // The global ids every layer follows. vcoPitchWheelDest reads the wheel amount from params
    // itself, so its position in this list does not matter.
    for (auto* id : { ParamIds::masterTune, ParamIds::portamentoAmount, ParamIds::portamentoMode,
                      ParamIds::portamentoTimeMode, ParamIds::vcoPitchWheelDest, ParamIds::vcoPitchWheel,
                      ParamIds::vcfPitchWheel, ParamIds::lfoVcoModWheel, ParamIds::lfoVcfModWheel,
                      ParamIds::masterOctave })
        listenToParameter (id);
}

void ParamHelperLayer::listenToParameter (const juce::String& parameterId)
{
    params->addParameterListener (parameterId, this);
    // Applies the current value at once, so the field matches the parameter before any change
    // arrives.
    parameterChanged (parameterId, params->getParameterValue (parameterId));
}

void ParamHelperLayer::setVcoPitchWheel (float amount)
{
    // Destination 2 routes the amount to VCO-1 only, 1 to both, and 0 to VCO-2 only; any other
    // value leaves both fields unchanged. An amount of 12 with destination 0 gives vco1 0 and vco2
    // 12.
    switch (pitchWheelDestination)
    {
        case 2: orvPlainStore (vco1PitchWheel, amount); orvPlainStore (vco2PitchWheel, 0.0f); break;
        case 1: orvPlainStore (vco1PitchWheel, amount); orvPlainStore (vco2PitchWheel, amount); break;
        case 0: orvPlainStore (vco1PitchWheel, 0.0f); orvPlainStore (vco2PitchWheel, amount); break;
        default: break;
    }
}

// An LFO row changes the LFO (when the layer has one) and so the rate's text.
template <class Apply>
void ParamHelperLayer::applyToLfo (Apply&& apply)
{
    // Layers without an LFO ignore LFO rows and leave the rate text alone.
    if (lfo == nullptr)
        return;
    apply (*lfo);
    updateLfoRateText();
}

void ParamHelperLayer::parameterChanged (const juce::String& parameterId, float v)
{
    if (! rows.contains (parameterId))
        return;

    // p and bipolar are the same mapping of 0..1 to -1..+1; v=0.75 gives 0.5.
    const float p = 2.0f * v - 1.0f;
    const float bipolar = (v - 0.5f) * 2.0f;

    switch ((Row) rows[parameterId])
    {
        case Row::masterTune:   orvPlainStore (masterTune, bipolar); break;
        // (v-0.5)*8 is rounded to whole octaves, -4..+4, then converted to semitones. v=0.6 gives
        // 0.8, which rounds to 1 octave and becomes 12.
        case Row::masterOctave: orvPlainStore (masterOctave, std::round ((v - 0.5f) * 8.0f) * 12.0f); break;
        case Row::fineTune:     orvPlainStore (fineTune, bipolar); break;
        case Row::pan:          orvPlainStore (pan, v); break;

        case Row::portamentoAmount: orvPlainStore (portamentoAmount, v); break;
        case Row::portamentoMode:
            // Step 0 stores none and step 1 stores always (2). Step 2 stores AUTO (1). Step 3
            // stores always on the upper layer and none on the lower one.
            switch (quantise (v, 3))
            {
                case 0: orvPlainStore (portamentoMode, 0); break;
                case 1: orvPlainStore (portamentoMode, 2); break;
                case 2: orvPlainStore (portamentoMode, 1); break;
                case 3: orvPlainStore (portamentoMode, upper ? 2 : 0); break;
                default: break;
            }
            break;
        // True only strictly above 0.5.
        case Row::portamentoTimeMode: orvPlainStore (portamentoTimeMode, v > 0.5f); break;

        // Scales the wheel amount to 0..24 semitones before routing.
        case Row::vcoPitchWheel: setVcoPitchWheel (24.0f * v); break;
        case Row::vcoPitchWheelDest:
            // The destination is quantised to 0..2, and the current wheel amount is re-applied so
            // the new routing takes effect at once. v=0.5 gives 1, which routes to both.
            orvPlainStore (pitchWheelDestination, quantise (v, 2));
            setVcoPitchWheel (24.0f * params->getParameterValue (ParamIds::vcoPitchWheel));
            break;
        case Row::vcfPitchWheel:  orvPlainStore (vcfPitchWheel, v); break;
        // 0..6 semitones.
        case Row::lfoVcoModWheel: orvPlainStore (lfoVcoModWheel, 6.0f * v); break;
        case Row::lfoVcfModWheel: orvPlainStore (lfoVcfModWheel, v); break;

        // p*|p| keeps the sign and squares the size. v=0.75 gives p=0.5, then 0.25*24 = 6
        // semitones; v=0 gives -24.
        case Row::vcoModLfoAmount:   orvPlainStore (vcoModLfoAmount, p * std::abs (p) * 24.0f); break;
        // The same curve scaled to ±48 semitones.
        case Row::vcoModEnvAmount:   orvPlainStore (vcoModEnvAmount, p * std::abs (p) * 48.0f); break;
        case Row::vcoModDestination: orvPlainStore (vcoModDestination, quantise (v, 3)); break;
        case Row::pwmAmount:         orvPlainStore (pwmAmount, v); break;
        case Row::pwmSource:         orvPlainStore (pwmSource, quantise (v, 3)); break;
        case Row::pwmSourceInv:      orvPlainStore (pwmSourceInvert, v >= 0.5f); break;

        case Row::vco1Wave:        orvPlainStore (vco1Wave, quantise (v, 3)); break;
        // Steps 0..3 map to -36, -24, -12 and 0; v=0.5 gives step 2, which is -12.
        case Row::vco1Range:       orvPlainStore (vco1Range, (float) (quantise (v, 3) * 12 - 36)); break;
        case Row::vco1CrossAmount: orvPlainStore (vco1CrossAmount, v); break;

        case Row::vco2Wave: orvPlainStore (vco2Wave, quantise (v, 3)); break;
        case Row::vco2Range:
            // Whole semitones -36..0: v=0.5 gives 18-36 = -18, and v=1 gives 0. The raw v is kept
            // as well for the Hz display in LFO mode.
            orvPlainStore (vco2Range, std::floor (36.0f * v) - 36.0f);
            orvPlainStore (vco2RangeValue, v);
            updateVco2RangeText();
            break;
        // ±0.5 semitones.
        case Row::vco2FineTune: orvPlainStore (vco2FineTune, bipolar * 0.5f); break;
        case Row::vco2Sync:
            // The middle step stores 0 (off). The low step stores 2 and the high step stores 1.
            switch (quantise (v, 2))
            {
                case 0: orvPlainStore (vco2Sync, 2); break;
                case 1: orvPlainStore (vco2Sync, 0); break;
                case 2: orvPlainStore (vco2Sync, 1); break;
                default: break;
            }
            break;
        case Row::vco2LowFreq:
            // LFO mode is on below 0.5, and the range text is refreshed because its format depends
            // on this flag.
            orvPlainStore (vco2LowFrequency, v < 0.5f);
            updateVco2RangeText();
            break;

        case Row::vcoMix:
            // Crossfade: v=0 gives VCO-1 1 and VCO-2 0, v=1 gives the reverse, and v=0.5 leaves
            // both at 0.75.
            orvPlainStore (vco1Level, 1.0f - v * v);
            orvPlainStore (vco2Level, 1.0f - (1.0f - v) * (1.0f - v));
            break;

        // 10..4000 Hz on a square curve; v=0.5 gives 1007.5 Hz.
        case Row::hpCutoff:             orvPlainStore (hpCutoffHz, v * v * 3990.0f + 10.0f); break;
        case Row::filterCutoff:         orvPlainStore (filterCutoff, v); break;
        case Row::filterResonance:      orvPlainStore (filterResonance, v); break;
        // quantise with one step yields 0 or 1, switching at 0.5.
        case Row::filterSlope:          orvPlainStore (filterSlope, quantise (v, 1)); break;
        // v=0.75 gives p=0.5, then signedCurve 0.375, scaled to 0.2625; the range is ±0.7.
        case Row::filterEnvelope:       orvPlainStore (filterEnvAmount, signedCurve (p) * 0.7f); break;
        case Row::filterEnvelopeSource: orvPlainStore (filterEnvSource, quantise (v, 1)); break;
        // The same curve scaled to ±0.25.
        case Row::filterLfo:            orvPlainStore (filterLfoAmount, signedCurve (p) * 0.25f); break;
        case Row::filterKeyFollow:      orvPlainStore (filterKeyfollow, bipolar); break;
        case Row::filterVelocity:       orvPlainStore (filterVelocity, v); break;

        // 0..4 on a square curve; v=0.5 gives 1.
        case Row::vcaAmount:    orvPlainStore (vcaAmount, v * v * 4.0f); break;
        case Row::vcaLfoAmount: orvPlainStore (vcaLfoAmount, bipolar); break;
        case Row::vcaVelocity:  orvPlainStore (vcaVelocity, v); break;

        case Row::attack1:    orvPlainStore (env1Attack, attackCurve (v)); break;
        case Row::decay1:     orvPlainStore (env1Decay, decayCurve (v)); break;
        case Row::sustain1:   orvPlainStore (env1Sustain, sustainCurve (v)); break;
        case Row::release1:   orvPlainStore (env1Release, releaseCurve (v)); break;
        // Key follow is on below 0.5.
        case Row::keyFollow1: orvPlainStore (env1Keyfollow, v < 0.5f); break;
        case Row::attack2:    orvPlainStore (env2Attack, attackCurve (v)); break;
        case Row::decay2:     orvPlainStore (env2Decay, decayCurve (v)); break;
        case Row::sustain2:   orvPlainStore (env2Sustain, sustainCurve (v)); break;
        case Row::release2:   orvPlainStore (env2Release, releaseCurve (v)); break;
        case Row::keyFollow2: orvPlainStore (env2Keyfollow, v < 0.5f); break;

        case Row::lfoTrigger:
            // Each LFO row calls one setter, and applyToLfo refreshes the rate text afterwards.
            applyToLfo ([v] (ILfoHandler& l) { l.setTrigger (v >= 0.5f); });
            break;
        case Row::lfoSync:
            applyToLfo ([v] (ILfoHandler& l) { l.setSync (v >= 0.5f); });
            break;
        case Row::lfoWaveform:
            applyToLfo ([v] (ILfoHandler& l) { l.setWaveform (quantise (v, 3)); });
            break;
        case Row::lfoDelay:
            applyToLfo ([v] (ILfoHandler& l) { l.setDelay (v); });
            break;
        case Row::lfoRate:
            applyToLfo ([v] (ILfoHandler& l) { l.setRate (v); });
            break;

        // floor(4v+2.5) gives 2 at v=0, 4 at v=0.5 and 6 at v=1. jlimit keeps any out-of-range v
        // within 2..6.
        case Row::unisonVoices: orvPlainStore (unisonVoices, juce::jlimit (2, 6, (int) std::floor (4.0f * v + 0.5f + 2.0f))); break;
        case Row::unisonDetune: orvPlainStore (unisonDetune, v * v); break;
        case Row::unisonSpread: orvPlainStore (unisonSpread, v); break;

        case Row::vcoTone: orvPlainStore (vcoTone, v * v); break;
        case Row::driveTone:
            // Drive runs from 0.664 to 1.664, and the compensation is its reciprocal; v=0.336
            // gives a drive of 1 and a compensation of 1.
            orvPlainStore (filterDrive, 0.664f + v);
            orvPlainStore (filterDriveCompensation, 1.0f / (0.664f + v));
            break;
        // 0.856..1.256.
        case Row::resonanceTone: orvPlainStore (resonanceScale, 0.4f * v + 0.856f); break;
        case Row::envTone:       orvPlainStore (envTone, v); break;

        case Row::mpeCutoff: orvPlainStore (mpeCutoffAmount, v); break;
        case Row::mpeVolume: orvPlainStore (mpeVolumeAmount, v); break;
    }
}

float ParamHelperLayer::attackCurve (float v) noexcept
{
    const float a = knee (v);
    // After the knee, half an exponential (100^a-1)/99 and half a^4. a=0 gives 0 and a=1 gives 1.
    // v=0.5 gives about 0.0455 + 0.0313 = 0.077.
    return ((std::pow (100.0f, a) - 1.0f) / 99.0f) * 0.5f + a * a * a * a * 0.5f;
}

float ParamHelperLayer::decayCurve (float v) noexcept
{
    // v=0.5 gives 0.0375 + 0.0055, about 0.043; v=1 gives 1.
    return 0.3f * v * v * v + 0.7f * std::pow (v, 7.0f);
}

float ParamHelperLayer::sustainCurve (float v) noexcept
{
    // A knee value of 1 gives 1-(1-1)*2 = 1, and 0 gives 1-(1.5-1)*2 = 0. v=0.5 gives 1.5^0.5,
    // about 1.2247, so about 0.551.
    return 1.0f - (std::pow (1.5f, 1.0f - knee (v)) - 1.0f) * 2.0f;
}

float ParamHelperLayer::releaseCurve (float v) noexcept
{
    // v=0.5 gives 0.025 + 0.025 = 0.05; v=1 gives 1.
    return 0.2f * v * v * v + 0.8f * std::pow (v, 5.0f);
}

void ParamHelperLayer::updateVco2RangeText()
{
    // Written without allocating: this listener may run on the audio thread.
    if (params == nullptr)
        return;
    auto& text = upper ? params->vco2RangeTextUpper : params->vco2RangeTextLower;
    // In LFO mode the text shows the raw 0..1 value with two decimals and "Hz". Otherwise it shows
    // the whole-semitone range with no unit.
    if (vco2LowFrequency)
        text.setNumber (vco2RangeValue, 2, "Hz");
    else
        text.setNumber ((float) (int) vco2Range, 0, "");
}

void ParamHelperLayer::updateLfoRateText()
{
    if (lfo == nullptr || params == nullptr)
        return;
    // The text is stored only when readRateText reports success, so a failed read keeps the
    // previous text.
    char text[SeqLockText::bufferSize];
    if (lfo->readRateText (text, (int) sizeof (text)))
        (upper ? params->lfoRateTextUpper : params->lfoRateTextLower).set (text);
}
