/*
 * Builds the instance's full parameter set in the framework tree state, in a fixed host order, and
 * records each parameter by identifier and by host index. Most parameters get a text function
 * keyed by their stem; the rest get two-decimal texts or none. After construction the MIDI-learn
 * map is given lookups that go through those two maps, and the destructor removes them again. The
 * remaining methods look parameters up, forward listeners to HostParameter, pass refused NaN
 * values on to the host, and choose or reset per-layer parameters by panel suffix.
 */
#include "params/Params.h"

#include <optional>
#include "params/ParamIds.h"
#include "params/ValueTexts.h"

using namespace ParamIds;

namespace
{
// The parameter tree starts a timer that copies parameter values into its state on the message
// thread. Some hosts create the plug-in on a thread of their own while the framework's message
// thread already runs (a second instance in a VST3 host on Linux): that timer could then walk the
// tree's parameter table while it is being filled here. The message thread is held while the
// parameters are made; on the message thread itself, or without one, nothing is taken.
struct MessageThreadHold
{
    MessageThreadHold()
    {
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            if (! mm->isThisTheMessageThread())
                lock.emplace();
    }
    // The optional lets the lock be taken only off the message thread. It is released when the
    // holder goes out of scope.
    std::optional<juce::MessageManagerLock> lock;
};
} // namespace

