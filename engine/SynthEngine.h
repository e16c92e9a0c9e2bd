#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>

#include "engine/OrvMpeInterface.h"
#include "engine/SynthEngineLayer.h"
#include "engine/SynthEngineState.h"

class Params;
class PresetSelectorInterface;
class MidiOutputBuffer;
class VcoPitchInstability;

enum KeyMode { DUAL = 0, SPLIT = 1, WHOLE = 2 };

// The root of the sound engine: two layers, the shared state and calibration records, the
// shared drift generator; the global parameter listener, key-mode routing and the master mix.
class SynthEngine : public juce::AudioProcessorValueTreeState::Listener,
                    public OrvMpeInterface
{
public:
    SynthEngine (Params* params, PresetSelectorInterface* presetSelector, MidiOutputBuffer* midiOutput);
    ~SynthEngine() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // OrvMpeInterface (audio thread)
    void noteOn (int note, float velocity, bool cycle) override;
    void noteOff (int note) override;
    void notePressure (int note, float pressure) override;
    void notePitchbend (int note, float masterBend, float perNoteBend) override;
    void noteTimbre (int note, float timbre) override;
    bool isMono() override { return false; }

    // Fills targetLayers for a note by key mode (audio thread).
    void selectTargetLayers (int note);
    // channel 1..16 from the dispatcher, 0 from the MPE path.
    void handleNoteOff (int channel, int note);

    // One output sample; writes (does not add to) all six slots.
    void processSample (float& mainLeft, float& mainRight, float& lowerLeft, float& lowerRight,
                        float& upperLeft, float& upperRight);

    // Applies a new host rate to every rate-dependent engine part (rates of 0 or less run at 44100).
    void setSampleRate (float rate);
    float getSampleRate() const noexcept { return sampleRate; }

    SynthEngineLayer* getLowerLayer() const noexcept { return lowerLayer; }
    SynthEngineLayer* getUpperLayer() const noexcept { return upperLayer; }
    SynthEngineState* getState() const noexcept { return state; }
    VoiceTuningSet* getTuningSet() const noexcept { return tuningSet; }
    VcoPitchInstability* getDrift() const noexcept { return drift; }
    int getKeyMode() const noexcept { return keyMode; }
    bool isPanelUpper() const noexcept { return panelUpper; }

    // The identifier whose listener call came last; safe to call on any thread.
    juce::String getLastChangedParameterId() const;

    // How a "presetup"/"presetdown" step (delta +1/-1) is carried out; the processor sets it.
    // Called on the thread that changed the parameter.
    std::function<void (int delta)> onPresetStep;

    // Release every voice of both layers now (lower first), emptying both arpeggiators.
    void releaseAllNow();

    juce::Array<SynthEngineLayer*> targetLayers;
    static constexpr int splitNote = 60;

    float masterGain = 0.0f;
    float lowerBalance = 0.0f;
    float upperBalance = 0.0f;
    float layerOutputSink = 0.0f;

private:
    void resetLayer (SynthEngineLayer& layer);

    VoiceTuningSet* tuningSet = nullptr;     // owned
    VcoPitchInstability* drift = nullptr;    // owned
    SynthEngineLayer* lowerLayer = nullptr;  // owned
    SynthEngineLayer* upperLayer = nullptr;  // owned
    Params* params = nullptr;
    SynthEngineState* state = nullptr;       // owned
    PresetSelectorInterface* presetSelector = nullptr;
    bool panelUpper = false;
    float sampleRate = 44100.0f;
    std::atomic<bool> presetStepActive { false };  // set by whichever thread runs a step
    int keyMode = WHOLE;

    // Every parameter identifier, fixed after construction; the last changed one is kept as
    // an index into it so that readers on other threads never see a half-replaced string.
    juce::StringArray parameterIds;
    juce::HashMap<juce::String, int> parameterSlots;
    std::atomic<int> lastChangedSlot { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthEngine)
};
