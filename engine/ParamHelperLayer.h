#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/MidiOutputBuffer.h"
#include "engine/PlainField.h"
#include "engine/SynthEngineState.h"

class Params;
class ILfoHandler;

// One per layer: the layer's parameter values already turned into engine quantities. Voices,
// oscillator sections and the master mix read the public fields directly; every listener store
// is a single whole value (see PlainField.h). LFO parameters are passed on to the layer's LFO.
class ParamHelperLayer : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ParamHelperLayer (SynthEngineState* engineState, const juce::String& layerName, Params* params, ILfoHandler* lfo);
    ~ParamHelperLayer() override;

    // Registers for the layer's own parameters (identifiers ending in the layer name) and the ten
    // global ones it maps, applying each current value. Called once while the layer is built.
    void registerParameters();
    void listenToParameter (const juce::String& parameterId);
    // Removes this object from every parameter (also done by the destructor).
    void stopListening();

    void parameterChanged (const juce::String& parameterId, float newValue) override;

    void updateVco2RangeText();
    void updateLfoRateText();

    // Glide: 0 none, 1 AUTO, 2 always.
    int portamentoMode = 0;
    bool portamentoTimeMode = false;
    // Written only by the engine's voice-assign handling.
    bool unisonMode = false;

    float hpCutoffHz = 0.0f;       // 10..4000 Hz
    float filterCutoff = 0.0f;     // 0..1
    float filterResonance = 0.0f;  // 0..1
    int filterSlope = 0;           // 0 "24 dB", 1 "12 dB"
    float filterEnvAmount = 0.0f;  // -0.7..+0.7
    int filterEnvSource = 0;       // 0 ENV-2, 1 ENV-1
    float filterLfoAmount = 0.0f;  // -0.25..+0.25
    float filterKeyfollow = 0.0f;  // -1..+1
    float filterVelocity = 0.0f;   // 0..1

    float masterOctave = 0.0f;  // semitones, multiple of 12, -48..+48
    float fineTune = 0.0f;      // semitones, -1..+1
    float pan = 0.0f;           // 0..1
    float portamentoAmount = 0.0f;
    float masterTune = 0.0f;    // semitones, -1..+1

    int vco1Wave = 0;              // 0 TRI, 1 SAW, 2 RECT, 3 PULSE
    float vco1Range = 0.0f;        // -36, -24, -12, 0
    float vco1CrossAmount = 0.0f;  // 0..1

    int vco2Wave = 0;              // 0 SINE, 1 SAW, 2 RECT, 3 NOISE
    float vco2Range = 0.0f;        // whole semitones -36..0
    float vco2RangeValue = 0.0f;   // unquantised 0..1
    float vco2FineTune = 0.0f;     // semitones -0.5..+0.5
    int vco2Sync = 0;              // 0 off, 1 VCO-1, 2 VCO-2
    bool vco2LowFrequency = false; // LFO MODE

    float vco1Level = 0.0f, vco2Level = 0.0f;

    float env1Attack = 0.0f, env1Decay = 0.0f, env1Sustain = 0.0f, env1Release = 0.0f;
    bool env1Keyfollow = false;
    float env2Attack = 0.0f, env2Decay = 0.0f, env2Sustain = 0.0f, env2Release = 0.0f;
    bool env2Keyfollow = false;

    float vcoModLfoAmount = 0.0f;  // semitones -24..+24
    float vcoModEnvAmount = 0.0f;  // semitones -48..+48
    int vcoModDestination = 0;     // 0 VCO-2, 1 BOTH, 2 VCO-1, 3 X-Mod
    float pwmAmount = 0.0f;
    int pwmSource = 0;             // 0 ENV-1, 1 ENV-2, 2 MANUAL, 3 LFO
    bool pwmSourceInvert = false;

    float vcaAmount = 0.0f;     // 0..4
    float vcaLfoAmount = 0.0f;  // -1..+1
    float vcaVelocity = 0.0f;   // 0..1

    // Written every sample by the layer's render (audio thread only).
    float lfoRawValue = 0.0f, lfoValue = 0.0f;

    float vco1PitchWheel = 0.0f, vco2PitchWheel = 0.0f;  // semitones 0..24
    int pitchWheelDestination = 0;                       // 0 VCO-2, 1 BOTH, 2 VCO-1
    float vcfPitchWheel = 0.0f;
    float lfoVcoModWheel = 0.0f;  // 0..6 semitones
    float lfoVcfModWheel = 0.0f;

    float mpeCutoffAmount = 0.0f;
    float mpeVolumeAmount = 0.0f;

    int unisonVoices = 0;        // 2..6
    float unisonDetune = 0.0f;
    float unisonSpread = 0.0f;

    float vcoTone = 0.0f;
    float filterDrive = 0.0f, filterDriveCompensation = 0.0f;
    float resonanceScale = 0.0f;
    float envTone = 0.0f;

    SynthEngineState* engineState = nullptr;  // not owned
    juce::String layerName;
    Params* params = nullptr;                 // not owned
    ILfoHandler* lfo = nullptr;               // not owned

    bool isUpperLayer() const noexcept { return upper; }

    // The envelope curves (0 at 0, 1 at 1).
    static float attackCurve (float v) noexcept;
    static float decayCurve (float v) noexcept;
    static float sustainCurve (float v) noexcept;
    static float releaseCurve (float v) noexcept;

private:
    enum class Row;
    void buildRows();
    void setVcoPitchWheel (float amount);
    template <class Apply>
    void applyToLfo (Apply&& apply);

    bool upper = false;
    juce::HashMap<juce::String, int> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamHelperLayer)
};
