// The voice's signal path: eight oscillator sections at twice the host rate, the tone shelf, the
// ladder low-pass at four times the host rate with its decimator, the high-pass, the amplifier
// and the calibration pan. Everything here runs on the audio thread once per host sample and
// allocates nothing; the objects are built once with the voice.
#include "engine/SynthVoice.h"

#include "engine/AdsrEnvelope.h"
#include "engine/DspHelpers.h"
#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/ParamHelperLayer.h"
#include "engine/StateVariableFilter.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoSection.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float toneShelfCutoff = 2500.0f;
constexpr float toneActiveThreshold = 1.0e-5f;

// Pitch offsets of the unison sections in detune steps: odd multiples, positive for even j.
constexpr float unisonSteps[SynthVoice::numUnisonSections - 1] = { 1.0f, -1.0f, 3.0f, -3.0f, 5.0f, -5.0f };
} // namespace

void SynthVoice::buildSignalPath()
{
    if (calibration == nullptr)
    {
        ownCalibration = std::make_unique<VoiceTuning>();
        calibration = ownCalibration.get();
    }

    ladder = std::make_unique<LadderFilter>();
    decimator = std::make_unique<HalfBandDecimator>();

    mainSection = std::make_unique<VcoSection> (mapping, drift);
    for (auto& section : unisonSections)
        section = std::make_unique<VcoSection> (mapping, drift);

    // The tone shelf: a four-octave high shelf whose gain follows "VCO Tone". It is set up from a
    // low-pass configuration; its gain is 0 until the render first gives it one, and it never
    // runs before that.
    toneFilter = std::make_unique<StateVariableFilter>();
    toneFilter->sampleRate = referenceRate;
    toneFilter->cutoff = 1000.0f;
    toneFilter->amount = 0.0f;
    toneFilter->bandwidth = 12.0f;
    toneFilter->type = 1;
    toneFilter->updateCoefficients();
    toneFilter->bandwidth = 4.0f;
    toneFilter->updateCoefficients();
    toneFilter->type = 8;
    toneFilter->updateCoefficients();
    // 2.5 kHz, limited to half the rate (and its coefficients computed) by each rate change.
    toneFilter->cutoff = toneShelfCutoff;

    highPass = std::make_unique<OnePoleFilter>();
    highPass->setSampleRate (referenceRate);
    highPass->setCutoff (8.0f);

    toneCache = 0.0f;
    sectionOutput[0] = sectionOutput[1] = 0.0f;
}

void SynthVoice::setSignalPathSampleRate (float rate)
{
    mainSection->setSampleRate (rate);
    highPass->setSampleRate (rate);
    ladder->setSampleRate (rate);

    toneFilter->sampleRate = rate;
    toneFilter->cutoff = std::min (std::max (toneFilter->cutoff, 0.0f), rate * 0.5f);
    toneFilter->updateCoefficients();

    for (auto& section : unisonSections)
        section->setSampleRate (rate);
}

void SynthVoice::clear()
{
    ladder->clear();
    decimator->clear();
    highPass->reset();
    mainSection->clearSignalState();
}

// Flattened: the phases and the layer's values are formed in one body, so the one-voice path does
// not pay for handing the shared values over in memory.
__attribute__ ((flatten)) void SynthVoice::renderSample (float& left, float& right)
{
    LayerSample layer;
    readLayerSample (*mapping, layer);
    SampleControls controls;
    beginSample (layer, controls);
    float out0[numSections], out1[numSections];
    renderSections (layer, controls, out0, out1);
    float filterInput[4];
    shapeSections (layer, controls, mixSections (layer, controls, out0, out1), filterInput);
    float highLeft, highRight;
    filterSample (controls, filterInput, highLeft, highRight);
    addOutput (controls, highLeft, highRight, left, right);
}

