/*
 * Builds and owns the engine's parts, listens to every parameter and turns each change into engine
 * fields or layer settings, routes notes to layers by key mode, and mixes the two layers each
 * sample. The constructor replays every current parameter value, so the fields start in step with
 * the parameters. Parameter identifiers are kept at fixed slots so that the last changed one can
 * be read from another thread as an atomic index.
 */
#include "engine/SynthEngine.h"
#include "engine/BlepTables.h"
#include "engine/DspHelpers.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/VcoPitchInstability.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "engine/PresetSelectorInterface.h"

#include <cmath>

namespace
{
// The per-layer assign-mode identifiers carry the same "1" and "2" suffixes as the layer names.
const juce::String assignModeLower = juce::String (ParamIds::assignMode) + "1";
const juce::String assignModeUpper = juce::String (ParamIds::assignMode) + "2";
} // namespace

SynthEngine::SynthEngine (Params* p, PresetSelectorInterface* selector, MidiOutputBuffer* midiOutput)
    : params (p), presetSelector (selector)
{
    // The state takes the tuning set, and the layers take the state and drift, so they are built
    // in this order.
    tuningSet = new VoiceTuningSet();
    drift = new VcoPitchInstability();
    state = new SynthEngineState (midiOutput, tuningSet);
    lowerLayer = new SynthEngineLayer (state, params, "1", drift);
    upperLayer = new SynthEngineLayer (state, params, "2", drift);
    targetLayers.ensureStorageAllocated (8);

    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
    {
        // Each identifier's slot is its position in parameterIds; neither container changes
        // afterwards.
        parameterSlots.set (it.getKey(), parameterIds.size());
        parameterIds.add (it.getKey());
    }

    for (auto& id : parameterIds)
    {
        // Passing the current plain value through parameterChanged sets every engine field before
        // the first sample.
        params->addParameterListener (id, this);
        if (auto* param = params->getParameter (id))
            parameterChanged (id, param->convertFrom0to1 (param->getValue()));
    }
}

SynthEngine::~SynthEngine()
{
    for (auto& id : parameterIds)
        params->removeParameterListener (id, this);
    // The layers go before the state their voices and mappings point at.
    delete upperLayer;
    delete lowerLayer;
    delete state;
    delete drift;
    delete tuningSet;
}

juce::String SynthEngine::getLastChangedParameterId() const
{
    const int slot = lastChangedSlot.load (std::memory_order_acquire);
    // Before any change the slot is -1, which gives an empty string.
    return juce::isPositiveAndBelow (slot, parameterIds.size()) ? parameterIds[slot] : juce::String();
}

void SynthEngine::parameterChanged (const juce::String& id, float v)
{
    using namespace ParamIds;
    const bool on = v >= 0.5f;

    if (id == midiClear)
    {
        // Returning the trigger parameter to 0 leaves it ready for the next clear.
        params->midiMap.clear();
        if (auto* param = params->getParameter (midiClear))
            param->setValue (0.0f);
    }
    else if (id == ParamIds::keyMode)
    {
        // Rounds 2v to the nearest integer: 0.5 gives 1 (SPLIT) and 1.0 gives 2 (WHOLE).
        orvPlainStore (keyMode, (int) std::floor (2.0f * v + 0.5f));
        resetLayer (*lowerLayer);
        resetLayer (*upperLayer);
    }
    else if (id == holdLower)
        lowerLayer->setHold (on);
    else if (id == holdUpper)
        upperLayer->setHold (on);
    else if (id == numberOfVoices)
    {
        // The value is zero-based: 7 gives 8 voices; results are clamped to 1..12.
        const int n = juce::jlimit (1, 12, (int) v + 1);
        lowerLayer->setVoiceCount (n);
        upperLayer->setVoiceCount (n);
    }
    else if (id == mpeEnabled)
        orvPlainStore (state->mpeOn, on);
    else if (id == panelModeLowHigh)
    {
        orvPlainStore (panelUpper, on);
        // The panel switch only chooses the played layer in WHOLE mode, so only there are both
        // layers reset.
        if (keyMode == WHOLE)
        {
            resetLayer (*lowerLayer);
            resetLayer (*upperLayer);
        }
    }
    else if (id == masterVolume)
        orvPlainStore (masterGain, v * v * 4.0f);
    else if (id == midiLearn)
        orvPlainStore (state->midiLearnOn, on);
    else if (id == midiClock)
        orvPlainStore (state->midiMapLocked, on);
    else if (id == pitchWheel)
        orvPlainStore (state->pitchWheel, (v - 0.5f) * 2.0f);
    else if (id == modulationWheel)
        orvPlainStore (state->modWheel, v);
    else if (id == assignModeLower)
        lowerLayer->setAssignMode ((int) std::floor (3.0f * v + 0.5f));
    else if (id == assignModeUpper)
        upperLayer->setAssignMode ((int) std::floor (3.0f * v + 0.5f));
    else if (id == ParamIds::balance)
    {
        // Crossfade: 0 gives lower 1 and upper 0, 0.5 gives 0.75 each, and 1 gives lower 0 and
        // upper 1.
        orvPlainStore (lowerBalance, 1.0f - v * v);
        orvPlainStore (upperBalance, 1.0f - (1.0f - v) * (1.0f - v));
    }
    else if (id == presetUp || id == presetDown)
    {
        // Only a value of exactly 1.0 steps, and exchange makes a step that arrives while another
        // is running do nothing.
        if (v == 1.0f && ! presetStepActive.exchange (true))
        {
            if (onPresetStep != nullptr)
                onPresetStep (id == presetUp ? 1 : -1);
            presetStepActive = false;
        }
    }

    // The release store pairs with the acquire load in getLastChangedParameterId.
    if (parameterSlots.contains (id))
        lastChangedSlot.store (parameterSlots[id], std::memory_order_release);
}

