// The voice's per-sample render and its signal-path state. For now the voice keeps its timing
// (envelopes, release tail, glide, bend) exactly and adds silence; the oscillator sections,
// filters and amplifier are built here.
#include "engine/SynthVoice.h"

#include "engine/AdsrEnvelope.h"
#include "engine/DspHelpers.h"
#include "engine/ParamHelperLayer.h"

void SynthVoice::buildSignalPath() {}

void SynthVoice::setSignalPathSampleRate (float) {}

void SynthVoice::clear() {}

void SynthVoice::renderSample (float& left, float& right)
{
    juce::ignoreUnused (left, right);
    const bool gateInput = gate || isHeld();
    for (auto& env : envelopes)
        env->process (gateInput, mapping->envTone);
    if (releaseCounter > 0)
        --releaseCounter;
    if ((sampleCounter & 31) == 0)
        updateEnvelopeParameters();
    sampleCounter = (sampleCounter + 1) & 31;

    const float pitch = targetPitch + mapping->masterOctave + mapping->fineTune + mapping->masterTune;
    if (mapping->portamentoMode <= 0)
        glide.position = pitch;
    else if (glide.position < pitch)
        glide.position = std::min (pitch, glide.position + glide.step);
    else if (glide.position > pitch)
        glide.position = std::max (pitch, glide.position - glide.step);

    bendSmoother->tick (noteBend);
    firstSample = false;
}
