/*
 * Produces the two oscillators' output at twice the host rate, each process() call running two
 * doubled-rate steps. Within a step VCO2 runs first, then VCO1's increment is worked out (with
 * cross-modulation from VCO2), then VCO1 runs. Each sync mode reads the master oscillator's phase,
 * last increment and wrapped flag. VCO2 therefore sees VCO1 as left by the previous step, while
 * VCO1 sees VCO2 from the same step. The composite SINE and TRI waves come from several
 * oscillators held at fixed phase offsets from the main one, which are realigned whenever the main
 * one wraps.
 */
#include "engine/VcoSection.h"

#include "engine/OrvRandom.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSectionFormulas.h"

namespace
{
// All eight oscillators share the engine's one table set, so layer and its engineState must be
// valid at construction.
const BlepTables* tablesOf (ParamHelperLayer* layer) { return layer->engineState->blepTables; }

// Start phase drawn from the engine's random source: 0..0.5.
float randomStartPhase() { return (float) OrvRandom::next() / 65534.0f; }
} // namespace

VcoSection::VcoSection (ParamHelperLayer* layer, VcoPitchInstability* drift)
    : vco1Main (tablesOf (layer)), vco1SinePartner (tablesOf (layer)), vco1SawPartner (tablesOf (layer)),
      vco2Main (tablesOf (layer)), vco2SecondHarmonic (tablesOf (layer)), vco2ThirdHarmonic (tablesOf (layer)),
      vco2TrianglePartner (tablesOf (layer)), vco2SawPartner (tablesOf (layer)),
      layerParams (layer), driftSource (drift)
{
    // Set before setSampleRate, which ends by calling setOversampling with this value.
    oversampling = 2;
    setSampleRate (44100.0f);

    vco1Main.setPhase (randomStartPhase());
    vco2Main.setPhase (randomStartPhase());

    sineSecondHarmonic = 0.045f;
    // Gives a third-harmonic level of 0.048 to 0.060 per instance; for example u = 0.5 gives
    // 0.054.
    const float u = (float) OrvRandom::next() / (float) OrvRandom::maxValue;
    sineThirdHarmonic = (float) (0.048 + 0.012 * (double) u);

    vco1Main.startOffset = 0.0f;
    vco2Main.startOffset = 0.0f;

    // Partners are placed only after the mains get their random phases, so the offsets are
    // relative to those phases.
    vco1SinePartner.setPhase (vco1Main.phase + 0.25f);
    vco1SawPartner.setPhase (vco1Main.phase + 0.725f);
    vco2TrianglePartner.setPhase (vco2Main.phase + 0.25f);
    vco2SawPartner.setPhase (vco2Main.phase + 0.725f);
}

VcoSection::~VcoSection() = default;

void VcoSection::setSampleRate (float rate)
{
    // The negated test also sends NaN to 44100.
    if (! (rate > 0.0f))
        rate = 44100.0f;
    sampleRate = rate;
    noise.setSampleRate (rate);
    for (auto* o : { &vco1Main, &vco1SinePartner, &vco1SawPartner, &vco2Main, &vco2SecondHarmonic,
                     &vco2ThirdHarmonic, &vco2TrianglePartner, &vco2SawPartner })
        o->setSampleRate (rate);
    for (auto* f : { &crossModSmoother, &vco1DcBlocker, &vco2DcBlocker })
        f->setSampleRate (rate);
    // Recomputes the filter cut-offs and inverseOversampledRate from the new sampleRate, so it
    // must come after the assignment above.
    setOversampling (oversampling);
}