void SynthEngine::noteOn (int note, float velocity, bool)
{
    selectTargetLayers (note);
    for (auto* layer : targetLayers)
        layer->noteOn (0, note, velocity);
}

void SynthEngine::noteOff (int note)
{
    handleNoteOff (0, note);
}

void SynthEngine::notePressure (int note, float pressure)
{
    lowerLayer->notePressure (note, pressure);
    upperLayer->notePressure (note, pressure);
}

void SynthEngine::notePitchbend (int note, float masterBend, float perNoteBend)
{
    lowerLayer->notePitchbend (note, masterBend, perNoteBend);
    upperLayer->notePitchbend (note, masterBend, perNoteBend);
}

void SynthEngine::noteTimbre (int note, float timbre)
{
    lowerLayer->noteTimbre (note, timbre);
    upperLayer->noteTimbre (note, timbre);
}

void SynthEngine::selectTargetLayers (int note)
{
    // clearQuick keeps the storage reserved in the constructor, so routing does not allocate on
    // the audio thread.
    targetLayers.clearQuick();
    switch (keyMode)
    {
        case DUAL:
            targetLayers.add (upperLayer);
            targetLayers.add (lowerLayer);
            break;
        case SPLIT:
            // Notes below 60 go to the lower layer; 60 and up go to the upper one.
            targetLayers.add (note < splitNote ? lowerLayer : upperLayer);
            break;
        case WHOLE:
            targetLayers.add (panelUpper ? upperLayer : lowerLayer);
            break;
        default:
            break;
    }
}

void SynthEngine::handleNoteOff (int channel, int note)
{
    selectTargetLayers (note);
    for (auto* layer : targetLayers)
        layer->noteOff (channel, note);
}

void SynthEngine::processSample (float& mainLeft, float& mainRight, float& lowerLeft, float& lowerRight,
                                 float& upperLeft, float& upperRight)
{
    // Drift advances once per sample before either layer renders, so both layers read the same
    // value.
    if (drift != nullptr)
        drift->tick();
    if (auto* smoother = state->pitchWheelSmoother)
        smoother->tick (state->pitchWheel);

    mainLeft = 0.0f;
    mainRight = 0.0f;
    // The layers add into their outputs, so these start at zero.
    float lowerL = 0.0f, lowerR = 0.0f, upperL = 0.0f, upperR = 0.0f;
    lowerLayer->process (lowerL, lowerR);
    upperLayer->process (upperL, upperR);
    lowerLeft = lowerL;
    lowerRight = lowerR;
    upperLeft = upperL;
    upperRight = upperR;
    const float panL = lowerLayer->getParamHelper()->pan;
    const float panU = upperLayer->getParamHelper()->pan;
    // Each layer's left side takes 1 - pan and its right side takes pan; pan 0.5 halves both sides
    // before balance and master gain.
    mainLeft = ((1.0f - panL) * lowerL * lowerBalance + (1.0f - panU) * upperL * upperBalance) * masterGain;
    mainRight = (lowerR * lowerBalance * panL + upperR * upperBalance * panU) * masterGain;
}

void SynthEngine::setSampleRate (float rate)
{
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    state->blepTables->setSampleRate (sampleRate);
    if (auto* smoother = state->pitchWheelSmoother)
        smoother->setSampleRate (sampleRate);
    lowerLayer->setSampleRate (sampleRate);
    upperLayer->setSampleRate (sampleRate);
    drift->setSampleRate (sampleRate);
}

void SynthEngine::releaseAllNow()
{
    lowerLayer->releaseAllNow();
    upperLayer->releaseAllNow();
}

void SynthEngine::resetLayer (SynthEngineLayer& layer)
{
    // Only requests the reset; the voices are released at the next rendered sample.
    layer.requestReset();
}
