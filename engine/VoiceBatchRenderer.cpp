/*
 * Renders one layer's voices for each host sample, either one voice on its own objects or all
 * active voices through shared batches. process builds a mask of voices that need rendering. With
 * exactly one, that voice is taken out of the batches and rendered directly. Otherwise each active
 * voice not yet held by the batches is loaded, and every active voice writes its control row. Then
 * the control kernel, sections, section mix, shaping and filters run in that fixed order, each
 * stage reading the arrays of the one before. inBatches records which voices' states currently
 * live in the batches, and only those voices are ever stored back.
 */
#include "engine/VoiceBatchRenderer.h"

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SimdMath.h"
#include "engine/VcoSection.h"
#include "engine/VoiceManager.h"

#include <cstring>

namespace
{
// The function-local static is one flag for the whole process, true until set otherwise. Relaxed
// ordering suffices because no other data is published with the flag.
std::atomic<bool>& batchedDefault() noexcept
{
    static std::atomic<bool> batched { true };
    return batched;
}
} // namespace

void VoiceBatchRenderer::setBatchedByDefault (bool batched) noexcept
{
    batchedDefault().store (batched, std::memory_order_relaxed);
}

bool VoiceBatchRenderer::isBatchedByDefault() noexcept
{
    return batchedDefault().load (std::memory_order_relaxed);
}

// The voice pointers are taken once, so the voice manager and its voices must outlive this
// renderer.
VoiceBatchRenderer::VoiceBatchRenderer (VoiceManager& voiceManager)
    : controlRows (voiceManager.getControlRows()), sections (std::make_unique<VcoSectionBatch>())
{
    for (int i = 0; i < numVoices; ++i)
        voices[i] = &voiceManager.getVoice (i);
}

VoiceBatchRenderer::~VoiceBatchRenderer() = default;

// Section 0 is the voice's main section; section k ≥ 1 is unison section k - 1. Each goes to lane
// laneFor (k, index).
void VoiceBatchRenderer::loadVoice (int index) noexcept
{
    const auto& v = *voices[index];
    filters.loadVoice (index, *v.ladder, *v.decimator, *v.highPass);
    sections->loadLane (VcoSectionBatch::laneFor (0, index), *v.mainSection);
    for (int k = 1; k < SynthVoice::numSections; ++k)
        sections->loadLane (VcoSectionBatch::laneFor (k, index), *v.unisonSections[(size_t) (k - 1)]);
}

// This mirrors loadVoice lane for lane.
void VoiceBatchRenderer::storeVoice (int index) noexcept
{
    auto& v = *voices[index];
    filters.storeVoice (index, *v.ladder, *v.decimator, *v.highPass);
    sections->storeLane (VcoSectionBatch::laneFor (0, index), *v.mainSection);
    for (int k = 1; k < SynthVoice::numSections; ++k)
        sections->storeLane (VcoSectionBatch::laneFor (k, index), *v.unisonSections[(size_t) (k - 1)]);
}

void VoiceBatchRenderer::returnAllToVoices() noexcept
{
    // Only voices whose states the batches hold are stored. Storing any other voice would
    // overwrite its own objects with stale lane data.
    for (int i = 0; i < numVoices; ++i)
        if ((inBatches >> i) & 1u)
            storeVoice (i);
    inBatches = 0;
}

bool VoiceBatchRenderer::renderAlone (int index, float& left, float& right) noexcept
{
    // renderSample works on the voice's own objects, so a batched voice is stored first and its
    // bit is cleared. The voice is loaded again when it next renders with others.
    if ((inBatches >> index) & 1u)
    {
        storeVoice (index);
        inBatches &= ~(1u << index);
    }
    auto& voice = *voices[index];
    voice.renderSample (left, right);
    return voice.isGated() || voice.isHeld();
}