void SynthVoice::readLayerSample (const ParamHelperLayer& m, LayerSample& s) noexcept
{
    const auto& engine = *m.engineState;
    s.shape = m.envTone;
    s.masterOctave = m.masterOctave;
    s.fineTune = m.fineTune;
    s.masterTune = m.masterTune;
    s.portamentoMode = m.portamentoMode;

    s.lfoMod = m.lfoValue * m.vcoModLfoAmount + m.lfoRawValue * m.lfoVcoModWheel * engine.modWheel;
    s.vcoModEnvAmount = m.vcoModEnvAmount;
    s.vcoModDestination = m.vcoModDestination;
    s.crossAmount = m.vco1CrossAmount;
    s.crossWithLfo = s.vcoModDestination == 3 ? s.crossAmount + s.lfoMod / 24.0f : 0.0f;

    s.pwmDepth = m.pwmAmount * 0.48f;
    s.pwmSource = m.pwmSource;
    s.pwmInvert = m.pwmSourceInvert;
    s.pwmLfo = (m.lfoRawValue + 1.0f) * 0.5f;

    const float wheel = engine.pitchWheelSmoother->state;
    s.vco1Wheel = wheel * m.vco1PitchWheel;
    s.vco2Wheel = wheel * m.vco2PitchWheel;

    s.unison = m.unisonMode;
    s.unisonCount = 0;
    if (s.unison)
    {
        s.unisonCount = std::clamp (m.unisonVoices, 0, numUnisonSections - 1);
        const float detune = m.unisonDetune;
        for (int j = 0; j < s.unisonCount; ++j)
            s.unisonOffset[j] = unisonSteps[j] * detune;
        const float spread = m.unisonSpread;
        s.mainGain = 1.0f - spread * spread;
        s.nearGain = 1.0f - spread;
        s.farGain = 1.0f + spread * 0.5f;
    }
    s.drive = s.unison ? m.filterDrive * 0.5f : m.filterDrive;
    s.tone = m.vcoTone;
    s.toneOn = s.tone > toneActiveThreshold;

    s.filterCutoff = m.filterCutoff;
    s.pitchWheel = engine.pitchWheel;
    s.vcfPitchWheel = m.vcfPitchWheel;
    s.mpeCutoffAmount = m.mpeCutoffAmount;
    s.lfoCutoff = m.lfoValue * m.filterLfoAmount;
    s.wheelCutoff = m.lfoRawValue * m.lfoVcfModWheel * engine.modWheel;
    s.filterKeyfollow = m.filterKeyfollow;
    s.filterEnvIsEnv1 = m.filterEnvSource != 0;
    s.filterEnvAmount = m.filterEnvAmount;
    s.filterVelocity = m.filterVelocity;

    s.mpe = engine.mpeOn;
    s.levelConstant = s.mpe ? levelSmootherMpe : levelSmootherPlain;
    s.vcaVelocity = m.vcaVelocity;
    s.velocityFloor = 1.0f - s.vcaVelocity;
    s.mpeVolumeAmount = m.mpeVolumeAmount;
    s.pressureFloor = 1.0f - s.mpeVolumeAmount;
    s.vcaAmount = m.vcaAmount;
    s.lfoGain = 1.0f - 0.5f * m.vcaLfoAmount * (m.lfoValue + 1.0f);
}

void SynthVoice::beginSample (const LayerSample& s, SampleControls& c)
{
    finishControls (s, tickEnvelopes (s), c);
}

