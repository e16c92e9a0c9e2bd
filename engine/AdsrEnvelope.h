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

// Defined here, like process(), so the voices' control phase inlines them.
inline void AdsrEnvelope::computeRates() noexcept
{
    const float minimumAttack = fast ? 1.6e-4f : 4.6e-4f;
    attackRate = (attackTime + minimumAttack) * timeScale * 4.0f;
    decayRate = (decayTime + 2.0e-5f) * timeScale * 2.0f;
    releaseRate = (releaseTime + 1.0e-4f) * timeScale * 4.0f;
}

// Defined here so the voices' four ticks per sample are inlined into their control phase.
inline float AdsrEnvelope::process (bool gate, float shape) noexcept
{
    if (state != idle && ! gate)
        state = release;

    switch (state)
    {
        case attack:
        {
            const float c = (float) (0.2 * (double) attackRate);
            level = (float) (((double) (level * c) + 1.1) / ((double) c + 1.0));
            if (level >= 1.0f)
                state = decay;
            break;
        }
        case decay:
        {
            const float d = decayRate;
            const float s = sustain;
            const double delta = (double) (level - s);
            float c = 1.75f * d;
            if (delta < (double) (-0.1f * s) + 0.1)
                c += 2.95f * d * shape;
            else if (delta < (double) (-0.2f * s) + 0.2)
                c += 2.25f * d * shape;
            else if (delta < (double) (-0.3f * s) + 0.3)
                c += 1.95f * d * shape;
            level = (level * c + s - 0.005f) / (c + 1.0f);
            if (level <= s + 1.0e-4f)
            {
                level = s;
                state = sustainState;
            }
            break;
        }
        case sustainState:
            level = sustain;
            break;
        case release:
        {
            const float r = releaseRate;
            float c, b;
            if (level < 0.15f)
            {
                c = (float) (0.35 * (double) r);
                b = -0.01f;
            }
            else
            {
                c = 0.5f * r;
                b = 0.0f;
            }
            level = (level * c + b) / (c + 1.0f);
            if (level <= 1.0e-4f)
            {
                state = idle;
                level = 0.0f;
            }
            break;
        }
        default:
            break;
    }
    return level;
}
