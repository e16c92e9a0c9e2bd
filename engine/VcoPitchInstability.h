#pragma once

// A small, irregular pitch deviation shared by every oscillator section: four coupled sine
// oscillators at fixed rates whose weighted sum (at most about +-0.05 semitones) is the drift.
// Advanced once per output sample by the engine; audio thread only.
class VcoPitchInstability
{
public:
    VcoPitchInstability();
    virtual ~VcoPitchInstability() = default;

    // Phases and outputs keep their values; only the per-sample step follows the new rate.
    void setSampleRate (float rate);
    void tick();

    // Parabolic sine approximation, within 0.001 of sin(x) for any finite x.
    static float fastSine (float x) noexcept;

    float phases[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float sampleRate = 44100.0f;
    float sum = 0.0f;
    float rateUnit = 523.2318f / 44100.0f * 0.5f;
    float twoPi = 6.2831855f;
    float vco1Drift = 0.0f;
    float vco2Drift = 0.0f;
};