SynthVoice::EnvelopeLevels SynthVoice::tickEnvelopes (const LayerSample& s)
{
    // 1. Envelopes; the fast ENV-1 only decides, with the fast ENV-2, whether the voice is free.
    const bool gateInput = gate || isHeld();
    const auto sustaining = [this] (int which) { return envelopes[(size_t) which].state == AdsrEnvelope::sustainState; };
    const bool env1FastSustains = sustaining (env1Fast), env2FastSustains = sustaining (env2Fast);
    const bool env1SlowSustains = sustaining (env1Slow), env2SlowSustains = sustaining (env2Slow);
    EnvelopeLevels levels;
    // Bitwise on purpose: the five flags are cheap to read and combined without a branch each.
    if (gateInput & env1FastSustains & env2FastSustains & env1SlowSustains & env2SlowSustains)
    {
        // A held note: each envelope's tick sets its level to its sustain, as process() would.
        for (auto& env : envelopes)
            env.level = env.sustain;
        levels.env2Fast = envelopes[env2Fast].level;
        levels.env1Slow = envelopes[env1Slow].level;
        levels.env2Slow = envelopes[env2Slow].level;
    }
    else
    {
        envelopes[env1Fast].process (gateInput, s.shape);
        levels.env2Fast = envelopes[env2Fast].process (gateInput, s.shape);
        levels.env1Slow = envelopes[env1Slow].process (gateInput, s.shape);
        levels.env2Slow = envelopes[env2Slow].process (gateInput, s.shape);
    }
    if (releaseCounter > 0)
        --releaseCounter;
    if ((sampleCounter & 31) == 0)
        updateEnvelopeParameters();
    sampleCounter = (sampleCounter + 1) & 31;
    return levels;
}

// Flattened like renderSample: the envelope step is inlined, its levels stay in registers.
__attribute__ ((flatten)) void SynthVoice::prepareControlRow (const LayerSample& s)
{
    const auto levels = tickEnvelopes (s);
    // The calibration values are read first: stores between the atomic loads would make the
    // compiler fetch the row's address again for each.
    const float vco1Detune = calibration->vco1Detune.load (std::memory_order_relaxed);
    const float vco2Detune = calibration->vco2Detune.load (std::memory_order_relaxed);
    const float cutoffOffset = calibration->cutoffOffset.load (std::memory_order_relaxed);
    auto& r = rows;
    const int i = row;
    r.env2Fast[i] = levels.env2Fast;
    r.env1Slow[i] = levels.env1Slow;
    r.env2Slow[i] = levels.env2Slow;
    r.vco1Detune[i] = vco1Detune;
    r.vco2Detune[i] = vco2Detune;
    r.cutoffOffset[i] = cutoffOffset;
    r.firstSample[i] = firstSample ? 1.0f : 0.0f;
    firstSample = false;
    if (r.levelBase[i] != s.levelConstant)
        setLevelSmootherBase (s.levelConstant);
}

void SynthVoice::restartSmoother (float base, float rate, float& state, float& g, float& coefficient) noexcept
{
    ParamSmoother smoother (base);
    smoother.setSampleRate (rate);
    state = smoother.state;
    g = smoother.g;
    coefficient = smoother.coefficient;
}

void SynthVoice::setLevelSmootherBase (float base) noexcept
{
    rows.levelBase[row] = base;
    restartSmoother (base, sampleRate, rows.levelState[row], rows.levelG[row], rows.levelCoefficient[row]);
}

