/*
 * Handles the note-level life of one voice. The constructor links the voice to its calibration
 * record and to its row of the shared control arrays. noteOn sets target pitch, velocity and glide
 * according to the portamento mode and starts the envelopes, and release and reset end the gate.
 * Each note start and each gated release echoes a note-on or note-off to the engine's MIDI output
 * buffer when there is one. Envelope times are rebuilt from the mapping, the calibration factors
 * and key-follow. The calibration lookup must come before buildSignalPath, which gives a voice
 * without one a neutral record of its own.
 */
#include "engine/SynthVoice.h"

#include "engine/AdsrEnvelope.h"
#include "engine/DspHelpers.h"
#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/ParamHelperLayer.h"
#include "engine/StateVariableFilter.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoSection.h"

#include <algorithm>
#include <cmath>

namespace
{
// Release tail length: at 44100 Hz the counter starts at 6615 samples.
constexpr float releaseTailSeconds = 0.15f;

// Curves velocity upward: 0.5 becomes 0.75, while 0 and 1 stay as they are.
float curvedVelocity (float v) noexcept { return 1.0f - (1.0f - v) * (1.0f - v); }
} // namespace

SynthVoice::SynthVoice (int index, ParamHelperLayer* m, VcoPitchInstability* d, VoiceControlRows* controlRows)
    : mapping (m), drift (d), voiceIndex (std::clamp (index, 0, 11)),
      ownRows (controlRows == nullptr ? std::make_unique<VoiceControlRows>() : nullptr),
      rows (controlRows != nullptr ? *controlRows : *ownRows),
      row (voiceIndex)
{
    // If the mapping, engine state or set is missing, calibration stays null here and
    // buildSignalPath supplies the voice's own record.
    if (mapping != nullptr && mapping->engineState != nullptr && mapping->engineState->tuningSet != nullptr)
        calibration = &(*mapping->engineState->tuningSet)[VoiceTuningSet::recordIndexFor (mapping->layerName, voiceIndex)];

    for (auto& env : envelopes)
    {
        env.state = AdsrEnvelope::idle;
        env.timeScale = 3.5f * referenceRate;
        env.attackTime = 0.0f;
        env.decayTime = 1.0f;
        env.sustain = 1.0f;
        env.releaseTime = 0.0f;
        env.computeRates();
    }

    const Glide glide;
    glideRateRatio = glide.rateRatio;
    rows.glidePosition[row] = glide.position;
    rows.glideStep[row] = glide.step;
    rows.targetPitch[row] = 60.0f;
    rows.velocity[row] = 0.0f;
    clearNoteValues();
    rows.bendState[row] = rows.cutoffState[row] = rows.levelState[row] = 0.0f;
    // Starts with the plain level base of 4; the render switches it to 800 while MPE is on.
    rows.levelBase[row] = levelSmootherPlain;

    // Must run before setSampleRate, which sets the rate of the objects built here.
    buildSignalPath();
    setSampleRate (referenceRate);
}

SynthVoice::~SynthVoice() = default;

float SynthVoice::notePitch (int noteNumber) const
{
    const auto* state = mapping->engineState;
    // Without engine state the note number itself is used as the pitch.
    const float tablePitch = state != nullptr ? state->getNotePitch (noteNumber) : (float) noteNumber;
    return tablePitch;
}

void SynthVoice::clearNoteValues() noexcept
{
    rows.pressure[row] = rows.masterBend[row] = rows.noteBend[row] = rows.timbre[row] = 0.0f;
}

void SynthVoice::enterAttack()
{
    for (auto& env : envelopes)
        env.state = AdsrEnvelope::attack;
}

void SynthVoice::computeGlideStep (float target)
{
    // In time mode the step grows with the interval, so a glide of any size takes the same time.
    // For example, 12 semitones scales the step by 0.6.
    const float distance = mapping->portamentoTimeMode ? std::fabs (rows.glidePosition[row] - target) * 0.05f : 1.0f;
    // e runs from 0.11 at amount 0 to 0.003 at amount 1. At amount 0 the step is 10000 * (0.11^6 +
    // 1e-8), about 0.0178 semitones per sample at 44100 Hz. Dividing by the rate ratio keeps the
    // glide speed per second the same at any host rate.
    const float e = 0.11f - 0.107f * mapping->portamentoAmount;
    const float e2 = e * e;
    const float e6 = e2 * e2 * e2;
    rows.glideStep[row] = distance * 10000.0f * (e6 + 1.0e-8f) / glideRateRatio;
}

