#include "engine/SynthEngineLayer.h"
#include "engine/ArpSeqController.h"
#include "engine/LfoHandler.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceBatchRenderer.h"
#include "engine/VoiceManager.h"
#include "params/ParamIds.h"
#include "params/Params.h"

SynthEngineLayer::SynthEngineLayer (SynthEngineState* state, Params* p, const juce::String& name, VcoPitchInstability* drift)
    : params (p)
{
    engineOffParameter = params->getParameter (ParamIds::engineOff);

    // The LFO comes first; its waveform section needs the mapping, built next.
    lfo = new LfoHandler();
    paramHelper = new ParamHelperLayer (state, name, params, lfo);
    lfo->createSection (paramHelper);
    lfo->setSampleRate (44100.0f);
    paramHelper->registerParameters();

    voiceManager = new VoiceManager (params, paramHelper, drift);
    arpeggiator = new ArpSeqController (*voiceManager, *params, name, name == "2" ? 16 : 15, getLfoInterface());

    setSampleRate (44100.0f);
    if (VoiceBatchRenderer::isBatchedByDefault())
        batch = std::make_unique<VoiceBatchRenderer> (*voiceManager);
}

SynthEngineLayer::~SynthEngineLayer()
{
    // The listeners go first, so that no parameter change reaches a half-deleted layer; then the
    // LFO, the arpeggiator, the voices and last the mapping the voices point at.
    paramHelper->stopListening();
    batch.reset();
    delete lfo;
    lfo = nullptr;
    delete arpeggiator;
    arpeggiator = nullptr;
    delete voiceManager;
    voiceManager = nullptr;
    delete paramHelper;
    paramHelper = nullptr;
}

ILfoHandler* SynthEngineLayer::getLfoInterface() const noexcept
{
    return lfo;
}

void SynthEngineLayer::noteOn (int channel, int note, float velocity)
{
    if (auto* l = getLfoInterface())
        l->noteOn (notesHeld);

    arpeggiator->applyPendingReset();
    if (arpeggiator->isOn())
        arpeggiator->noteOn (channel, note);
    else
        voiceManager->noteOn (note, velocity, false);

    engineOff = engineOffParameter != nullptr && engineOffParameter->getValue() > 0.0f;
}

void SynthEngineLayer::noteOff (int channel, int note)
{
    arpeggiator->applyPendingReset();
    if (! arpeggiator->isOn())
    {
        static_cast<OrvMpeInterface*> (voiceManager)->noteOff (note);
        return;
    }
    // Trigger notes of the external sync mode have no note-off.
    if (arpeggiator->getSyncMode() == arpSyncExternal && channel == arpeggiator->getTriggerChannel())
        return;
    arpeggiator->noteOff (channel, note);
}

void SynthEngineLayer::process (float& left, float& right)
{
    if (auto* l = getLfoInterface())
    {
        l->process();
        paramHelper->lfoRawValue = l->getRawValue();
        paramHelper->lfoValue = l->getValue();
    }

    arpeggiator->process();

    if (engineOff)
        return;

    voiceManager->processAllNotesOff();

    if (batch != nullptr)
    {
        notesHeld = batch->process (left, right);
        return;
    }

    bool held = false;
    for (int i = 0; i < VoiceManager::numVoices; ++i)
    {
        auto& voice = voiceManager->getVoice (i);
        if (! voice.needsRender())
            continue;
        voice.renderSample (left, right);
        held = held || voice.isGated() || voice.isHeld();
    }
    notesHeld = held;
}

void SynthEngineLayer::allNotesOff()
{
    // The signal-path states are cleared on the voices' own objects.
    if (batch != nullptr)
        batch->returnAllToVoices();
    for (int i = 0; i < VoiceManager::numVoices; ++i)
        voiceManager->getVoice (i).clear();
    voiceManager->requestAllNotesOff();
    // Emptied now (it asks for all-notes-off once more), so that the caller's
    // processAllNotesOff takes every request and a note at the same sample is not released.
    arpeggiator->clearNow();
}

void SynthEngineLayer::releaseAllNow()
{
    allNotesOff();
    voiceManager->processAllNotesOff();
}

void SynthEngineLayer::notePressure (int note, float pressure)
{
    voiceManager->notePressure (note, pressure);
}

void SynthEngineLayer::notePitchbend (int note, float masterBend, float perNoteBend)
{
    voiceManager->notePitchbend (note, masterBend, perNoteBend);
}

void SynthEngineLayer::noteTimbre (int note, float timbre)
{
    voiceManager->noteTimbre (note, timbre);
}

void SynthEngineLayer::setSampleRate (float rate)
{
    // The voices' own objects take the new rate (and the rebuilt oscillator tables).
    if (batch != nullptr)
        batch->returnAllToVoices();
    voiceManager->setSampleRate (rate);
    if (auto* l = getLfoInterface())
        l->setSampleRate (rate);
    arpeggiator->setSampleRate (rate);
}

void SynthEngineLayer::setHold (bool shouldHold)
{
    arpeggiator->setHold (shouldHold);
    voiceManager->setHold (shouldHold);
}

void SynthEngineLayer::setVoiceCount (int count)
{
    voiceManager->setVoiceCount (count);
    voiceManager->requestAllNotesOff();
}

void SynthEngineLayer::setAssignMode (int mode)
{
    voiceManager->setAssignMode (mode);
    voiceManager->requestAllNotesOff();
}

void SynthEngineLayer::requestReset()
{
    voiceManager->requestAllNotesOff();
    arpeggiator->requestReset();
}

void SynthEngineLayer::syncToHost (double bpm, double ppqPosition, bool validTimeSignature)
{
    arpeggiator->syncToHost (bpm, ppqPosition, validTimeSignature);
    if (auto* l = getLfoInterface())
        l->setBpm ((float) bpm);
}

void SynthEngineLayer::setBpm (float bpm)
{
    arpeggiator->setBpm (bpm);
    if (auto* l = getLfoInterface())
        l->setBpm (bpm);
}