Params::Params (juce::AudioProcessor& p) : processor (p)
{
    // Held until the constructor returns, so the creation of the tree state, every parameter, and
    // the state assignment below all happen under the lock.
    const MessageThreadHold hold;
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (processor, &undoManager);

    // The voice-assign default: two thirds of a 0 to 1 range.
    const float twoThirds = 2.0f / 3.0f;
    // Made juce::String so that a const char* stem plus the digit concatenates as text rather than
    // as pointer arithmetic.
    const juce::String env1 ("1"), env2 ("2");

    // Host order: the index of a parameter is its position here.
    setupParam (masterVolume, "Master Volume", 1.0f, 0.5f, own (masterVolume), false, true);
    setupParam (masterTune, "Master Tune", 1.0f, 0.5f, own (masterTune), false, true);
    setupParam (masterOctave, "Master Octave", 1.0f, 0.5f, own (masterOctave), false, true);
    // Range 0 to 11 with a default of 5, so the normalised default is 5/11, about 0.455.
    setupParam (numberOfVoices, "Number Of Voices", 11.0f, 5.0f, own (numberOfVoices), false, true);
    setupParam (keyMode, "Key Mode", 1.0f, 1.0f, own (keyMode), true, true);
    // Default 1.0 is above 0.5, so a new instance starts with the upper panel selected.
    setupParam (panelModeLowHigh, "Panel Mode", 1.0f, 1.0f, own (panelModeLowHigh), true, true);
    setupParam (balance, "Balance", 1.0f, 0.5f, own (balance), false, true);
    setupParam (holdUpper, "Hold Upper", 1.0f, 0.0f, own (holdUpper), false, true);
    setupParam (holdLower, "Hold Lower", 1.0f, 0.0f, own (holdLower), false, true);
    setupParam (portamentoAmount, "Portamento Amount", 1.0f, 0.0f, own (portamentoAmount), false, true);
    setupParam (portamentoMode, "Portamento Mode", 1.0f, 0.0f, own (portamentoMode), false, true);
    setupParam (portamentoTimeMode, "Portamento Time Mode", 1.0f, 0.0f, own (portamentoTimeMode), false, true);
    setupParam (vcoPitchWheel, "Pitch Wheel Vco", 1.0f, 0.0f, own (vcoPitchWheel), false, true);
    setupParam (vcoPitchWheelDest, "Pitch Wheel Destination", 1.0f, 0.0f, own (vcoPitchWheelDest), false, true);
    setupParam (vcfPitchWheel, "Pitch Wheel Vcf", 1.0f, 0.0f, own (vcfPitchWheel), false, true);
    setupParam (lfoVcoModWheel, "Mod Wheel Vco", 1.0f, 0.0f, own (lfoVcoModWheel), false, true);
    setupParam (lfoVcfModWheel, "Mod Wheel Vcf", 1.0f, 0.0f, own (lfoVcfModWheel), false, true);
    setupParam (fxLock, "FX Lock", 1.0f, 0.0f, own (fxLock), false, true);
    // Each layer call adds two parameters in a row, LOWER and then UPPER, so the two take
    // consecutive host indices.
    setupLayerParam (assignMode, "Voice Assign Mode", 1.0f, twoThirds, own (assignMode));
    setupLayerParam (pan, "Pan", 1.0f, 0.5f, own (pan));
    setupLayerParam (fineTune, "Fine Tune", 1.0f, 0.5f, own (fineTune));
    setupLayerParam (vcoTone, "VCO Tone", 1.0f, 0.0f, own (vcoTone));
    setupLayerParam (driveTone, "Filter Drive", 1.0f, 0.0f, own (driveTone));
    setupLayerParam (resonanceTone, "Resonance Intensity", 1.0f, 0.0f, own (resonanceTone));
    setupLayerParam (envTone, "Envelope decay roll off", 1.0f, 0.0f, own (envTone));
    setupLayerParam (arpRate, "Arp Rate", 1.0f, 0.0f, own (arpRate));
    setupLayerParam (arpSync, "Arp Int / Ext", 1.0f, 0.0f, own (arpSync));
    setupLayerParam (arpRange, "Arp Range", 1.0f, 0.0f, own (arpRange));
    setupLayerParam (arpMode, "Arp Mode", 1.0f, 0.0f, own (arpMode));
    // Global despite sitting among layer stems: one identifier with no digit, range 0 to 3.
    setupParam (arpSyncMode, "Arp Sync Mode", 3.0f, 1.0f, own (arpSyncMode), false, true);
    setupLayerParam (lfoRate, "LFO Rate", 1.0f, 0.2f, own (lfoRate));
    setupLayerParam (lfoSync, "LFO Sync", 1.0f, 0.0f, own (lfoSync));
    setupLayerParam (lfoDelay, "LFO Delay", 1.0f, 0.0f, own (lfoDelay));
    setupLayerParam (lfoWaveform, "LFO Waveform", 1.0f, 0.0f, own (lfoWaveform));
    // No text function, so HostParameter writes the value with seven decimals and cuts it to the
    // host's maximum length.
    setupLayerParam (lfoTrigger, "LFO Key Trigger", 1.0f, 0.0f, nullptr);
    setupLayerParam (vcoModLfoAmount, "VCO Mod LFO amount", 1.0f, 0.5f, own (vcoModLfoAmount));
    setupLayerParam (vcoModEnvAmount, "VCO Mod ENV amount", 1.0f, 0.5f, own (vcoModEnvAmount));
    setupLayerParam (vcoModVcoDestination, "VCO Mod VCO mode", 1.0f, 0.0f, own (vcoModVcoDestination));
    setupLayerParam (vcoModPwmAmount, "VCO Mod PWM amount", 1.0f, 0.0f, own (vcoModPwmAmount));
    setupLayerParam (vcoModPwmSource, "VCO Mod PWM source", 1.0f, 0.0f, own (vcoModPwmSource));
    setupLayerParam (vcoModPwmSourceInv, "VCO Mod PWM source Inv", 1.0f, 0.0f, nullptr);
    // Adds envelope 1's five stages for both layers, then envelope 2's, which is 20 parameters in
    // all. Each id is stem, envelope digit, then layer digit.
    for (auto& envDigit : { env1, env2 })
    {
        const auto envName = "Env " + envDigit;
        setupLayerParam (attackEnv + envDigit, envName + " Attack", 1.0f, 0.0f, own (attackEnv));
        setupLayerParam (decayEnv + envDigit, envName + " Decay", 1.0f, 0.0f, own (decayEnv));
        setupLayerParam (sustainEnv + envDigit, envName + " Sustain", 1.0f, 1.0f, own (sustainEnv));
        setupLayerParam (releaseEnv + envDigit, envName + " Release", 1.0f, 0.0f, own (releaseEnv));
        setupLayerParam (keyFollowEnv + envDigit, envName + " Keyfollow", 1.0f, 1.0f, own (keyFollowEnv));
    }
    setupLayerParam (vcoMix, "VCO Mix", 1.0f, 0.5f, own (vcoMix));
    setupLayerParam (vco1CrossAmount, "VCO 1 X-mod", 1.0f, 0.0f, own (vco1CrossAmount));
    setupLayerParam (vco1Range, "VCO 1 Range", 1.0f, 0.34f, own (vco1Range));
    setupLayerParam (vco1Wave, "VCO 1 Wave", 1.0f, 0.2f, own (vco1Wave));
    setupLayerParam (vco2Range, "VCO 2 Range", 1.0f, 0.34f, own (vco2Range));
    setupLayerParam (vco2Wave, "VCO 2 Wave", 1.0f, 0.2f, own (vco2Wave));
    setupLayerParam (vco2FineTune, "VCO 2 Fine Tune", 1.0f, 0.5f, own (vco2FineTune));
    setupLayerParam (vco2Sync, "VCO Sync Mode", 1.0f, 0.5f, own (vco2Sync));
    setupLayerParam (vco2LowFreq, "VCO 2 Low Freq", 1.0f, 1.0f, own (vco2LowFreq));
    setupLayerParam (hpCutoff, "HP Cutoff", 1.0f, 0.0f, own (hpCutoff));
    setupLayerParam (filterCutoff, "Filter Cutoff", 1.0f, 1.0f, own (filterCutoff));
    setupLayerParam (filterResonance, "Filter Resonance", 1.0f, 0.0f, own (filterResonance));
    setupLayerParam (filterSlope, "Filter Slope", 1.0f, 0.0f, own (filterSlope));
    setupLayerParam (filterEnvelope, "Filter Envelope Mod", 1.0f, 0.5f, own (filterEnvelope));
    setupLayerParam (filterEnvelopeSource, "Filter Envelope Mod Source", 1.0f, 0.0f, own (filterEnvelopeSource));
    setupLayerParam (filterLfo, "Filter LFO Mod", 1.0f, 0.5f, own (filterLfo));
    setupLayerParam (filterKeyFollow, "Filter Keyfollow", 1.0f, 0.5f, own (filterKeyFollow));
    setupLayerParam (filterVelocity, "Filter Velocity", 1.0f, 0.0f, own (filterVelocity));
    setupLayerParam (vcaAmount, "VCA Volume", 1.0f, 0.5f, own (vcaAmount));
    setupLayerParam (vcaLfoAmount, "VCA LFO Amount", 1.0f, 0.5f, own (vcaLfoAmount));
    setupLayerParam (vcaVelocityAmount, "VCA Velocity", 1.0f, 0.0f, own (vcaVelocityAmount));
    setupLayerParam (mpeCutoff, "MPE Cutoff", 1.0f, 0.0f, own (mpeCutoff));
    setupLayerParam (mpeVolume, "MPE Volume", 1.0f, 0.0f, own (mpeVolume));
    setupLayerParam (unisonoVoices, "Unisono Voices", 1.0f, 1.0f, own (unisonoVoices));
    setupLayerParam (unisonoDetune, "Unisono Detune", 1.0f, 0.1f, own (unisonoDetune));
    setupLayerParam (unisonoSpread, "Unisono Spread", 1.0f, 0.0f, own (unisonoSpread));
    // Uses the short overload: maximum 1, with texts of two decimals.
    setupParam (chorusOne, "FX Chorus I", 0.0f, false, true);
    setupParam (chorusTwo, "FX Chorus II", 0.0f, false, true);
    setupParam (delayDryWet, "FX Delay Dry / Wet", 1.0f, 0.0f, own (delayDryWet), false, true);
    setupParam (delayTime, "FX Delay Time", 1.0f, 0.5f, own (delayTime), false, true);
    setupParam (delaySync, "FX Delay Sync", 0.0f, false, true);
    setupParam (delaySpread, "FX Delay Spread", 0.5f, false, true);
    setupParam (delayLowCut, "FX Delay Low Pass", 1.0f, false, true);
    setupParam (delayHighCut, "FX Delay High Pass", 0.0f, false, true);
    setupParam (delayFeedback, "FX Delay Feedback", 0.0f, false, true);
    setupParam (engineOff, "sound engine off", 0.0f, false, true);
    setupParam (mpeEnabled, "MPE enabled", 0.0f, true, true);
    setupParam (pitchWheel, "Pitch Wheel", 1.0f, 0.5f, own (pitchWheel), true, true);
    setupParam (modulationWheel, "Modulation Wheel", 0.0f, true, true);
    setupParam (midiLearn, "midi learn", 0.0f, true, true);
    setupParam (midiClear, "midi clear", 0.0f, true, true);
    setupParam (midiClock, "midi lock", 0.0f, true, true);
    // The final false makes the two preset step switches non-automatable.
    setupParam (presetUp, "next preset", 0.0f, true, false);
    setupParam (presetDown, "previous preset", 0.0f, true, false);
    // Range 0 to 2 with no text function. Moving this line would shift the host index of every
    // parameter after it.
    setupLayerParam (arpExtraMode, "Arp Extra Mode", 2.0f, 0.0f, nullptr);
    setupParam (midiPanelMode, "MIDI CC's affect selected Panel", 0.0f, false, true);

    // A debug-only count check. Adding a parameter means raising numParameters, which also bounds
    // the program-load loop and the attribute limit that ProgramXml checks in its static_assert.
    jassert (processor.getParameters().size() == numParameters);

    // The root tree is given this type name only after all parameters have been added.
    valueTreeState->state = juce::ValueTree ("MyValueTree");

    // Both lambdas capture this. The destructor clears them before the object goes away.
    midiMap.indexOfId = [this] (const juce::String& id) { return getParameterIndex (id); };
    midiMap.idOfIndex = [this] (int index) -> juce::String
    {
        // The HashMap yields nullptr for an index that was never set, which gives an empty
        // identifier.
        auto* parameter = paramsByIndex[index];
        return parameter != nullptr ? parameter->paramID : juce::String();
    };
}

