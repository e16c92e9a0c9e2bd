#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/SynthVoice.h"
#include "engine/VcoSectionBatch.h"
#include "engine/VoiceFilterBatch.h"

class VoiceManager;

// Renders the voices of one layer together, one host sample at a time: every voice that needs
// rendering computes its control values, then the oscillator sections of all those voices run
// as lanes of one batch, each voice mixes its sections, the filters of all voices run as lanes of
// a second batch, and last the voices are added to the output in voice order. Each lane does
// exactly what the voice's own objects do, so the result is the same, bit for bit, as rendering
// the voices one after another (SynthVoice::renderSample).
//
// The batches hold the signal-path states while the renderer is in use; the voices' own objects
// hold them otherwise. storeVoice/loadVoice move one voice's states between the two, so the rare
// operations on a voice's signal path (clear, rate change) run on its own objects in between.
// Audio thread only; nothing allocates after construction.
class VoiceBatchRenderer
{
public:
    explicit VoiceBatchRenderer (VoiceManager& voices);
    ~VoiceBatchRenderer();

    void loadVoice (int index);
    void storeVoice (int index);
    void loadAll();
    void storeAll();

    // One host sample of every voice that needs it, added into left and right. Returns whether
    // any rendered voice is gated or held.
    bool process (float& left, float& right) noexcept;

    // The choice for layers built from now on: batched (the default) or one voice at a time. The
    // one-voice-at-a-time path is kept to compare both (tests and the benchmark).
    static void setBatchedByDefault (bool batched) noexcept;
    static bool isBatchedByDefault() noexcept;

private:
    static constexpr int numVoices = 12;

    void runSections() noexcept;
    void runFilters() noexcept;

    VoiceManager& voiceManager;
    SynthVoice* voices[numVoices] {};
    uint32_t active = 0;
    SynthVoice::SampleControls controls[numVoices];
    float filterInput[numVoices][4] {};
    VoiceFilterBatch filters;
    VoiceFilterBatch::Inputs filterInputs;
    VoiceFilterBatch::Outputs filterOutputs;
    // The oscillator sections: section k of voice i in lane k * numVoices + i, with its inputs
    // and its two outputs at that index.
    static constexpr int numLanes = SynthVoice::numSections * numVoices;
    static_assert (numLanes <= VcoSectionBatch::maxLanes && VcoSectionBatch::voicesPerGroup == numVoices);
    std::unique_ptr<VcoSectionBatch> sections;
    uint32_t activeLanes[VcoSectionBatch::maxLanes / 32] {};
    float lanePitch[VcoSectionBatch::maxLanes] {}, laneVco1Offset[VcoSectionBatch::maxLanes] {};
    float laneVco2Offset[VcoSectionBatch::maxLanes] {}, laneCrossMod[VcoSectionBatch::maxLanes] {};
    float laneWidth[VcoSectionBatch::maxLanes] {};
    float sectionOut0[VcoSectionBatch::maxLanes] {}, sectionOut1[VcoSectionBatch::maxLanes] {};
};
