/*
 * Implements the per-voice calibration records, the set of twelve records that both layers share,
 * and the engine-wide state. set() clamps a raw calibration value, stores it and then stores the
 * field derived from it, so the voices read ready-made offsets, factors and pan gains. The set
 * creates and deletes its records with new and delete. The engine state owns its step tables and
 * pitch-wheel smoother but not the echo buffer or the set. The tuning table is written one entry
 * at a time with relaxed atomic stores.
 */
#include "engine/SynthEngineState.h"
#include "engine/BlepTables.h"
#include "engine/DspHelpers.h"
#include "engine/MidiOutputBuffer.h"

#include <cmath>

//==============================================================================
VoiceTuning::VoiceTuning()
{
    // Stored again through set() so that vco2Detune is derived from it: d = 2 * 0.500001 - 1 =
    // 0.000002, and d^3 * 0.5 is about 4e-18 semitones.
    set (DetuneVco2, 0.500001f);
}

float VoiceTuning::offsetFor (float raw) noexcept
{
    // Maps 0..1 onto -1..1 and cubes it, so the middle is flat and the ends reach ±0.5. For
    // example, raw 0.75 gives d = 0.5 and an offset of 0.0625.
    const float d = 2.0f * raw - 1.0f;
    return d * d * d * 0.5f;
}

float VoiceTuning::factorFor (float raw) noexcept
{
    // Gives time factors from 0.5 (raw 0) through 1 (raw 0.5) to 1.5 (raw 1).
    return offsetFor (raw) + 1.0f;
}

void VoiceTuning::set (Raw which, float value) noexcept
{
    // A NaN or infinity leaves both the raw value and its derived field untouched.
    if (! std::isfinite (value))
        return;
    const float x = juce::jlimit (0.0f, 1.0f, value);
    switch (which)
    {
        case Cutoff:     cutoff = x;     cutoffOffset = offsetFor (x); break;
        case Detune:     detune = x;     vco1Detune = offsetFor (x); break;
        case DetuneVco2: detuneVco2 = x; vco2Detune = offsetFor (x); break;
        case Attack:     attack = x;     attackFactor = factorFor (x); break;
        case Decay:      decay = x;      decayFactor = factorFor (x); break;
        case Release:    release = x;    releaseFactor = factorFor (x); break;
        case Pan:
            pan = x;
            // The constant gives unity gain at the centre: x = 0.5 gives 0.75 * 1.3333334 = 1 on
            // both sides. x = 0 gives left 1.333 and right 0.
            panLeft = (1.0f - x * x) * 1.3333334f;
            panRight = (1.0f - (1.0f - x) * (1.0f - x)) * 1.3333334f;
            break;
        // numRaw only counts the raw values and changes nothing.
        case numRaw: break;
    }
}

float VoiceTuning::get (Raw which) const noexcept
{
    switch (which)
    {
        case Cutoff:     return cutoff;
        case Detune:     return detune;
        case DetuneVco2: return detuneVco2;
        case Attack:     return attack;
        case Decay:      return decay;
        case Release:    return release;
        case Pan:        return pan;
        case numRaw:     break;
    }
    // numRaw and values outside the enum give 0.
    return 0.0f;
}

const char* VoiceTuning::getRawName (Raw which) noexcept
{
    static const char* const names[] { "cutoff", "detune", "detuneVco2", "attack", "decay", "release", "pan" };
    // An index outside 0..numRaw-1 gives an empty name instead of reading past the array.
    return which >= 0 && which < numRaw ? names[which] : "";
}

//==============================================================================
VoiceTuningSet::VoiceTuningSet()
{
    for (auto& r : records)
        r = new VoiceTuning();
}

VoiceTuningSet::~VoiceTuningSet()
{
    for (auto& r : records)
    {
        delete r;
        r = nullptr;
    }
}

int VoiceTuningSet::recordIndexFor (const juce::String& layerName, int voiceIndex) noexcept
{
    const int i = juce::jlimit (0, count - 1, voiceIndex);
    // Layer "2" uses record i, and any other name uses (i + 5) mod 12. For example, voice 7 uses
    // record 0, and voice 20 is clamped to 11 and uses record 4.
    return layerName == "2" ? i : (i + 5) % count;
}

//==============================================================================
SynthEngineState::SynthEngineState (MidiOutputBuffer* output, VoiceTuningSet* set)
    : midiOutput (output), tuningSet (set)
{
    // Identity table: note n sounds at n semitones.
    for (size_t i = 0; i < tuningTable.size(); ++i)
        tuningTable[i].store ((float) i, std::memory_order_relaxed);

    // Both are created here and deleted by the destructor. The smoother is set to 44100 Hz
    // whatever the host rate.
    blepTables = new BlepTables();
    pitchWheelSmoother = new ParamSmoother (pitchWheelSmootherConstant);
    pitchWheelSmoother->setSampleRate (44100.0f);
}

SynthEngineState::~SynthEngineState()
{
    delete pitchWheelSmoother;
    pitchWheelSmoother = nullptr;
    delete blepTables;
    blepTables = nullptr;
}

void SynthEngineState::setTuning (const float* values, const juce::String& name)
{
    // With null values the table is kept but the name still changes. Otherwise values must hold at
    // least 128 floats, and each non-finite entry keeps its old pitch.
    if (values != nullptr)
        for (size_t i = 0; i < tuningTable.size(); ++i)
            if (std::isfinite (values[i]))
                tuningTable[i].store (values[i], std::memory_order_relaxed);
    tuningName.set (name);
}

void SynthEngineState::resetTuning()
{
    for (size_t i = 0; i < tuningTable.size(); ++i)
        tuningTable[i].store ((float) i, std::memory_order_relaxed);
    tuningName.set ("No Microtuning");
}

bool SynthEngineState::isIdentityTuning() const noexcept
{
    // The comparison is exact: an entry off by any amount makes the table non-identity. The name
    // is not checked.
    for (size_t i = 0; i < tuningTable.size(); ++i)
        if (tuningTable[i].load (std::memory_order_relaxed) != (float) i)
            return false;
    return true;
}
