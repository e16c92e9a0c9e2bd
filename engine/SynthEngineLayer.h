#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"

class Params;
class VoiceManager;
class ArpSeqController;
class LfoHandler;
class ILfoHandler;
class VcoPitchInstability;
class VoiceBatchRenderer;

// One of the engine's two layers ("1" LOWER, "2" UPPER): the parameter mapping, the LFO, the
// twelve voices with their allocator and the arpeggiator, sequenced one sample at a time.
class SynthEngineLayer final
{
public:
    SynthEngineLayer (SynthEngineState* state, Params* params, const juce::String& name, VcoPitchInstability* drift);
    ~SynthEngineLayer();

    // channel 1..16 (0 for MPE notes), note 0..127, velocity 0..1. Audio thread.
    void noteOn (int channel, int note, float velocity);
    // Adds one output sample of the layer to left and right. Audio thread.
    void process (float& left, float& right);
    // Clears voice states, requests all-notes-off and empties the arpeggiator; callers follow
    // with processAllNotesOff on the voice manager.
    void allNotesOff();
    // allNotesOff followed at once by the voice manager's processAllNotesOff.
    void releaseAllNow();

    virtual void notePressure (int note, float pressure);
    virtual void notePitchbend (int note, float masterBend, float perNoteBend);
    virtual void noteTimbre (int note, float timbre);

    // A note-off routed to this layer (channel 1..16, 0 for MPE notes).
    void noteOff (int channel, int note);

    // The rate-dependent parts of the layer: voice manager, LFO, arpeggiator clock.
    void setSampleRate (float rate);

    // Settings from the engine's global listener; any thread.
    void setHold (bool shouldHold);
    void setVoiceCount (int count);   // 1..12; also requests all-notes-off
    void setAssignMode (int mode);    // 0 SOLO, 1 UNISON, 2 POLY I, 3 POLY II; also requests all-notes-off
    // Key-mode and panel changes: releases every voice at the next rendered sample and empties
    // the arpeggiator before its next use. Any thread.
    void requestReset();

    // Host tempo (audio thread): while playing, and while stopped.
    void syncToHost (double bpm, double ppqPosition, bool validTimeSignature);
    void setBpm (float bpm);

    ParamHelperLayer* getParamHelper() const noexcept { return paramHelper; }
    VoiceManager* getVoiceManager() const noexcept { return voiceManager; }
    ArpSeqController* getArpeggiator() const noexcept { return arpeggiator; }
    LfoHandler* getLfo() const noexcept { return lfo; }
    ILfoHandler* getLfoInterface() const noexcept;
    const juce::String& getName() const noexcept { return paramHelper->layerName; }
    bool isEngineOff() const noexcept { return engineOff; }
    bool areNotesHeld() const noexcept { return notesHeld; }

private:
    ParamHelperLayer* paramHelper = nullptr;  // owned
    VoiceManager* voiceManager = nullptr;     // owned
    ArpSeqController* arpeggiator = nullptr;  // owned
    LfoHandler* lfo = nullptr;                // owned
    std::unique_ptr<VoiceBatchRenderer> batch; // the voices rendered together; null: one at a time
    Params* params = nullptr;
    juce::RangedAudioParameter* engineOffParameter = nullptr;
    bool engineOff = false;
    bool notesHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthEngineLayer)
};
