#include "engine/VoiceBatchRenderer.h"

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/ParamHelperLayer.h"
#include "engine/VcoSection.h"
#include "engine/VoiceManager.h"

namespace
{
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

VoiceBatchRenderer::VoiceBatchRenderer (VoiceManager& voiceManager)
    : sections (std::make_unique<VcoSectionBatch>())
{
    for (int i = 0; i < numVoices; ++i)
        voices[i] = &voiceManager.getVoice (i);
}

VoiceBatchRenderer::~VoiceBatchRenderer() = default;

void VoiceBatchRenderer::loadVoice (int index) noexcept
{
    const auto& v = *voices[index];
    filters.loadVoice (index, *v.ladder, *v.decimator, *v.highPass);
    sections->loadLane (VcoSectionBatch::laneFor (0, index), *v.mainSection);
    for (int k = 1; k < SynthVoice::numSections; ++k)
        sections->loadLane (VcoSectionBatch::laneFor (k, index), *v.unisonSections[(size_t) (k - 1)]);
}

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
    for (int i = 0; i < numVoices; ++i)
        if ((inBatches >> i) & 1u)
            storeVoice (i);
    inBatches = 0;
}

bool VoiceBatchRenderer::renderAlone (int index, float& left, float& right) noexcept
{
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
    if ((active & (active - 1)) == 0)
        return renderAlone (__builtin_ctz (active), left, right);

    SynthVoice::LayerSample layer;
    SynthVoice::readLayerSample (voices[0]->getMapping(), layer);
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            if (((inBatches >> i) & 1u) == 0)
            {
                loadVoice (i);
                inBatches |= 1u << i;
            }
            voices[i]->beginSample (layer, controls[i]);
        }

    runSections();
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
            voices[i]->mixSections (controls[i], sectionOut0 + i, sectionOut1 + i, numVoices, filterInput[i]);
    runFilters();

    bool held = false;
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            voices[i]->addOutput (controls[i], filterOutputs.highLeft[i], filterOutputs.highRight[i], left, right);
            held = held || voices[i]->isGated() || voices[i]->isHeld();
        }
    return held;
}

void VoiceBatchRenderer::runSections() noexcept
{
    for (auto& word : activeLanes)
        word = 0;
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            const auto& c = controls[i];
            for (int k = 0; k < c.sections; ++k)
            {
                const int lane = VcoSectionBatch::laneFor (k, i);
                activeLanes[lane / 32] |= 1u << (lane % 32);
                lanePitch[lane] = c.sectionPitch[k];
                laneVco1Offset[lane] = c.vco1Offset;
                laneVco2Offset[lane] = c.vco2Offset;
                laneCrossMod[lane] = c.crossMod;
                laneWidth[lane] = c.pulseWidth;
            }
        }

    VcoSectionBatch::LaneInputs in;
    in.notePitch = lanePitch;
    in.vco1Offset = laneVco1Offset;
    in.vco2Offset = laneVco2Offset;
    in.crossModAmount = laneCrossMod;
    in.pulseWidth = laneWidth;
    const auto& v = *voices[0];
    sections->process (*v.mapping, v.drift, in, activeLanes, sectionOut0, sectionOut1);
}

void VoiceBatchRenderer::runFilters() noexcept
{
    const auto& m = *voices[0]->mapping;
    auto& in = filterInputs;
    in.resonance = m.filterResonance * m.resonanceScale;
    in.slope = m.filterSlope;
    in.driveCompensation = m.filterDriveCompensation;
    in.highPassHz = m.hpCutoffHz;
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            in.leftA[i] = filterInput[i][0];
            in.leftB[i] = filterInput[i][1];
            in.rightA[i] = filterInput[i][2];
            in.rightB[i] = filterInput[i][3];
            in.cutoffControl[i] = controls[i].cutoffControl;
        }
    filters.process (in, active, filterOutputs);
}
