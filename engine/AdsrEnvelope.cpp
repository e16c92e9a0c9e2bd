/*
 * Sets up the envelope's rates at construction and resets it to idle whenever the host rate
 * changes.
 */
#include "engine/AdsrEnvelope.h"

AdsrEnvelope::AdsrEnvelope (bool fastInstance) noexcept : fast (fastInstance)
{
    computeRates();
}

void AdsrEnvelope::setSampleRate (float rate) noexcept
{
    timeScale = 3.5f * rate;
    state = idle;
    level = 0.0f;
    computeRates();
}
