#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <memory>

#include "params/SharedText.h"

class BlepTables;
class ParamSmoother;
class MidiOutputBuffer;
class VoiceTuningSet;

// The calibration record of one voice: seven raw values (0..1) and the factors derived from
// them. Raw values are written through set(), which clamps to 0..1 and derives at once; the
// voices only read the derived fields and write `sounding`. Every field is atomic because the
// service dialog and program loads write while the voices read.
class VoiceTuning
{
public:
    enum Raw { Cutoff = 0, Detune, DetuneVco2, Attack, Decay, Release, Pan, numRaw };

    VoiceTuning();

    // Raw values, 0..1.
    std::atomic<float> cutoff { 0.5f }, detune { 0.5f }, detuneVco2 { 0.500001f },
                       attack { 0.5f }, decay { 0.5f }, release { 0.5f }, pan { 0.5f };

    // Derived.
    std::atomic<float> cutoffOffset { 0.0f };  // added to the filter cutoff control
    std::atomic<float> vco1Detune { 0.0f };    // semitones
    std::atomic<float> vco2Detune { 0.0f };    // semitones
    std::atomic<float> attackFactor { 1.0f }, decayFactor { 1.0f }, releaseFactor { 1.0f };
    std::atomic<float> panLeft { 1.0f }, panRight { 1.0f };

    // The voice using this record has its gate set.
    std::atomic<bool> sounding { false };

    // Sets one raw value (clamped to 0..1; non-finite values are ignored) and its derived field.
    void set (Raw which, float value) noexcept;
    float get (Raw which) const noexcept;

    // Attribute-style names of the raw values, in Raw order.
    static const char* getRawName (Raw which) noexcept;

    // d = 2x - 1: offsets d^3 * 0.5, time factors d^3 * 0.5 + 1.
    static float offsetFor (float raw) noexcept;
    static float factorFor (float raw) noexcept;

    JUCE_DECLARE_NON_COPYABLE (VoiceTuning)
};

// The 12 calibration records shared by both layers. Voice i of the upper layer uses record i,
// voice i of the lower layer record (i + 5) mod 12.
class VoiceTuningSet
{
public:
    VoiceTuningSet();
    ~VoiceTuningSet();

    // "SC LOCK": while set, program loads leave every record unchanged.
    std::atomic<bool> locked { false };
    static constexpr int count = 12;
    std::array<VoiceTuning*, count> records {};

    // The record index voice `voiceIndex` of layer "1" or "2" uses.
    static int recordIndexFor (const juce::String& layerName, int voiceIndex) noexcept;
    VoiceTuning& operator[] (int index) noexcept { return *records[(size_t) juce::jlimit (0, count - 1, index)]; }

    JUCE_DECLARE_NON_COPYABLE (VoiceTuningSet)
};

// The state every layer and voice reads: tuning table and name, step tables, the wheels and
// switches that the engine's global listener writes, and the echo buffer and calibration set.
class SynthEngineState
{
public:
    SynthEngineState (MidiOutputBuffer* midiOutput, VoiceTuningSet* tuningSet);
    ~SynthEngineState();

    // Pitch of each MIDI note in semitones; identity (note n -> n) at start. Written whole
    // entries at a time by program loads and the tuning import while voices read it.
    std::array<std::atomic<float>, 128> tuningTable;

    BlepTables* blepTables = nullptr;             // owned; built for 44100 Hz at construction
    ParamSmoother* pitchWheelSmoother = nullptr;  // owned; base coefficient 200

    LockedText tuningName { "No Microtuning" };

    MidiOutputBuffer* midiOutput = nullptr;  // not owned
    VoiceTuningSet* tuningSet = nullptr;     // not owned

    // Set and cleared only by the editor.
    std::atomic<bool> serviceDialogShown { false };

    // Written only by the engine's global listener (plain fields, stored whole).
    bool midiLearnOn = false;
    bool mpeOn = false;
    float pitchWheel = 0.0f;  // -1..+1
    float modWheel = 0.0f;    // 0..1
    bool midiMapLocked = false;

    static constexpr float pitchWheelSmootherConstant = 200.0f;

    // Pitch of a note, the index clamped to 0..127.
    float getNotePitch (int note) const noexcept { return tuningTable[(size_t) juce::jlimit (0, 127, note)].load (std::memory_order_relaxed); }
    // Replaces the table (128 values; non-finite entries keep the old value) and its name.
    void setTuning (const float* values128, const juce::String& name);
    // The identity table named "No Microtuning".
    void resetTuning();
    bool isIdentityTuning() const noexcept;

    JUCE_DECLARE_NON_COPYABLE (SynthEngineState)
};
