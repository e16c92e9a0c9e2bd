// CPU time of 84 oscillator sections (7 sections of 12 voices) for one 256-sample block: one
// VcoSection at a time against VcoSectionBatch lanes. "heavy" is VCO1 TRI + VCO2 SINE, VCO1 synced
// to VCO2, full cross-modulation; "saw" is VCO1 SAW and a silent VCO2 SAW, no sync, no cross-modulation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/BlepTables.h"
#include "engine/OrvRandom.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSection.h"
#include "engine/VcoSectionBatch.h"

namespace
{
// The active mask has three 32-bit words, one bit per lane, so lane numbers 0..95 fit; lanes is
// 84.
constexpr int sections = 7, voices = 12, lanes = sections * voices, block = 256;

struct SectionBench
{
    // Builds 84 VcoSection objects on one shared layer and drift source, loads each into the batch
    // lane that laneFor gives for its section and voice, and fills the per-lane inputs both
    // benchmarks read.
    explicit SectionBench (bool heavy)
    {
        state.blepTables->setSampleRate (48000.0f);
        layer.vco1Wave = heavy ? VcoSection::vco1Triangle : VcoSection::vco1Saw;
        layer.vco2Wave = heavy ? VcoSection::vco2Sine : VcoSection::vco2SawWave;
        layer.vco2Sync = heavy ? 1 : 0;
        layer.vco1Level = 1.0f;
        layer.vco2Level = heavy ? 1.0f : 0.0f;
        cross = heavy ? 1.0f : 0.0f;
        // The seed is set before any section is built, so every construction starts from the same
        // seed.
        OrvRandom::setSeed (3);
        for (int s = 0; s < sections; ++s)
            for (int v = 0; v < voices; ++v)
            {
                const int lane = VcoSectionBatch::laneFor (s, v);
                all.push_back (std::make_unique<VcoSection> (&layer, &drift));
                all.back()->setSampleRate (48000.0f);
                batch->loadLane (lane, *all.back());
                // Voices are three semitones apart and sections differ by 0.07; for example,
                // section 6, voice 11 plays 40 + 33 + 0.42 = 73.42.
                notes[lane] = 40.0f + 3.0f * (float) v + 0.07f * (float) s;
                widths[lane] = 0.5f;
                crosses[lane] = cross;
                // The lane's bit in the mask; for example, lane 37 sets bit 5 of word 1.
                active[lane >> 5] |= 1u << (lane & 31);
            }
    }

    SynthEngineState state { nullptr, nullptr };
    ParamHelperLayer layer { &state, "1", nullptr, nullptr };
    VcoPitchInstability drift;
    std::vector<std::unique_ptr<VcoSection>> all;
    std::unique_ptr<VcoSectionBatch> batch = std::make_unique<VcoSectionBatch>();
    float notes[VcoSectionBatch::maxLanes] {}, zeros[VcoSectionBatch::maxLanes] {};
    float widths[VcoSectionBatch::maxLanes] {}, crosses[VcoSectionBatch::maxLanes] {};
    float out0[VcoSectionBatch::maxLanes] {}, out1[VcoSectionBatch::maxLanes] {};
    uint32_t active[3] {};
    float cross = 0.0f;
};

// Calls process once per section per sample: 256 × 84 calls per iteration.
void scalarSections (benchmark::State& st, bool heavy)
{
    SectionBench b (heavy);
    float sum = 0.0f;
    for (auto _ : st)
        for (int n = 0; n < block; ++n)
            for (int i = 0; i < lanes; ++i)
            {
                float pair[2] = { 0.0f, 0.0f };
                // all was filled in section-major order, so i / voices and i % voices give back
                // the section and voice of all[i] and find its lane's note.
                const int lane = VcoSectionBatch::laneFor (i / voices, i % voices);
                b.all[(size_t) i]->process (pair, b.notes[lane], 0.0f, 0.0f, b.cross, 0.5f);
                // Summing the outputs keeps the calls from being optimised away.
                sum += pair[0] + pair[1];
            }
    benchmark::DoNotOptimize (sum);
}

void batchSections (benchmark::State& st, bool heavy)
{
    SectionBench b (heavy);
    // The same inputs as the scalar call: the note, two zeros, the cross amount and a width of
    // 0.5.
    const VcoSectionBatch::LaneInputs in { b.notes, b.zeros, b.zeros, b.crosses, b.widths };
    float sum = 0.0f;
    for (auto _ : st)
        for (int n = 0; n < block; ++n)
        {
            // One call per sample renders every lane whose bit is set in active.
            b.batch->process (b.layer, &b.drift, in, b.active, b.out0, b.out1);
            sum += b.out0[0] + b.out1[lanes - 1];
        }
    benchmark::DoNotOptimize (sum);
}
} // namespace

// Each kind of setting is registered for both paths, so the scalar and batched times can be
// compared pair by pair.
BENCHMARK_CAPTURE (scalarSections, heavy, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (batchSections, heavy, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (scalarSections, saw, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (batchSections, saw, false)->Unit (benchmark::kMicrosecond);