bool VoiceBatchRenderer::process (float& left, float& right) noexcept
{
    active = 0;
    for (int i = 0; i < numVoices; ++i)
        if (voices[i]->needsRender())
            active |= 1u << i;
    if (active == 0)
        return false;
    // active & (active - 1) clears the lowest set bit, so zero means exactly one voice. For
    // example, 0b0100 & 0b0011 = 0, and ctz gives voice 2.
    if ((active & (active - 1)) == 0)
        return renderAlone (__builtin_ctz (active), left, right);

    SynthVoice::LayerSample layer;
    // All voices share one layer sample, read from voice 0's mapping.
    SynthVoice::readLayerSample (voices[0]->getMapping(), layer);
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            // A voice is loaded only on entering the batches. After that its lane states carry on
            // from sample to sample.
            if (((inBatches >> i) & 1u) == 0)
            {
                loadVoice (i);
                inBatches |= 1u << i;
            }
            voices[i]->prepareControlRow (layer);
        }
    // This needs every active voice's prepareControlRow to have run first.
    voicecontrols::process (controlRows, layer, active);
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            controls[i].drive = layer.drive;
            controls[i].gain = controlRows.gain[i];
        }

    runSections (layer);
    mixSectionRows (layer);
    shapeSectionMix (layer);
    runFilters();

    bool held = false;
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            // Adding the outputs in voice order keeps the rounding of the sum the same as
            // rendering the voices one after another.
            voices[i]->addOutput (controls[i], filterOutputs.highLeft[i], filterOutputs.highRight[i], left, right);
            held = held || voices[i]->isGated() || voices[i]->isHeld();
        }
    return held;
}

void VoiceBatchRenderer::runSections (const SynthVoice::LayerSample& layer) noexcept
{
    // Every voice of the layer sounds the same number of sections this sample (the layer's unison
    // setting): rows 0 to sections - 1 carry the active voices. A row's inputs are copied whole;
    // the entries of voices that are not rendering are never read by their inactive lanes.
    const int rows = 1 + layer.unisonCount;
    uint64_t low = 0, high = 0;   // lanes 0-63 and 64-127
    for (int k = 0; k < rows; ++k)
    {
        const int row = k * numVoices;
        if (row < 64)
        {
            // Row k starts at lane 12k. A row that starts above lane 52 straddles bit 64. For
            // example, row 60 puts voices 0 to 3 at bits 60 to 63 of low, and active >> 4 puts
            // voices 4 to 11 at lanes 64 to 71 of high.
            low |= (uint64_t) active << row;
            if (row > 64 - numVoices)
                high |= (uint64_t) active >> (64 - row);
        }
        else
        {
            high |= (uint64_t) active << (row - 64);
        }

        const auto& c = controlRows;
        constexpr size_t rowBytes = numVoices * sizeof (float);
        if (k == 0)
        {
            // Row 0 is the plain note pitch. Each unison row adds its own offset to every voice.
            std::memcpy (lanePitch, c.pitch, rowBytes);
        }
        else
        {
            const float offset = layer.unisonOffset[k - 1];
            for (int i = 0; i < numVoices; ++i)
                lanePitch[row + i] = c.pitch[i] + offset;
        }
        std::memcpy (laneVco1Offset + row, c.vco1Offset, rowBytes);
        std::memcpy (laneVco2Offset + row, c.vco2Offset, rowBytes);
        std::memcpy (laneCrossMod + row, c.crossMod, rowBytes);
        std::memcpy (laneWidth + row, c.pulseWidth, rowBytes);
    }
    static_assert (VcoSectionBatch::maxLanes / 32 == 3, "three words of lane bits");
    // Only the low 32 bits of high are kept, so lanes from 96 upward never become active.
    activeLanes[0] = (uint32_t) low;
    activeLanes[1] = (uint32_t) (low >> 32);
    activeLanes[2] = (uint32_t) high;

    VcoSectionBatch::LaneInputs in;
    in.notePitch = lanePitch;
    in.vco1Offset = laneVco1Offset;
    in.vco2Offset = laneVco2Offset;
    in.crossModAmount = laneCrossMod;
    in.pulseWidth = laneWidth;
    const auto& v = *voices[0];
    // Every lane uses voice 0's mapping and drift.
    sections->process (*v.mapping, v.drift, in, activeLanes, sectionOut0, sectionOut1);
}