void VcoSection::setOversampling (int factor)
{
    oversampling = factor > 0 ? factor : 1;
    // The filters run at the host rate's coefficients: fc / factor there is fc at the doubled rate.
    const float smootherCutoff = 900.0f / (float) oversampling;
    // With factor 2 the DC blockers get 1 Hz and the smoother 450 Hz at the host-rate
    // coefficients.
    const float blockerCutoff = 2.0f / (float) oversampling;
    // Comparing first avoids recomputing coefficients when the factor has not changed.
    if (crossModSmoother.cutoff != smootherCutoff)
        crossModSmoother.setCutoff (smootherCutoff);
    if (vco1DcBlocker.cutoff != blockerCutoff)
        vco1DcBlocker.setCutoff (blockerCutoff);
    if (vco2DcBlocker.cutoff != blockerCutoff)
        vco2DcBlocker.setCutoff (blockerCutoff);
    // For example, 44100 Hz and factor 2 give 1 / 88200.
    inverseOversampledRate = 1.0f / sampleRate / (float) oversampling;
    earlyReadOffset = 6;
}

void VcoSection::clearSignalState() noexcept
{
    for (auto* o : { &vco1Main, &vco1SinePartner, &vco1SawPartner, &vco2Main, &vco2TrianglePartner, &vco2SawPartner })
        o->clearCorrections();
    crossModSmoother.state = 0.0f;
    noise.reseed();
}

float VcoSection::pitchToIncrement (float pitch) const noexcept
{
    // The result is in cycles per doubled-rate sample, since inverseOversampledRate already
    // includes the factor.
    return vcoformulas::pitchToIncrement (pitch, inverseOversampledRate);
}

float VcoSection::sineMixture (float main, float second, float third, float triangle, float saw) const noexcept
{
    const vcoformulas::SineLevels<float> levels { sineSecondHarmonic, sineThirdHarmonic, sineFundamentalLevel,
                                                  sineTriangleLevel, sineSawLevel };
    return vcoformulas::sineMixture (levels, main, second, third, triangle, saw);
}

float VcoSection::vco2Output (int wave, int sync, bool lowFrequency, float j2, float pulseWidth) noexcept
{
    // vco1Main has not yet run in this step, so its wrapped flag, phase and increment are those
    // from the previous step.
    const bool synced = sync == 2 && vco1Main.wrapped;
    const float mp = vco1Main.phase, mi = vco1Main.lastIncrement;

    switch (wave)
    {
        case vco2Sine:
        {
            float main, second, third, triangle, saw;
            if (synced)
            {
                // The offsets are reassigned on every synced step. Main uses 0.25, triangle 0.5,
                // third harmonic 0.75, and the saw and second harmonic use 0.
                vco2Main.startOffset = 0.25f;
                vco2TrianglePartner.startOffset = 0.5f;
                vco2SawPartner.startOffset = 0.0f;
                vco2SecondHarmonic.startOffset = 0.0f;
                vco2ThirdHarmonic.startOffset = 0.75f;
                third = vco2ThirdHarmonic.processSineSync (3.0f * j2, mp, mi);
                second = vco2SecondHarmonic.processSineSync (2.0f * j2, mp, mi);
                saw = vco2SawPartner.processSawSync (j2, mp, mi);
                triangle = vco2TrianglePartner.processTriangleSync (j2, mp, mi);
                main = vco2Main.processSineSync (j2, mp, mi);
            }
            else
            {
                main = vco2Main.processSine (j2);
                // Realignment happens only with sync off. In mode 1 VCO2 is the master and its
                // partners run on freely.
                if (vco2Main.wrapped && sync == 0)
                {
                    const float p = vco2Main.phase;
                    // Triangle partner goes to +0.25 turn, saw and second harmonic to +0.75, and
                    // third harmonic to the main phase.
                    vco2TrianglePartner.setPhaseOnly (p + 0.25f);
                    vco2SawPartner.setPhaseOnly (p + 0.75f);
                    vco2SecondHarmonic.setPhaseOnly (p + 0.75f);
                    vco2ThirdHarmonic.setPhaseOnly (p);
                }
                third = vco2ThirdHarmonic.processSine (3.0f * j2);
                second = vco2SecondHarmonic.processSine (2.0f * j2);
                saw = vco2SawPartner.processSaw (j2);
                triangle = vco2TrianglePartner.processTriangle (j2);
            }
            return sineMixture (main, second, third, triangle, saw);
        }
        case vco2SawWave:
            if (synced)
            {
                vco2Main.startOffset = 0.0f;
                return vco2Main.processSawSync (j2, mp, mi);
            }
            return vco2Main.processSaw (j2);
        case vco2Rect:
            if (synced)
            {
                vco2Main.startOffset = 0.0f;
                return vco2Main.processPulseSync (j2, pulseWidth, mp, mi);
            }
            return vco2Main.processPulse (j2, pulseWidth);
        case vco2Noise:
        {
            // vco2Main does not run: it cannot be a sync master in this sample.
            vco2Main.wrapped = false;
            return noiseSample (noise, lowFrequency);
        }
        default:
            // Clearing wrapped keeps VCO1 in mode 1 from syncing to a stale wrap.
            vco2Main.wrapped = false;
            return 0.0f;
    }
}

