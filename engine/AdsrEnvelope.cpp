#include "engine/AdsrEnvelope.h"

AdsrEnvelope::AdsrEnvelope (bool fastInstance) noexcept : fast (fastInstance)
{
    computeRates();
}

void AdsrEnvelope::computeRates() noexcept
{
    const float minimumAttack = fast ? 1.6e-4f : 4.6e-4f;
    attackRate = (attackTime + minimumAttack) * timeScale * 4.0f;
    decayRate = (decayTime + 2.0e-5f) * timeScale * 2.0f;
    releaseRate = (releaseTime + 1.0e-4f) * timeScale * 4.0f;
}

void AdsrEnvelope::setSampleRate (float rate) noexcept
{
    timeScale = 3.5f * rate;
    state = idle;
    level = 0.0f;
    computeRates();
}

float AdsrEnvelope::process (bool gate, float shape) noexcept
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