Params::~Params()
{
    // Emptying the slots and dropping the lookups first means any later MIDI-map use finds no
    // mapping instead of calling back into this object.
    midiMap.clear();
    midiMap.indexOfId = nullptr;
    midiMap.idOfIndex = nullptr;
    // The tree state is destroyed explicitly while the maps and undo manager are still alive.
    valueTreeState.reset();
}

Params::TextFunction Params::own (const char* stem)
{
    // The text function is bound to this instance, so the stem's text may read this object's
    // state.
    return ValueTexts::forStem (*this, stem);
}

void Params::setupParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                         TextFunction valueToText, bool isMeta, bool isAutomatable)
{
    auto parameter = std::make_unique<HostParameter> (id, name, maximum, defaultValue, std::move (valueToText), isMeta,
                                                      isAutomatable);
    // Read before adding, because adding appends to the processor's list. With 10 parameters
    // already present, the new one gets index 10.
    const int index = processor.getParameters().size();
    auto* added = valueTreeState->createAndAddParameter (std::move (parameter));
    jassert (added != nullptr);
    // HashMap::set replaces an existing entry, so a repeated identifier would point to the last
    // parameter made.
    paramsById.set (id, added);
    paramsByIndex.set (index, added);
}

HostParameter* Params::getHostParameter (const juce::String& id) const
{
    // Null both for an unknown identifier and for a parameter that is not a HostParameter.
    return dynamic_cast<HostParameter*> (paramsById[id]);
}

