#pragma once

#include <cstdint>

#include "engine/CpuFeatures.h"
#include "engine/DspHelpers.h"

class ParamHelperLayer;
class VcoPitchInstability;
class VcoSection;

// The oscillator sections of many voices (lanes) run together, four lanes per SSE2 vector or eight
// per AVX2 vector (chosen at run time). Each
// lane holds the complete state of one VcoSection in structure-of-arrays form and produces, bit for
// bit, what that section's process() would: the common path (phase advance, naive waveform,
// latency line, correction ring, mixing, pitch, cross-modulation, DC blockers) runs on vectors,
// and the exact event logic of BlepOscillator (wraps, edges, corners, sync resets) runs per lane
// only in the lanes that have an event in that sample. Noise draws run per lane.
//
// Lane layout: any lane may hold any section; lane = laneFor (section, voice) (12 voices per
// section group) lets the main sections of 12 voices fill three vectors. Lanes that are not
// active in a call keep their whole state; a lane's ring and line contents are rotated once when
// it runs again after a pause.
//
// All lanes must come from sections of one layer (same tables, same early-read offset). Audio
// thread only once built; nothing allocates. The object is large (about 110 kB): keep it on the
// heap.
class VcoSectionBatch
{
public:
    static constexpr int maxLanes = 96;
    static constexpr int voicesPerGroup = 12;
    static constexpr int laneFor (int section, int voice) noexcept { return section * voicesPerGroup + voice; }

    // Per-lane inputs, each an array of maxLanes entries indexed by lane, with the meaning of the
    // arguments of VcoSection::process.
    struct LaneInputs
    {
        const float* notePitch = nullptr;
        const float* vco1Offset = nullptr;
        const float* vco2Offset = nullptr;
        const float* crossModAmount = nullptr;
        const float* pulseWidth = nullptr;
    };

    // The instruction set the kernel runs on.
    using Path = orvcpu::SimdPath;

    // Runs the eight-lane AVX2 kernel if preferred and the processor has it (the default), else
    // the four-lane SSE2 kernel; both give the same bits (tests ask for each path).
    explicit VcoSectionBatch (Path preferred = Path::avx2) noexcept;

    Path getPath() const noexcept { return path; }

    // Copies a section's complete signal state into a lane / back into a section.
    void loadLane (int lane, const VcoSection& section) noexcept;
    void storeLane (int lane, VcoSection& section) const noexcept;
    // Exactly VcoSection::clearSignalState on the lane (draws one value from the engine's random
    // source for the noise seed).
    void clearLane (int lane) noexcept;

    // One host sample for every lane whose bit is set in activeLaneBits (bit lane % 32 of word
    // lane / 32; maxLanes / 32 words): out0[lane], out1[lane] receive the two doubled-rate samples
    // (0 plus the section's mix). Settings are read once from `settings` and `drift` (may be
    // null). Inactive lanes keep their state and their out entries.
    void process (const ParamHelperLayer& settings, const VcoPitchInstability* drift, const LaneInputs& in,
                  const uint32_t* activeLaneBits, float* out0, float* out1) noexcept;

    enum Oscillator
    {
        vco1Main, vco1SinePartner, vco1SawPartner, vco2Main, vco2SecondHarmonic, vco2ThirdHarmonic,
        vco2TrianglePartner, vco2SawPartner, numOscillators
    };

    // One BlepOscillator per lane. Slot s of a lane's ring is kept at ring[((s - ringRotation) & 15)
    // * maxLanes + lane], line entry s at line[((s - lineRotation) & 7) * maxLanes + lane]; a lane
    // that ran in the last call is at ring index (pushes + ringRotation) & 15, a lagging lane at
    // (lagPushes + ringRotation) & 15.
    struct OscillatorLanes
    {
        alignas (32) float phase[maxLanes];
        alignas (32) float triangleDirection[maxLanes];
        alignas (32) float pulseLevel[maxLanes];
        alignas (32) float pulseHighDone[maxLanes]; // 0 or 1
        alignas (32) float pulseWidth[maxLanes];
        alignas (32) float wrapped[maxLanes];       // 0 or 1
        alignas (32) float startOffset[maxLanes];
        alignas (32) float lastIncrement[maxLanes];
        alignas (32) float sampleRate[maxLanes];
        alignas (32) float inverseSampleRate[maxLanes];
        alignas (32) float ring[16 * maxLanes];
        alignas (32) float line[8 * maxLanes];
        int ringRotation[maxLanes];
        int lineRotation[maxLanes];
        uint32_t lagPushes[maxLanes];
        uint32_t pushes = 0;
    };

private:
    struct Context;
    struct Filter
    {
        alignas (32) float state[maxLanes];
        alignas (32) float G[maxLanes];
    };

    void catchUp (int lane) noexcept;
    uint32_t lanePushes (int oscillator, int lane) const noexcept;
    template <class A>
    void processVectors (const Context& c, const uint32_t* activeLaneBits, float* out0, float* out1) noexcept;
    template <class A>
    void processVector (const Context& c, int base, int bits, float* out0, float* out1) noexcept;
    // The kernel's entry points, one per path: processVectors on SSE2 and on AVX2; the AVX2 one is
    // defined in VcoSectionBatchAvx2.cpp, the only code built for AVX2.
    void processVectorsSse2 (const Context& c, const uint32_t* activeLaneBits, float* out0, float* out1) noexcept;
    void processVectorsAvx2 (const Context& c, const uint32_t* activeLaneBits, float* out0, float* out1) noexcept;

    Path path;
    OscillatorLanes osc[numOscillators];
    Filter crossModSmoother, vco1DcBlocker, vco2DcBlocker;
    alignas (32) float inverseOversampledRate[maxLanes];
    alignas (32) float sineSecondHarmonic[maxLanes];
    alignas (32) float sineThirdHarmonic[maxLanes];
    alignas (32) float sineFundamentalLevel[maxLanes];
    alignas (32) float sineTriangleLevel[maxLanes];
    alignas (32) float sineSawLevel[maxLanes];
    float sectionSampleRate[maxLanes];
    int oversampling[maxLanes];
    NoiseSlot noise[maxLanes];
    // Lanes that missed calls since they last ran (bit lane % 32 of word lane / 32).
    uint32_t laggingBits[maxLanes / 32] {};
    bool isLagging (int lane) const noexcept { return ((laggingBits[lane >> 5] >> (lane & 31)) & 1u) != 0; }
    void setLagging (int lane, bool lagging) noexcept
    {
        const uint32_t bit = 1u << (lane & 31);
        laggingBits[lane >> 5] = lagging ? (laggingBits[lane >> 5] | bit) : (laggingBits[lane >> 5] & ~bit);
    }
    int earlyReadOffset = 6;
    int tableSize = 2048;
    int phasesPerTap = 128;
    const float* stepTable = nullptr;
    const float* rampTable = nullptr;
    const float* curvatureTable = nullptr;
};
