#include "engine/SynthEngine.h"
#include "engine/MidiOutputBuffer.h"
#include "processor/ParamIds.h"
#include "processor/Params.h"
#include "processor/PresetSelectorInterface.h"

SynthEngine::SynthEngine (Params* p, PresetSelectorInterface* selector, MidiOutputBuffer* midiOutput)
    : params (p), presetSelector (selector)
{
    tuningSet = new VoiceTuningSet();
    // shared drift generator: built here once it lands
    state = new SynthEngineState (midiOutput, tuningSet);
    lowerLayer = new SynthEngineLayer (state, params, "1", drift);
    upperLayer = new SynthEngineLayer (state, params, "2", drift);
    targetLayers.ensureStorageAllocated (8);

    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
    {
        parameterSlots.set (it.getKey(), parameterIds.size());
        parameterIds.add (it.getKey());
    }

    for (auto& id : parameterIds)
    {
        params->valueTreeState->addParameterListener (id, this);
        if (auto* param = params->getParameter (id))
            parameterChanged (id, param->convertFrom0to1 (param->getValue()));
    }
}

SynthEngine::~SynthEngine()
{
    for (auto& id : parameterIds)
        params->valueTreeState->removeParameterListener (id, this);
    delete state;
    delete upperLayer;
    delete lowerLayer;
    delete tuningSet;
}

juce::String SynthEngine::getLastChangedParameterId() const
{
    const int slot = lastChangedSlot.load (std::memory_order_acquire);
    return juce::isPositiveAndBelow (slot, parameterIds.size()) ? parameterIds[slot] : juce::String();
}

void SynthEngine::parameterChanged (const juce::String& id, float v)
{
    juce::ignoreUnused (v);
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
    targetLayers.clearQuick();
    switch (keyMode)
    {
        case DUAL:
            targetLayers.add (upperLayer);
            targetLayers.add (lowerLayer);
            break;
        case SPLIT:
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
    juce::ignoreUnused (channel);
    selectTargetLayers (note);
}

void SynthEngine::processSample (float& mainLeft, float& mainRight, float& lowerLeft, float& lowerRight,
                                 float& upperLeft, float& upperRight)
{
    mainLeft = 0.0f;
    mainRight = 0.0f;
    float lowerL = 0.0f, lowerR = 0.0f, upperL = 0.0f, upperR = 0.0f;
    lowerLayer->process (lowerL, lowerR);
    upperLayer->process (upperL, upperR);
    lowerLeft = lowerL;
    lowerRight = lowerR;
    upperLeft = upperL;
    upperRight = upperR;
    const float panL = lowerLayer->getParamHelper()->pan;
    const float panU = upperLayer->getParamHelper()->pan;
    mainLeft = ((1.0f - panL) * lowerL * lowerBalance + (1.0f - panU) * upperL * upperBalance) * masterGain;
    mainRight = (lowerR * lowerBalance * panL + upperR * upperBalance * panU) * masterGain;
}

void SynthEngine::setSampleRate (float rate)
{
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    lowerLayer->setSampleRate (sampleRate);
    upperLayer->setSampleRate (sampleRate);
}

void SynthEngine::releaseAllNow()
{
    lowerLayer->releaseAllNow();
    upperLayer->releaseAllNow();
}

void SynthEngine::resetLayer (SynthEngineLayer& layer)
{
    juce::ignoreUnused (layer);
}
