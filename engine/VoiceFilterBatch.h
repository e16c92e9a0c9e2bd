#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/CpuFeatures.h"
#include "engine/DspHelpers.h"
#include "engine/VoiceFilterLanes.h"

class LadderFilter;
class HalfBandDecimator;

// The voice filter path of up to twelve voices of a layer, run together on vectors: per host
// sample the ladder's set-up (cutoff with jitter, integrator, resonance and input gains), its four
// four-times-rate ticks, both decimation stages, the drive compensation and the high-pass. Each
// voice's result is bit for bit what its own LadderFilter::process, the multiplication by the
// drive compensation and OnePoleFilter::processLane on lanes 0 and 1 would give (a NaN stays a
// NaN, though which NaN may differ); voices never influence each other, not even through NaN or
// infinite inputs.
//
// The state is held lane-wise, one lane per (voice, channel): lane 2v is voice v's left channel,
// lane 2v + 1 its right. The kernels run on SSE2 vectors (four lanes: a pair of voices, set-up on
// four voices at a time) or, when the processor has AVX2, on AVX2 vectors (eight lanes: four
// voices, set-up on eight). On the AVX2 path a vector with only one active voice pair runs that
// pair on SSE2, which costs less. The set-up of all voices runs in one pass. Both paths give the same bits. Vectors with no active voice are
// skipped; inactive voices keep every part of their state.
//
// The ladder's lanes 2 and 3, which only ever carry zeros in the voice path, are not held:
// storeVoice() writes zeros there. Parts of the scalar objects that the path never touches (the
// high-pass's single state and lanes 2 and 3) are left as they are in the target.
// Audio thread only; nothing allocates.
class VoiceFilterBatch : private VoiceFilterLanes
{
public:
    static constexpr int maxVoices = VoiceFilterLanes::maxVoices;

    // The instruction set the kernels run on.
    using Path = orvcpu::SimdPath;

    struct Inputs
    {
        // Per voice: the two twice-rate samples of each channel, already driven, and the cutoff
        // control.
        float leftA[maxVoices] {}, leftB[maxVoices] {}, rightA[maxVoices] {}, rightB[maxVoices] {};
        float cutoffControl[VoiceFilterLanes::setUpVoices] {};   // entries past maxVoices stay 0
        // Shared by the layer.
        float resonance = 0.0f;
        int slope = 0;
        float driveCompensation = 1.0f;
        float highPassHz = 8.0f;
    };

    struct Outputs
    {
        // High-passed output per voice; 0 for voices outside the active mask.
        float highLeft[maxVoices] {}, highRight[maxVoices] {};
    };

    // Every voice starts cleared at 44.1 kHz with a zero noise seed; load a voice before it
    // plays. Constructing draws nothing from the engine's random source. Runs on the preferred
    // path if the processor has it, otherwise on SSE2 (tests ask for each path).
    explicit VoiceFilterBatch (Path preferred = Path::avx2) noexcept;

    Path getPath() const noexcept { return path; }

    // Copies a voice's complete path state in or out (voice 0..maxVoices - 1).
    void loadVoice (int voice, const LadderFilter& ladder, const HalfBandDecimator& decimator,
                    const OnePoleFilter& highPass) noexcept;
    void storeVoice (int voice, LadderFilter& ladder, HalfBandDecimator& decimator,
                     OnePoleFilter& highPass) const noexcept;

    // What ladder.clear(), decimator.clear() and highPass.reset() do to the voice's state.
    void clearVoice (int voice) noexcept;

    // One host sample for the voices whose bits are set in activeVoiceMask (bit v = voice v).
    void process (const Inputs& in, uint32_t activeVoiceMask, Outputs& out) noexcept;

    // Voices (bit v = voice v) that run both channels on lanes of their own; the others' two
    // channels compute the same, one lane for both.
    uint32_t voicesWithDifferentChannels() const noexcept { return channelsMayDiffer & ((1u << maxVoices) - 1u); }

private:
    void updateHighPass (uint32_t activeVoiceMask, float hz) noexcept;
    // Sets or clears the voice's bit of channelsMayDiffer from its lanes.
    void checkChannels (int voice) noexcept;

    // The kernels' entry points, one set per path (see VoiceFilterKernel.h); the AVX2 ones are
    // defined in VoiceFilterBatchAvx2.cpp, the only code built for AVX2.
    void setUpSse2 (uint32_t activeVoiceMask, const Inputs& in) noexcept;
    void filterVectorsSse2 (const int* vectors, int count, const Inputs& in, uint32_t activeVoiceMask,
                            Outputs& out) noexcept;
    void setUpAvx2 (uint32_t activeVoiceMask, const Inputs& in) noexcept;
    void filterVectorsAvx2 (const int* vectors, int count, const Inputs& in, uint32_t activeVoiceMask,
                            Outputs& out) noexcept;

    Path path;
    // Voices whose high-pass is known to be tuned to highPassCheckedHz (bit v = voice v).
    float highPassCheckedHz = -1.0f;
    uint32_t highPassAtCheckedHz = 0;
};
