#pragma once

#include <cstdint>

#include "engine/SimdMath.h"
#include "engine/VcoSection.h"
#include "engine/VoiceControlBatch.h"

// The vector kernel of the voices' control values, written once over the xsimd architecture: the
// body of SynthVoice::finishControls with each scalar operation replaced by the same operation on
// lanes (std::min / std::max by the selects they compile to, the layer's settings as uniform
// branches). States are written back only in the lanes of active voices.
//
// Only VoiceControlBatch.cpp (SSE2) and VoiceControlBatchAvx2.cpp (compiled for AVX2) include this
// file. The template lives in an anonymous namespace, so each of them gets a private copy: no
// function compiled for AVX2 can stand in for one the SSE2 path calls.
namespace
{
template <class Arch>
struct VoiceControlKernel
{
    using F = xsimd::batch<float, Arch>;
    using Mask = xsimd::batch_bool<float, Arch>;
    static constexpr int width = (int) F::size;
    static_assert (VoiceControlRows::rows % width == 0 && VoiceControlRows::rows >= VoiceControlRows::maxVoices,
                   "whole vectors");

    static F at (const float* row, int v) noexcept { return F::load_aligned (row + v); }

    static void process (VoiceControlRows& r, const SynthVoice::LayerSample& s, uint32_t activeVoiceMask) noexcept
    {
        constexpr uint32_t vectorBits = (1u << width) - 1u;
        for (int v = 0; v < VoiceControlRows::maxVoices; v += width)
        {
            const uint32_t bits = (activeVoiceMask >> v) & vectorBits;
            if (bits != 0)
                processVector (r, s, v, orvsimd::maskOfBits<Arch> ((int) bits));
        }
    }

    // The new state where the lane is active, the old one elsewhere.
    static void update (float* row, int v, Mask active, F value) noexcept
    {
        orvsimd::storeWhere<Arch> (row + v, active, value);
    }

    static void processVector (VoiceControlRows& r, const SynthVoice::LayerSample& s, int v, Mask active) noexcept
    {
        const F zero (0.0f), one (1.0f);
        const F env1Slow = at (r.env1Slow, v), env2Slow = at (r.env2Slow, v);

        // Glide toward the current target.
        const F target = at (r.targetPitch, v) + F (s.masterOctave) + F (s.fineTune) + F (s.masterTune);
        F position = at (r.glidePosition, v);
        if (s.portamentoMode <= 0)
        {
            position = target;
        }
        else
        {
            const F step = at (r.glideStep, v);
            const F up = position + step, down = position - step;
            const F rising = xsimd::select (up < target, up, target);       // std::min (target, up)
            const F falling = xsimd::select (target < down, down, target);  // std::max (target, down)
            position = xsimd::select (position < target, rising, xsimd::select (position > target, falling, position));
        }
        update (r.glidePosition, v, active, position);

        // Per-note bend.
        const F noteBend = at (r.noteBend, v);
        const F bend = (at (r.bendG, v) * at (r.bendState, v) + noteBend) * at (r.bendCoefficient, v);
        update (r.bendState, v, active, bend);
        (position + bend).store_aligned (r.pitch + v);

        // VCO modulator.
        const F envMod = F (s.vcoModEnvAmount) * env1Slow;
        F vco1 = zero, vco2 = zero, cross (s.crossAmount);
        switch (s.vcoModDestination)
        {
            case 0: vco2 = F (s.lfoMod) + envMod; break;
            case 1: vco1 = vco2 = F (s.lfoMod) + envMod; break;
            case 2: vco1 = F (s.lfoMod) + envMod; break;
            case 3:
            {
                const F x = F (s.crossWithLfo) + envMod / F (24.0f);
                cross = xsimd::select (zero < x, x, zero);   // std::max (0.0f, x)
                break;
            }
            default: break;
        }

        // Pulse width.
        F pulseWidth = F (VcoSection::fixedPulseWidth);
        if (s.pwmSource == 2)
        {
            pulseWidth = pulseWidth + F (s.pwmDepth);
        }
        else if (s.pwmSource == 0 || s.pwmSource == 1 || s.pwmSource == 3)
        {
            const F source = s.pwmSource == 0 ? env1Slow : s.pwmSource == 1 ? env2Slow : F (s.pwmLfo);
            pulseWidth = pulseWidth + F (s.pwmDepth) * (s.pwmInvert ? one - source : source);
        }
        pulseWidth = xsimd::select (zero < pulseWidth, pulseWidth, zero); // std::max (0.0f, pulseWidth)
        pulseWidth = xsimd::select (pulseWidth < one, pulseWidth, one); // std::min (1.0f, pulseWidth)

        // Pitch wheel and calibration detune.
        (vco1 + (F (s.vco1Wheel) + at (r.vco1Detune, v))).store_aligned (r.vco1Offset + v);
        (vco2 + (F (s.vco2Wheel) + at (r.vco2Detune, v))).store_aligned (r.vco2Offset + v);
        cross.store_aligned (r.crossMod + v);
        pulseWidth.store_aligned (r.pulseWidth + v);

        // The filter's control.
        const F velocity = at (r.velocity, v);
        const F cutoffTarget = (F (s.filterCutoff) + ((at (r.masterBend, v) + noteBend) + F (s.pitchWheel)) * F (s.vcfPitchWheel))
                             + at (r.timbre, v) * F (s.mpeCutoffAmount);
        const F filterEnv = s.filterEnvIsEnv1 ? env1Slow : env2Slow;
        const F cutoff = (at (r.cutoffG, v) * at (r.cutoffState, v) + cutoffTarget) * at (r.cutoffCoefficient, v);
        update (r.cutoffState, v, active, cutoff);
        const F control = cutoff + F (s.lfoCutoff) + F (s.wheelCutoff) + at (r.cutoffOffset, v)
                        + (position - F (60.0f)) * F (s.filterKeyfollow) * F (1.2f) / F (123.0f)
                        + (F (s.filterEnvAmount) + velocity * F (s.filterVelocity)) * filterEnv;
        control.store_aligned (r.cutoffControl + v);

        // The amplifier.
        F levelTarget = F (s.velocityFloor) + F (s.vcaVelocity) * velocity;
        if (s.mpe)
            levelTarget = levelTarget * F (s.pressureFloor) + at (r.pressure, v) * F (s.mpeVolumeAmount);
        levelTarget = levelTarget * F (s.vcaAmount);
        const F levelBefore = xsimd::select (at (r.firstSample, v) != zero, levelTarget, at (r.levelState, v));
        const F level = (at (r.levelG, v) * levelBefore + levelTarget * F (s.lfoGain)) * at (r.levelCoefficient, v);
        update (r.levelState, v, active, level);
        (at (r.env2Fast, v) * level).store_aligned (r.gain + v);
    }
};
} // namespace