// VoiceControlKernel.h does the same on the voices of a layer at once: a change here goes there
// too.
void SynthVoice::finishControls (const LayerSample& s, const EnvelopeLevels& levels, SampleControls& c)
{
    const float env2FastLevel = levels.env2Fast;
    const float env1SlowLevel = levels.env1Slow;
    const float env2SlowLevel = levels.env2Slow;
    const float noteBend = rows.noteBend[row];
    const float velocity = rows.velocity[row];

    // 2. Glide toward the current target.
    float position = rows.glidePosition[row];
    const float target = rows.targetPitch[row] + s.masterOctave + s.fineTune + s.masterTune;
    if (s.portamentoMode <= 0)
        position = target;
    else if (position < target)
        position = std::min (target, position + rows.glideStep[row]);
    else if (position > target)
        position = std::max (target, position - rows.glideStep[row]);

    rows.glidePosition[row] = position;

    // 3. Per-note bend.
    const float pitch = position + ParamSmoother::advance (rows.bendState[row], rows.bendG[row],
                                                           rows.bendCoefficient[row], noteBend);

    // 4. VCO modulator.
    const float envMod = s.vcoModEnvAmount * env1SlowLevel;
    float vco1Offset = 0.0f, vco2Offset = 0.0f;
    float crossMod = s.crossAmount;
    switch (s.vcoModDestination)
    {
        case 0: vco2Offset = s.lfoMod + envMod; break;
        case 1: vco1Offset = vco2Offset = s.lfoMod + envMod; break;
        case 2: vco1Offset = s.lfoMod + envMod; break;
        case 3: crossMod = std::max (0.0f, s.crossWithLfo + envMod / 24.0f); break;
        default: break;
    }

    // 5. Pulse width.
    float width = VcoSection::fixedPulseWidth;
    if (s.pwmSource == 2)
    {
        width += s.pwmDepth;
    }
    else if (s.pwmSource == 0 || s.pwmSource == 1 || s.pwmSource == 3)
    {
        const float source = s.pwmSource == 0 ? env1SlowLevel
                           : s.pwmSource == 1 ? env2SlowLevel
                                              : s.pwmLfo;
        width += s.pwmDepth * (s.pwmInvert ? 1.0f - source : source);
    }
    width = std::min (1.0f, std::max (0.0f, width));

    // 6. Pitch wheel and calibration detune.
    vco1Offset += s.vco1Wheel + calibration->vco1Detune.load (std::memory_order_relaxed);
    vco2Offset += s.vco2Wheel + calibration->vco2Detune.load (std::memory_order_relaxed);

    c.vco1Offset = vco1Offset;
    c.vco2Offset = vco2Offset;
    c.crossMod = crossMod;
    c.pulseWidth = width;

    // The main section's pitch; in "UNISON" mode the detuned sections sound beside it.
    c.pitch = pitch;
    c.sections = 1 + s.unisonCount;

    // The filter's control: cutoff with its modulations.
    c.drive = s.drive;
    const float cutoffTarget = s.filterCutoff + (rows.masterBend[row] + noteBend + s.pitchWheel) * s.vcfPitchWheel
                             + rows.timbre[row] * s.mpeCutoffAmount;
    const float filterEnv = s.filterEnvIsEnv1 ? env1SlowLevel : env2SlowLevel;
    c.cutoffControl = ParamSmoother::advance (rows.cutoffState[row], rows.cutoffG[row], rows.cutoffCoefficient[row],
                                              cutoffTarget)
                    + s.lfoCutoff
                    + s.wheelCutoff
                    + calibration->cutoffOffset.load (std::memory_order_relaxed)
                    + (position - 60.0f) * s.filterKeyfollow * 1.2f / 123.0f
                    + (s.filterEnvAmount + velocity * s.filterVelocity) * filterEnv;

    // The amplifier: velocity, MPE pressure, LFO and the level smoother.
    if (rows.levelBase[row] != s.levelConstant)
        setLevelSmootherBase (s.levelConstant);

    float levelTarget = s.velocityFloor + s.vcaVelocity * velocity;
    if (s.mpe)
        levelTarget = levelTarget * s.pressureFloor + rows.pressure[row] * s.mpeVolumeAmount;
    levelTarget *= s.vcaAmount;

    if (firstSample)
    {
        firstSample = false;
        rows.levelState[row] = levelTarget;
    }

    const float level = ParamSmoother::advance (rows.levelState[row], rows.levelG[row], rows.levelCoefficient[row],
                                                levelTarget * s.lfoGain);
    c.gain = env2FastLevel * level;
}

void SynthVoice::renderSections (const LayerSample& s, const SampleControls& c, float (&out0)[numSections],
                                 float (&out1)[numSections]) noexcept
{
    for (int k = 0; k < c.sections; ++k)
    {
        auto& section = k == 0 ? *mainSection : *unisonSections[(size_t) (k - 1)];
        const float sectionPitch = k == 0 ? c.pitch : c.pitch + s.unisonOffset[k - 1];
        sectionOutput[0] = sectionOutput[1] = 0.0f;
        section.process (sectionOutput, sectionPitch, c.vco1Offset, c.vco2Offset, c.crossMod, c.pulseWidth);
        out0[k] = sectionOutput[0];
        out1[k] = sectionOutput[1];
    }
}

