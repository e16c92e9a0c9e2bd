#include "engine/SynthEngineLayer.h"
#include "processor/ParamIds.h"
#include "processor/Params.h"

SynthEngineLayer::SynthEngineLayer (SynthEngineState* state, Params* p, const juce::String& name, VcoPitchInstability* drift)
    : params (p)
{
    juce::ignoreUnused (drift);
    engineOffParameter = params->getParameter (ParamIds::engineOff);

    // LFO: built first, its waveform section once the mapping exists
    paramHelper = new ParamHelperLayer (state, name, params, nullptr);
    paramHelper->registerParameters();

    // voice manager with its 12 voices, then the arpeggiator
    setSampleRate (44100.0f);
}

SynthEngineLayer::~SynthEngineLayer()
{
    delete paramHelper;
    paramHelper = nullptr;
}

void SynthEngineLayer::noteOn (int channel, int note, float velocity)
{
    juce::ignoreUnused (channel, note, velocity);
    engineOff = engineOffParameter != nullptr && engineOffParameter->getValue() > 0.0f;
}

void SynthEngineLayer::noteOff (int channel, int note)
{
    juce::ignoreUnused (channel, note);
}

void SynthEngineLayer::process (float& left, float& right)
{
    juce::ignoreUnused (left, right);
    if (engineOff)
        return;
}

void SynthEngineLayer::allNotesOff() {}

void SynthEngineLayer::releaseAllNow()
{
    allNotesOff();
}

void SynthEngineLayer::notePressure (int, float) {}
void SynthEngineLayer::notePitchbend (int, float, float) {}
void SynthEngineLayer::noteTimbre (int, float) {}

void SynthEngineLayer::setSampleRate (float) {}
void SynthEngineLayer::setHold (bool) {}
void SynthEngineLayer::setVoiceCount (int) {}

void SynthEngineLayer::setAssignMode (int mode)
{
    orvPlainStore (paramHelper->unisonMode, mode == 1);
}

void SynthEngineLayer::requestReset() {}
void SynthEngineLayer::syncToHost (double, double, bool) {}
void SynthEngineLayer::setBpm (float) {}
