#pragma once

// Attack-decay-sustain-release generator of the voices. Each segment is a one-pole approach toward
// a target beyond its end point, so every segment ends after a finite number of samples. The voice
// writes the times, the sustain level, the state and the time scale directly and then calls
// computeRates(); process() runs once per host sample.
class AdsrEnvelope
{
public:
    enum State
    {
        attack = 0,
        decay = 1,
        release = 3,
        idle = 4,
        sustainState = 99
    };

    // fastInstance: minimum attack 1.6e-4 instead of 4.6e-4.
    explicit AdsrEnvelope (bool fastInstance = true) noexcept;

    // Recomputes the three rates from the times and the time scale.
    void computeRates() noexcept;

    // Sets the time scale for a new host rate, forces idle with level 0 and recomputes the rates.
    void setSampleRate (float rate) noexcept;

    // One tick: gate is the voice's gate or hold, shape the layer's decay roll-off (0..1).
    // Returns the new level.
    float process (bool gate, float shape) noexcept;

    int state = idle;
    float timeScale = 3.5f * 44100.0f;
    float attackTime = 0.0f;
    float decayTime = 1.0f;
    float sustain = 1.0f;
    float releaseTime = 0.0f;
    float level = 0.0f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;
    bool fast = true;
};