SynthVoice::SectionMix SynthVoice::mixSections (const LayerSample& s, const SampleControls& c,
                                                const float (&out0)[numSections],
                                                const float (&out1)[numSections]) noexcept
{
    // 7. Section mix: the main section in the middle, the unison ones alternately to each side.
    // VoiceBatchRenderer::mixSectionRows does the same on the voices of a layer at once.
    SectionMix mix { out0[0], out0[0], out1[0], out1[0] };
    if (s.unison)
    {
        mix.left0 *= s.mainGain; mix.right0 *= s.mainGain;
        mix.left1 *= s.mainGain; mix.right1 *= s.mainGain;
        for (int j = 0; j + 1 < c.sections; ++j)
        {
            const float s0 = out0[j + 1], s1 = out1[j + 1];
            const bool even = (j & 1) == 0;
            const float gainLeft = even ? s.nearGain : s.farGain;
            const float gainRight = even ? s.farGain : s.nearGain;
            mix.left0 += s0 * gainLeft;  mix.right0 += s0 * gainRight;
            mix.left1 += s1 * gainLeft;  mix.right1 += s1 * gainRight;
        }
    }
    return mix;
}

void SynthVoice::shapeSections (const LayerSample& s, const SampleControls& c, SectionMix mix,
                                float (&filterInput)[4]) noexcept
{
    float left0 = mix.left0, right0 = mix.right0, left1 = mix.left1, right1 = mix.right1;

    // 8. Tone shelf, re-tuned when "VCO Tone" has moved; bypassed (state frozen) at zero.
    const float tone = s.tone;
    if (s.toneOn)
    {
        if (tone != toneCache)
        {
            toneCache = tone;
            toneFilter->amount = std::min (100.0f, std::max (0.0f, 1.0f + 12.0f * tone));
            toneFilter->updateCoefficients();
        }
        left0 = toneFilter->processLane (0, left0);
        right0 = toneFilter->processLane (1, right0);
        left1 = toneFilter->processLane (0, left1);
        right1 = toneFilter->processLane (1, right1);
    }

    // The ladder's input gain.
    filterInput[0] = left0 * c.drive;
    filterInput[1] = left1 * c.drive;
    filterInput[2] = right0 * c.drive;
    filterInput[3] = right1 * c.drive;
}

void SynthVoice::filterSample (const SampleControls& c, const float (&in)[4], float& highLeft, float& highRight) noexcept
{
    const auto& m = *mapping;

    // 9. Ladder low-pass at four times the rate (the twice-rate samples zero-stuffed), decimated
    // back to the host rate.
    const float resonance = m.filterResonance * m.resonanceScale;
    float filtered[2];
    ladder->process (*decimator, in[0], in[1], in[2], in[3], c.cutoffControl, resonance, m.filterSlope,
                     filtered[0], filtered[1]);

    // 10. Drive compensation.
    filtered[0] *= m.filterDriveCompensation;
    filtered[1] *= m.filterDriveCompensation;

    // 11. High-pass.
    if (highPass->cutoff != m.hpCutoffHz)
        highPass->setCutoff (m.hpCutoffHz);
    highLeft = filtered[0] - highPass->processLane (0, filtered[0]);
    highRight = filtered[1] - highPass->processLane (1, filtered[1]);
}

void SynthVoice::addOutput (const SampleControls& c, float highLeft, float highRight, float& left, float& right) const noexcept
{
    // 12. Amplifier and calibration pan.
    left += highLeft * c.gain * calibration->panLeft.load (std::memory_order_relaxed);
    right += highRight * c.gain * calibration->panRight.load (std::memory_order_relaxed);
}