void VoiceBatchRenderer::mixSectionRows (const SynthVoice::LayerSample& layer) noexcept
{
    // SynthVoice::mixSections on every voice at once, row by row: the same products and sums in
    // the same order per voice, on four voices per vector.
    using F = orvsimd::FloatBatch;
    static_assert (numVoices % orvsimd::width == 0, "whole vectors of voices");
    for (int v = 0; v < numVoices; v += orvsimd::width)
    {
        F left0 = F::load_unaligned (sectionOut0 + v), left1 = F::load_unaligned (sectionOut1 + v);
        F right0 = left0, right1 = left1;
        // Without unison, left and right are the section-0 outputs unscaled.
        if (layer.unison)
        {
            const F mainGain (layer.mainGain);
            left0 = right0 = left0 * mainGain;
            left1 = right1 = left1 * mainGain;
            for (int j = 0; j < layer.unisonCount; ++j)
            {
                const F s0 = F::load_unaligned (sectionOut0 + (j + 1) * numVoices + v);
                const F s1 = F::load_unaligned (sectionOut1 + (j + 1) * numVoices + v);
                // Unison sections alternate sides: even j puts the near gain on the left and odd j
                // puts it on the right.
                const bool even = (j & 1) == 0;
                const F gainLeft (even ? layer.nearGain : layer.farGain);
                const F gainRight (even ? layer.farGain : layer.nearGain);
                left0 = left0 + s0 * gainLeft;
                right0 = right0 + s0 * gainRight;
                left1 = left1 + s1 * gainLeft;
                right1 = right1 + s1 * gainRight;
            }
        }
        left0.store_unaligned (mixLeft0 + v);
        right0.store_unaligned (mixRight0 + v);
        left1.store_unaligned (mixLeft1 + v);
        right1.store_unaligned (mixRight1 + v);
    }
}

void VoiceBatchRenderer::shapeSectionMix (const SynthVoice::LayerSample& layer) noexcept
{
    // The filter's twice-rate inputs. With the tone shelf bypassed (the layer's setting) that is
    // the mix times the drive, done on the rows; else each voice runs its shelf
    // (SynthVoice::shapeSections).
    auto& in = filterInputs;
    // This path writes every voice's row, including those of inactive voices.
    if (! layer.toneOn)
    {
        using F = orvsimd::FloatBatch;
        const F drive (layer.drive);
        for (int v = 0; v < numVoices; v += orvsimd::width)
        {
            (F::load_unaligned (mixLeft0 + v) * drive).store_unaligned (in.leftA + v);
            (F::load_unaligned (mixLeft1 + v) * drive).store_unaligned (in.leftB + v);
            (F::load_unaligned (mixRight0 + v) * drive).store_unaligned (in.rightA + v);
            (F::load_unaligned (mixRight1 + v) * drive).store_unaligned (in.rightB + v);
        }
        return;
    }
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            // shaped comes back in the order left A, left B, right A, right B, which differs from
            // the order of the input list.
            float shaped[4];
            voices[i]->shapeSections (layer, controls[i], { mixLeft0[i], mixRight0[i], mixLeft1[i], mixRight1[i] },
                                      shaped);
            in.leftA[i] = shaped[0];
            in.leftB[i] = shaped[1];
            in.rightA[i] = shaped[2];
            in.rightB[i] = shaped[3];
        }
}

void VoiceBatchRenderer::runFilters() noexcept
{
    const auto& m = *voices[0]->mapping;
    auto& in = filterInputs;
    // The filter settings are shared by all voices and are taken from voice 0's mapping.
    in.resonance = m.filterResonance * m.resonanceScale;
    in.slope = m.filterSlope;
    in.driveCompensation = m.filterDriveCompensation;
    in.highPassHz = m.hpCutoffHz;
    // Only active voices get a fresh cutoff; the others keep their last values.
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
            in.cutoffControl[i] = controlRows.cutoffControl[i];
    filters.process (in, active, filterOutputs);
}