void SynthVoice::noteOn (int newNote, float newVelocity)
{
    newNote = std::clamp (newNote, 0, 127);
    const float v = std::isfinite (newVelocity) ? std::clamp (newVelocity, 0.0f, 1.0f) : 0.0f;
    auto* echo = mapping->engineState != nullptr ? mapping->engineState->midiOutput : nullptr;

    // Retriggering a gated voice echoes the old note's note-off before the new note-on.
    if (gate && echo != nullptr)
        echo->addNoteOff (note);
    if (echo != nullptr)
        echo->addNoteOn (newNote, v);

    const bool wasFree = isFree();
    // A free voice starts its envelopes from 0, and its level smoother jumps to its target on the
    // first sample.
    if (wasFree)
    {
        for (auto& env : envelopes)
            env.level = 0.0f;
        firstSample = true;
        rows.velocity[row] = curvedVelocity (v);
        clearNoteValues();
        rows.bendState[row] = 0.0f;
    }

    rows.targetPitch[row] = notePitch (newNote);
    const float pitch = rows.targetPitch[row] + mapping->masterOctave + mapping->fineTune + mapping->masterTune;

    switch (mapping->portamentoMode)
    {
        // While the voice is gated (legato), the envelopes and velocity are kept and only the
        // pitch glides. An ungated voice that is not held jumps to the new pitch.
        case 1: // AUTO: glide only while the voice is still gated or held
            if (wasFree)
                rows.glidePosition[row] = pitch;
            if (! gate)
            {
                if (! isHeld())
                    rows.glidePosition[row] = pitch;
                enterAttack();
                rows.velocity[row] = curvedVelocity (v);
            }
            computeGlideStep (pitch);
            break;

        // Glides even from a free voice, starting at the last glide position.
        case 2: // always glide, from wherever the voice last was
            if (! gate)
            {
                enterAttack();
                rows.velocity[row] = curvedVelocity (v);
            }
            computeGlideStep (pitch);
            break;

        default: // no glide
            enterAttack();
            rows.glidePosition[row] = pitch;
            rows.velocity[row] = curvedVelocity (v);
            // The cutoff smoother starts at the cutoff setting, so a new note's cutoff does not
            // sweep.
            rows.cutoffState[row] = mapping->filterCutoff;
            clearNoteValues();
            break;
    }

    gate = true;
    // Set before updateEnvelopeParameters so that key-follow uses the new note.
    note = newNote;
    updateEnvelopeParameters();
    if (calibration != nullptr)
        calibration->sounding.store (true, std::memory_order_relaxed);
}

void SynthVoice::release()
{
    // An ungated voice sends no echo and keeps its release counter.
    if (! gate)
        return;

    if (auto* echo = mapping->engineState != nullptr ? mapping->engineState->midiOutput : nullptr)
        echo->addNoteOff (note);
    // needsRender keeps the voice rendering until this counter, counted in host samples, runs out.
    releaseCounter = (int) (releaseTailSeconds * sampleRate);
    gate = false;
    if (calibration != nullptr)
        calibration->sounding.store (false, std::memory_order_relaxed);
}

void SynthVoice::reset()
{
    // release() first, which does nothing on an ungated voice. Then every non-idle envelope goes
    // to release, and idle ones stay idle.
    release();
    for (auto& env : envelopes)
        if (env.state != AdsrEnvelope::idle)
            env.state = AdsrEnvelope::release;
}

void SynthVoice::setSampleRate (float rate)
{
    // A rate that is zero, negative or non-finite leaves every setting as it was.
    if (! std::isfinite (rate) || rate <= 0.0f)
        return;

    sampleRate = rate;
    for (auto& env : envelopes)
        env.setSampleRate (rate);
    glideRateRatio = rate / referenceRate;
    // The smoothers restart from 0 with their coefficients for the rate.
    restartSmoother (bendSmootherBase, rate, rows.bendState[row], rows.bendG[row], rows.bendCoefficient[row]);
    restartSmoother (cutoffSmootherBase, rate, rows.cutoffState[row], rows.cutoffG[row], rows.cutoffCoefficient[row]);
    restartSmoother (rows.levelBase[row], rate, rows.levelState[row], rows.levelG[row], rows.levelCoefficient[row]);

    setSignalPathSampleRate (rate);
    updateEnvelopeParameters();
}

void SynthVoice::updateEnvelopeParameters()
{
    // Key-follow scales times from 1.9 at note 0 to 1.0 at note 127. Note 60 gives about 1.475, so
    // higher notes get shorter times.
    const float noteFactor = 1.9f - 0.9f * (float) note / 127.0f;
    const float k1 = mapping->env1Keyfollow ? noteFactor : 1.0f;
    const float k2 = mapping->env2Keyfollow ? noteFactor : 1.0f;
    const float attackFactor = calibration != nullptr ? calibration->attackFactor.load (std::memory_order_relaxed) : 1.0f;
    const float decayFactor = calibration != nullptr ? calibration->decayFactor.load (std::memory_order_relaxed) : 1.0f;
    const float releaseFactor = calibration != nullptr ? calibration->releaseFactor.load (std::memory_order_relaxed) : 1.0f;

    auto apply = [&] (AdsrEnvelope& env, float a, float d, float s, float r, float k)
    {
        // Calibration scales attack, decay and release but never the sustain level.
        env.attackTime = a * attackFactor * k;
        env.decayTime = d * decayFactor * k;
        env.sustain = s;
        env.releaseTime = r * releaseFactor * k;
        env.computeRates();
    };

    const auto& m = *mapping;
    // The fast and slow envelope of each pair get identical settings.
    apply (envelopes[env1Fast], m.env1Attack, m.env1Decay, m.env1Sustain, m.env1Release, k1);
    apply (envelopes[env1Slow], m.env1Attack, m.env1Decay, m.env1Sustain, m.env1Release, k1);
    apply (envelopes[env2Fast], m.env2Attack, m.env2Decay, m.env2Sustain, m.env2Release, k2);
    apply (envelopes[env2Slow], m.env2Attack, m.env2Decay, m.env2Sustain, m.env2Release, k2);
}
