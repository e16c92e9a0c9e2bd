#include "engine/VoiceBatchRenderer.h"

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/ParamHelperLayer.h"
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

VoiceBatchRenderer::VoiceBatchRenderer (VoiceManager& vm) : voiceManager (vm)
{
    for (int i = 0; i < numVoices; ++i)
        voices[i] = &voiceManager.getVoice (i);
    loadAll();
}

VoiceBatchRenderer::~VoiceBatchRenderer() = default;

void VoiceBatchRenderer::loadVoice (int index)
{
    const auto& v = *voices[index];
    filters.loadVoice (index, *v.ladder, *v.decimator, *v.highPass);
}

void VoiceBatchRenderer::storeVoice (int index)
{
    auto& v = *voices[index];
    filters.storeVoice (index, *v.ladder, *v.decimator, *v.highPass);
}

void VoiceBatchRenderer::loadAll()
{
    for (int i = 0; i < numVoices; ++i)
        loadVoice (i);
}

void VoiceBatchRenderer::storeAll()
{
    for (int i = 0; i < numVoices; ++i)
        storeVoice (i);
}

bool VoiceBatchRenderer::process (float& left, float& right) noexcept
{
    active = 0;
    for (int i = 0; i < numVoices; ++i)
        if (voices[i]->needsRender())
        {
            active |= 1u << i;
            voices[i]->beginSample (controls[i]);
        }
    if (active == 0)
        return false;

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
    for (int i = 0; i < numVoices; ++i)
        if ((active >> i) & 1u)
        {
            float out0[SynthVoice::numSections], out1[SynthVoice::numSections];
            voices[i]->renderSections (controls[i], out0, out1);
            for (int k = 0; k < controls[i].sections; ++k)
            {
                sectionOut0[k * numVoices + i] = out0[k];
                sectionOut1[k * numVoices + i] = out1[k];
            }
        }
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