float VcoSection::noiseSample (NoiseGenerator& source, bool lowFrequency) noexcept
{
    const float n = source.nextBipolar();
    if (lowFrequency)
    {
        // A one-pole low-pass with pole 0.994. Its DC gain is 0.07 / 0.006, about 11.7, and
        // lowState carries over between calls.
        source.lowState = source.lowState * 0.994f + 0.07f * n;
        return source.lowState;
    }
    return 0.55f * n;
}

float VcoSection::vco2EarlyValue (int wave) const noexcept
{
    const int k = earlyReadOffset;
    // Each oscillator's line and ring values at offset earlyReadOffset are summed to approximate
    // its output without advancing it.
    const auto early = [k] (const BlepOscillator& o) { return o.getLineValue (k) + o.getRingValue (k); };
    switch (wave)
    {
        case vco2Sine:
            // The components are rescaled before going through the same sine mixture that the live
            // output uses.
            return sineMixture (early (vco2Main) * 0.5f, early (vco2SecondHarmonic) * 0.5f, early (vco2ThirdHarmonic) * 0.5f,
                                early (vco2TrianglePartner) * 2.0f - 0.5f, early (vco2SawPartner));
        case vco2SawWave:
            return early (vco2Main);
        case vco2Rect:
            return vco2Main.getRingValue (k) - vco2Main.getLineValue (k);
        default:
            return 0.0f;
    }
}

float VcoSection::vco1Output (int wave, int sync, float incV1, float pulseWidth) noexcept
{
    // vco2Main has already run in this step, so a sync here follows VCO2's wrap in the same step.
    const bool synced = sync == 1 && vco2Main.wrapped;
    const float mp = vco2Main.phase, mi = vco2Main.lastIncrement;

    switch (wave)
    {
        case vco1Triangle:
        {
            // The weights total 0.94 and are summed in double.
            double sum;
            if (synced)
            {
                vco1Main.startOffset = 0.0f;
                vco1SinePartner.startOffset = 0.75f;
                // While synced, the saw partner is put back to 0.505 turn on every step before it
                // runs.
                vco1SawPartner.setPhaseOnly (0.505f);
                sum = 0.82 * (double) vco1Main.processTriangleSync (incV1, mp, mi)
                      + 0.05 * (double) vco1SinePartner.processSineSync (incV1, mp, mi)
                      + 0.07 * (double) vco1SawPartner.processSawSync (incV1, mp, mi);
            }
            else
            {
                const float t = vco1Main.processTriangle (incV1);
                // After a wrap the sine partner is moved to +0.75 turn and the saw partner to
                // +0.505 turn of the main phase.
                if (vco1Main.wrapped)
                {
                    const float p = vco1Main.phase;
                    vco1SinePartner.setPhaseOnly (p + 0.75f);
                    vco1SawPartner.setPhaseOnly (p + 0.505f);
                }
                sum = 0.82 * (double) t + 0.05 * (double) vco1SinePartner.processSine (incV1)
                      + 0.07 * (double) vco1SawPartner.processSaw (incV1);
            }
            return (float) sum;
        }
        case vco1Saw:
        {
            float v;
            if (synced)
            {
                vco1Main.startOffset = 0.0f;
                v = vco1Main.processSawSync (incV1, mp, mi);
            }
            else
                v = vco1Main.processSaw (incV1);
            // Subtracting the DC blocker's low-passed output leaves a high-passed saw.
            return v - vco1DcBlocker.process (v);
        }
        case vco1Rect:
        case vco1Pulse:
        {
            const float width = wave == vco1Rect ? pulseWidth : fixedPulseWidth;
            if (synced)
            {
                vco1Main.startOffset = 0.0f;
                return vco1Main.processPulseSync (incV1, width, mp, mi);
            }
            return vco1Main.processPulse (incV1, width);
        }
        default:
            // vco1Main does not run: it cannot be a sync master in this sample.
            vco1Main.wrapped = false;
            return 0.0f;
    }
}

