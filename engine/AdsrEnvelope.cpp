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
