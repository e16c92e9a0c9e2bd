#pragma once

#include "engine/BlepOscillator.h"
#include "engine/DspHelpers.h"

class ParamHelperLayer;
class VcoPitchInstability;

// The oscillator block of one voice (and the waveform source of an LFO): VCO1 and VCO2 with their
// waveforms, hard sync either way, cross-modulation of VCO1's pitch by VCO2, VCO2's noise and
// low-frequency mode, and their mix. Runs at twice the host rate: each process() call adds two
// consecutive doubled-rate samples into out[0] and out[1].
//
// VCO1 waveforms (`vco1Wave`): 0 TRI (with small sine and saw partners), 1 SAW, 2 RECT (width from
// the caller), 3 PULSE (fixed width 0.51). VCO2 (`vco2Wave`): 0 SINE (fundamental with second and
// third harmonics and small triangle and saw partners), 1 SAW, 2 RECT, 3 NOISE. Other indices are
// silent. `vco2Sync`: 0 off, 1 VCO1 synced to VCO2, 2 VCO2 synced to VCO1.
//
// The settings are read from the layer's ParamHelperLayer on every call; pitches include the drift
// source's vco1Drift / vco2Drift. The oscillators share the engine's BlepTables
// (layerParams->engineState->blepTables). Construction draws four values from the engine's random
// source (noise seed, VCO1 phase, VCO2 phase, third-harmonic amount). Audio thread only once
// built; nothing allocates.
class VcoSection
{
public:
    VcoSection (ParamHelperLayer* layerParams, VcoPitchInstability* drift);
    ~VcoSection();

    // Host rate (0 or less counts as 44100): noise, oscillators and filters, then setOversampling.
    // Call after every rebuild of the shared tables, before the section runs again.
    void setSampleRate (float rate);
    // Only 2 is used: filter cut-offs at the doubled rate, increments per doubled-rate sample.
    void setOversampling (int factor);

    // Adds two doubled-rate samples into out. notePitch in semitones (VCO1 sounds at 440 Hz when
    // vco1Range + notePitch + vco1Offset + drift = 45); vco1Offset / vco2Offset pitch modulations
    // in semitones; crossModAmount 0..1; pulseWidth the RECT width.
    void process (float (&out)[2], float notePitch, float vco1Offset, float vco2Offset, float crossModAmount,
                  float pulseWidth) noexcept;

    // The voice's clear: zeroes the corrections of the VCO1 oscillators, VCO2's main oscillator and
    // its triangle and saw partners and the cross-modulation smoother, and reseeds the noise.
    // Phases and the DC blockers are kept.
    void clearSignalState() noexcept;

    // Increments per doubled-rate sample are held to this range.
    static constexpr float minIncrement = 1.0e-6f;
    static constexpr float maxIncrement = 0.3f;

    // VCO2's NOISE output from a section's noise source: white, or low-passed in low-frequency mode.
    static float noiseSample (NoiseGenerator& source, bool lowFrequency) noexcept;

    enum Vco1Wave { vco1Triangle = 0, vco1Saw = 1, vco1Rect = 2, vco1Pulse = 3 };
    enum Vco2Wave { vco2Sine = 0, vco2SawWave = 1, vco2Rect = 2, vco2Noise = 3 };

    NoiseGenerator noise;
    BlepOscillator vco1Main, vco1SinePartner, vco1SawPartner;
    BlepOscillator vco2Main, vco2SecondHarmonic, vco2ThirdHarmonic, vco2TrianglePartner, vco2SawPartner;
    OnePoleFilter crossModSmoother, vco1DcBlocker, vco2DcBlocker;
    float sampleRate = 44100.0f;
    ParamHelperLayer* layerParams = nullptr;
    float inverseOversampledRate = 1.0f / 88200.0f;
    VcoPitchInstability* driftSource = nullptr;
    float sineSecondHarmonic = 0.045f;
    float sineThirdHarmonic = 0.048f;
    int oversampling = 2;
    int earlyReadOffset = 6;
    // The width of VCO-1's fixed pulse, and the one the voices' modulated width starts from.
    static constexpr float fixedPulseWidth = 0.51f;
    float sineFundamentalLevel = 0.837f;
    float sineTriangleLevel = 0.15f;
    float sineSawLevel = 0.03f;

private:
    float vco2Output (int wave, int sync, bool lowFrequency, float increment, float pulseWidth) noexcept;
    float vco1Output (int wave, int sync, float increment, float pulseWidth) noexcept;
    float vco2EarlyValue (int wave) const noexcept;
    float sineMixture (float main, float second, float third, float triangle, float saw) const noexcept;
    float pitchToIncrement (float pitch) const noexcept;
};