void VcoSection::process (float (&out)[2], float notePitch, float vco1Offset, float vco2Offset, float crossModAmount,
                          float pulseWidth) noexcept
{
    // The settings are read once per call, so both steps use the same values.
    const auto& p = *layerParams;
    const int wave1 = p.vco1Wave, wave2 = p.vco2Wave, sync = p.vco2Sync;
    const bool lowFrequency = p.vco2LowFrequency;
    const float level1 = p.vco1Level, level2 = p.vco2Level;
    const float drift1 = driftSource != nullptr ? driftSource->vco1Drift : 0.0f;
    const float drift2 = driftSource != nullptr ? driftSource->vco2Drift : 0.0f;

    const float basePitch1 = p.vco1Range + notePitch + vco1Offset;
    const float inc1 = pitchToIncrement (basePitch1 + drift1);

    const float f2 = vcoformulas::vco2Frequency (lowFrequency, notePitch, vco2Offset, p.vco2Range, p.vco2RangeValue,
                                                 p.vco2FineTune, drift2);
    // vco2Frequency returns Hz, so the result is scaled straight to an increment rather than going
    // through pitchToIncrement.
    const float inc2 = f2 * inverseOversampledRate;

    // Results are added into out, so the caller must clear or pre-fill both slots.
    for (int k = 0; k < 2; ++k)
    {
        const float j2 = clampFinite (inc2, minIncrement, maxIncrement);
        float u = vco2Output (wave2, sync, lowFrequency, j2, pulseWidth);

        float incV1 = inc1;
        // Below this threshold VCO1 keeps inc1, which includes its drift.
        if (crossModAmount > 0.0001f)
        {
            // m is either an early read of VCO2 or this step's actual output u, depending on sync
            // and wave.
            const float m = vcoformulas::crossModReadsEarlyValue (sync, wave2) ? vco2EarlyValue (wave2) : u;
            float pitch = basePitch1;
            switch (wave2)
            {
                case vco2Sine:
                    // At amount 0.5 and m = 0.2, this raises VCO1 by 4.8 semitones.
                    pitch = basePitch1 + 48.0f * crossModAmount * m;
                    break;
                case vco2SawWave:
                case vco2Rect:
                {
                    // For SAW at amount 1, a is 0.891, so with y = 0 the offset is 42.8 semitones,
                    // moving by 85.5 per unit of y.
                    const float a = (wave2 == vco2SawWave ? 0.891f : 0.832f) * crossModAmount;
                    const float y = crossModSmoother.process (m);
                    pitch = basePitch1 + 48.0f * a + 96.0f * a * y;
                    break;
                }
                case vco2Noise:
                    // The noise offset is smoothed as a whole, and low-frequency mode scales it by
                    // 0.7.
                    pitch = basePitch1 + crossModSmoother.process (crossModAmount * (lowFrequency ? 0.7f : 1.0f) * 96.0f * m);
                    break;
                default:
                    break;
            }
            incV1 = pitchToIncrement (pitch);
        }

        // VCO2 SAW is DC-blocked only after the cross-modulation read, so VCO1 is modulated by the
        // unblocked saw.
        if (wave2 == vco2SawWave)
            u -= vco2DcBlocker.process (u);

        incV1 = clampFinite (incV1, minIncrement, maxIncrement);
        const float w = vco1Output (wave1, sync, incV1, pulseWidth);
        // The result is VCO1 and VCO2 weighted by their levels, added to whatever out already
        // holds.
        out[k] += w * level1 + u * level2;
    }
}