void Params::addParameterListener (const juce::String& id, HostParameter::Listener* listener)
{
    if (auto* p = getHostParameter (id))
        p->addValueListener (listener);
}

void Params::removeParameterListener (const juce::String& id, HostParameter::Listener* listener)
{
    if (auto* p = getHostParameter (id))
        p->removeValueListener (listener);
}

void Params::announceRefusedValues()
{
    // takeRefusal clears each flag, so a refusal is announced once. The normalised value that the
    // parameter kept is sent.
    for (auto* p : processor.getParameters())
        if (auto* host = dynamic_cast<HostParameter*> (p); host != nullptr && host->takeRefusal())
            host->sendValueChangedMessageToListeners (host->getValue());
}

void Params::setupParam (const juce::String& id, const juce::String& name, float defaultValue, bool isMeta,
                         bool isAutomatable)
{
    // With maximum 1 the normalised value equals the stored value, and 0.5 is written as "0.50".
    setupParam (id, name, 1.0f, defaultValue, [] (float value) { return juce::String (value, 2); }, isMeta,
                isAutomatable);
}

void Params::setupLayerParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                              TextFunction valueToText)
{
    // The digit goes on the identifier and the word on the name. Both layers receive a copy of the
    // same text function.
    setupParam (id + lower, name + " LOWER", maximum, defaultValue, valueToText, false, true);
    setupParam (id + upper, name + " UPPER", maximum, defaultValue, valueToText, false, true);
}

juce::RangedAudioParameter* Params::getParameter (const juce::String& id) const
{
    return paramsById[id];
}

int Params::getParameterIndex (const juce::String& id) const
{
    // Gives the processor-assigned index, which matches the construction position, or -1 for an
    // unknown identifier.
    if (auto* p = paramsById[id])
        return p->getParameterIndex();
    return -1;
}

float Params::getParameterValue (const juce::String& id) const
{
    if (auto* p = paramsById[id])
        return p->getValue();
    // Stops debug builds on an unknown identifier. Release builds return 0.
    jassertfalse;
    return 0.0f;
}

juce::String Params::getCurrentPanelSuffix() const
{
    // Strictly above half: a normalised 0.5 still selects the lower layer.
    return getParameterValue (panelModeLowHigh) > 0.5f ? upper : lower;
}

juce::String Params::selectForCurrentPanel (const juce::String& lowerText, const juce::String& upperText) const
{
    return getCurrentPanelSuffix() == lower ? lowerText : upperText;
}

void Params::resetLayerToneParams (const juce::String& layerSuffix)
{
    // Stems without a parameter for this suffix are skipped. Since loadProgram runs this before
    // reading and keeps the current value for a missing attribute, a program without these stems
    // leaves them at 0.
    for (auto* stem : { vcoTone, driveTone, resonanceTone, envTone, arpExtraMode })
        if (auto* p = paramsById[stem + layerSuffix])
            p->setValueNotifyingHost (0.0f);
}
