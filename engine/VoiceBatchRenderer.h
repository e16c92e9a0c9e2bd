#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/SynthVoice.h"
#include "engine/VcoSectionBatch.h"
#include "engine/VoiceControlBatch.h"
#include "engine/VoiceFilterBatch.h"

class VoiceManager;

// Renders the voices of one layer together, one host sample at a time: every voice that needs
// rendering computes its control values, then the oscillator sections of all those voices run
// as lanes of one batch, each voice mixes its sections, the filters of all voices run as lanes of
// a second batch, and last the voices are added to the output in voice order. Each lane does
// exactly what the voice's own objects do, so the result is the same, bit for bit, as rendering
// the voices one after another (SynthVoice::renderSample).
//
// A voice's signal-path states live either in the batches or in the voice's own objects. A voice
// moves into the batches when it renders together with others, and back to its own objects when
// it is the only voice sounding (one voice alone renders faster on its own objects) or when the
// layer hands every voice back for one of the rare operations on the signal path (clear, rate
// change). Moving a voice copies its states exactly, so where it renders never changes its sound.
// Audio thread only; nothing allocates after construction.
class VoiceBatchRenderer
{
public:
    explicit VoiceBatchRenderer (VoiceManager& voices);
    ~VoiceBatchRenderer();

    // Hands every voice's signal-path states back to the voice's own objects; the voices move into
    // the batches again when they next render together.
    void returnAllToVoices() noexcept;

    // One host sample of every voice that needs it, added into left and right. Returns whether
    // any rendered voice is gated or held.
    bool process (float& left, float& right) noexcept;

    // The choice for layers built from now on: batched (the default) or one voice at a time. The
    // one-voice-at-a-time path is kept to compare both (tests and the benchmark).
    static void setBatchedByDefault (bool batched) noexcept;
    static bool isBatchedByDefault() noexcept;

private:
    static constexpr int numVoices = 12;
    static_assert (VoiceFilterBatch::maxVoices == numVoices);

    void loadVoice (int index) noexcept;
    void storeVoice (int index) noexcept;
    bool renderAlone (int index, float& left, float& right) noexcept;
    void runSections (const SynthVoice::LayerSample& layer) noexcept;
    void mixSectionRows (const SynthVoice::LayerSample& layer) noexcept;
    void shapeSectionMix (const SynthVoice::LayerSample& layer) noexcept;
    void runFilters() noexcept;

    SynthVoice* voices[numVoices] {};
    uint32_t active = 0;
    uint32_t inBatches = 0;   // voices whose states are held by the batches
    // The voices' control state (row i: voice i), where the control values after the envelopes
    // are computed for all voices at once: the section inputs, the cutoff controls and the gains
    // (stale for voices that are not rendering). controls[i] carries what the voice's own phases
    // read (drive and gain).
    VoiceControlRows& controlRows;
    static_assert (VoiceControlRows::maxVoices == numVoices);
    SynthVoice::SampleControls controls[numVoices];
    // The voices' section mixes as rows, one entry per voice.
    float mixLeft0[numVoices] {}, mixRight0[numVoices] {}, mixLeft1[numVoices] {}, mixRight1[numVoices] {};
    VoiceFilterBatch filters;
    VoiceFilterBatch::Inputs filterInputs;
    VoiceFilterBatch::Outputs filterOutputs;
    // The oscillator sections: section k of voice i in lane k * numVoices + i, with its inputs
    // and its two outputs at that index, so section k of all voices is one row of numVoices.
    static constexpr int numLanes = SynthVoice::numSections * numVoices;
    static_assert (numLanes <= VcoSectionBatch::maxLanes && VcoSectionBatch::voicesPerGroup == numVoices);
    std::unique_ptr<VcoSectionBatch> sections;
    uint32_t activeLanes[VcoSectionBatch::maxLanes / 32] {};
    float lanePitch[VcoSectionBatch::maxLanes] {}, laneVco1Offset[VcoSectionBatch::maxLanes] {};
    float laneVco2Offset[VcoSectionBatch::maxLanes] {}, laneCrossMod[VcoSectionBatch::maxLanes] {};
    float laneWidth[VcoSectionBatch::maxLanes] {};
    float sectionOut0[VcoSectionBatch::maxLanes] {}, sectionOut1[VcoSectionBatch::maxLanes] {};
};
