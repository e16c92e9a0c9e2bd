// Lanes of VcoSectionBatch against one-at-a-time VcoSection objects: every output sample and the
// stored-back state must agree bit for bit, for every waveform, sync and cross-modulation setting.
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "engine/BlepTables.h"
#include "engine/CpuFeatures.h"
#include "engine/OrvRandom.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SynthEngineState.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSection.h"
#include "engine/VcoSectionBatch.h"

namespace
{
// Used for the blep tables and for every section, so that batch and sections run at one rate.
constexpr float batchTestRate = 48000.0f;

// Compares bit patterns, not values: 0.0 and -0.0 count as different and equal-bit NaNs as equal,
// which is what bit for bit means in these tests.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// First difference between two sections' signal states, or an empty string.
std::string stateDifference (const VcoSection& a, const VcoSection& b)
{
    // Pointers to members let one loop check the same eight oscillators in both sections; the
    // array index is the number printed in the message.
    const BlepOscillator VcoSection::*oscillators[] = {
        &VcoSection::vco1Main, &VcoSection::vco1SinePartner, &VcoSection::vco1SawPartner, &VcoSection::vco2Main,
        &VcoSection::vco2SecondHarmonic, &VcoSection::vco2ThirdHarmonic, &VcoSection::vco2TrianglePartner,
        &VcoSection::vco2SawPartner
    };
    for (int i = 0; i < 8; ++i)
    {
        const BlepOscillator& x = a.*oscillators[i];
        const BlepOscillator& y = b.*oscillators[i];
        const std::string where = "oscillator " + std::to_string (i) + ": ";
        if (! sameBits (x.phase, y.phase)) return where + "phase";
        if (x.ringIndex != y.ringIndex) return where + "ring index";
        if (x.linePosition != y.linePosition) return where + "line position";
        // Compares 16 ring entries and 8 line entries of each oscillator.
        for (int s = 0; s < 16; ++s)
            if (! sameBits (x.ring[s], y.ring[s])) return where + "ring " + std::to_string (s);
        for (int s = 0; s < 8; ++s)
            if (! sameBits (x.line[s], y.line[s])) return where + "line " + std::to_string (s);
        if (! sameBits (x.pulseLevel, y.pulseLevel) || ! sameBits (x.pulseWidth, y.pulseWidth)
            || x.pulseHighDone != y.pulseHighDone)
            return where + "pulse";
        if (! sameBits (x.triangleDirection, y.triangleDirection)) return where + "direction";
        if (x.wrapped != y.wrapped) return where + "wrapped";
        if (! sameBits (x.startOffset, y.startOffset)) return where + "start offset";
        if (! sameBits (x.lastIncrement, y.lastIncrement)) return where + "last increment";
        if (! sameBits (x.sampleRate, y.sampleRate) || ! sameBits (x.inverseSampleRate, y.inverseSampleRate))
            return where + "rate";
    }
    // For each filter, both its running state and its coefficient G must match.
    const OnePoleFilter VcoSection::*filters[] = { &VcoSection::crossModSmoother, &VcoSection::vco1DcBlocker,
                                                   &VcoSection::vco2DcBlocker };
    for (auto f : filters)
        if (! sameBits ((a.*f).state, (b.*f).state) || ! sameBits ((a.*f).G, (b.*f).G))
            return "filter";
    if (a.noise.seed != b.noise.seed || ! sameBits (a.noise.lowState, b.noise.lowState)) return "noise";
    // These values come from the sample rate, so a difference here points at rate setup rather
    // than at processing.
    if (! sameBits (a.sineThirdHarmonic, b.sineThirdHarmonic)
        || ! sameBits (a.inverseOversampledRate, b.inverseOversampledRate))
        return "constants";
    // An empty result means every checked field matched; callers test it with empty().
    return {};
}

// Every section and every batch reads the same layer and drift through pointers, so a change to
// layer between runs reaches both sides.
struct VcoSectionBatchTest : ::testing::Test
{
    VcoSectionBatchTest()
    {
        // Set in the constructor body, after state, layer and drift are built, and before any
        // section exists.
        state.blepTables->setSampleRate (batchTestRate);
        layer.vco1Level = 0.8f;
        layer.vco2Level = 0.6f;
        // Non-default ranges, fine tune and drifts, so the pitch paths use real offsets rather
        // than zeros.
        layer.vco1Range = -12.0f;
        layer.vco2Range = -5.0f;
        layer.vco2RangeValue = 0.55f;
        layer.vco2FineTune = 0.2f;
        drift.vco1Drift = 0.013f;
        drift.vco2Drift = -0.021f;
    }

    std::unique_ptr<VcoSection> makeSection (uint32_t seed)
    {
        // Seeding just before construction makes whatever the constructor draws from OrvRandom the
        // same for a given seed.
        OrvRandom::setSeed (seed);
        auto s = std::make_unique<VcoSection> (&layer, &drift);
        s->setSampleRate (batchTestRate);
        return s;
    }

    void expectLanesMatchSections (bool avx2);
    void expectInactiveLanesKept (bool avx2);

    // Batch and sections run under the same denormal mode for the whole test.
    juce::ScopedNoDenormals noDenormals;
    // Declared before layer, because layer is built with a pointer to it.
    SynthEngineState state { nullptr, nullptr };
    ParamHelperLayer layer { &state, "1", nullptr, nullptr };
    VcoPitchInstability drift;
};

// Runs the lanes against sections on the SSE2 kernel or on the AVX2 one.
void VcoSectionBatchTest::expectLanesMatchSections (bool avx2)
{
    // Lanes over four vectors, one vector partly used; pitches from below the lowest to above the
    // highest increment.
    struct Lane { int lane; float note; float sweep; float width; float offset1; float offset2; float crossScale; };
    // Each row gives a lane number, a start note, a per-sample note sweep, a pulse width, the two
    // VCO offsets and a factor applied to the cross setting.
    const Lane lanes[] = {
        { 0, 57.0f, 0.01f, 0.5f, 0.0f, 0.0f, 1.0f },     { 1, 93.0f, -0.02f, 0.1f, 3.5f, -7.0f, 1.0f },
        { 2, 130.0f, 0.0f, 0.93f, 0.0f, 12.0f, 0.6f },   { 3, -90.0f, 0.0f, 0.5f, -4.0f, 0.0f, 1.0f },
        { 5, 33.0f, 0.05f, 0.27f, 0.25f, 24.0f, 0.0f },  { 12, 69.0f, 0.0f, 0.6f, -1.0f, 5.0f, 0.3f },
        { 13, 108.0f, 0.0f, 0.02f, 0.0f, -30.0f, 1.0f }, { 50, 80.0f, -0.04f, 0.75f, 7.0f, 2.0f, 1.0f },
    };
    constexpr int numLanes = (int) std::size (lanes);
    // Samples run for each setting combination.
    constexpr int hostSamples = 360;

    auto batch = std::make_unique<VcoSectionBatch> (avx2 ? VcoSectionBatch::Path::avx2 : VcoSectionBatch::Path::sse2);
    // Confirms the batch took the path asked for, so the AVX2 test cannot quietly run the SSE2
    // kernel.
    ASSERT_EQ (batch->getPath() == VcoSectionBatch::Path::avx2, avx2);
    // Shared by every combination: once 10 failures are recorded the run stops, which keeps the
    // output readable.
    int failures = 0;
    // Keeps counting across combinations, so no two sections in the run get the same seed.
    uint32_t seed = 11;
    // 5 × 4 × 3 × 3 × 2 = 360 combinations, each run with new sections.
    for (int wave1 : { 0, 1, 2, 3, 7 })
        for (int wave2 : { 0, 1, 2, 3 })
            for (int sync : { 0, 1, 2 })
                for (float cross : { 0.0f, 0.5f, 1.0f })
                    for (bool lowFrequency : { false, true })
                    {
                        layer.vco1Wave = wave1;
                        layer.vco2Wave = wave2;
                        layer.vco2Sync = sync;
                        layer.vco2LowFrequency = lowFrequency;
                        const std::string name = std::string (avx2 ? "AVX2 " : "SSE2 ") + "wave1 " + std::to_string (wave1) + " wave2 " + std::to_string (wave2)
                                                 + " sync " + std::to_string (sync) + " cross " + std::to_string (cross)
                                                 + " lfo " + std::to_string (lowFrequency);

                        // Sections that have run for different times, so their ring positions differ.
                        std::vector<std::unique_ptr<VcoSection>> sections;
                        for (int i = 0; i < numLanes; ++i)
                        {
                            sections.push_back (makeSection (++seed));
                            // Warm-up runs 3 * i + seed % 5 samples with zero offsets and cross;
                            // for example i = 2 with seed % 5 = 3 runs 9 samples.
                            for (int n = 0; n < 3 * i + (int) (seed % 5); ++n)
                            {
                                float pair[2] = { 0.0f, 0.0f };
                                sections.back()->process (pair, lanes[i].note, 0.0f, 0.0f, 0.0f, 0.5f);
                            }
                            // Copies the warmed-up section into its lane, so each lane starts from
                            // exactly the state its section holds.
                            batch->loadLane (lanes[i].lane, *sections.back());
                        }

                        // Indexed by lane number, not by row; lanes that no row uses keep zero
                        // inputs.
                        float notes[VcoSectionBatch::maxLanes] {}, offsets1[VcoSectionBatch::maxLanes] {};
                        float offsets2[VcoSectionBatch::maxLanes] {}, crosses[VcoSectionBatch::maxLanes] {};
                        float widths[VcoSectionBatch::maxLanes] {};
                        float out0[VcoSectionBatch::maxLanes] {}, out1[VcoSectionBatch::maxLanes] {};
                        // Holds pointers to the arrays above, so filling them each sample changes
                        // the inputs without rebuilding this.
                        VcoSectionBatch::LaneInputs in { notes, offsets1, offsets2, crosses, widths };

                        for (int n = 0; n < hostSamples && failures < 10; ++n)
                        {
                            // Lane 2 pauses for a stretch, lane 13 twice; lanes 1 and 12 are cleared.
                            if (n == 170)
                                for (int i : { 1, 5 })
                                {
                                    // Both draw the same noise seed.
                                    OrvRandom::setSeed (seed + (uint32_t) i);
                                    // Index i picks from lanes[], so rows 1 and 5 clear lane
                                    // numbers 1 and 12.
                                    sections[(size_t) i]->clearSignalState();
                                    OrvRandom::setSeed (seed + (uint32_t) i);
                                    batch->clearLane (lanes[i].lane);
                                }
                            // Three 32-bit words: lane L is bit L & 31 of word L >> 5, so lane 50
                            // is bit 18 of word 1.
                            uint32_t active[3] {};
                            for (int i = 0; i < numLanes; ++i)
                            {
                                const auto& l = lanes[i];
                                const bool paused = (l.lane == 2 && n >= 60 && n < 130)
                                                    || (l.lane == 13 && ((n >= 20 && n < 45) || (n >= 200 && n < 203)));
                                if (! paused)
                                    active[l.lane >> 5] |= 1u << (l.lane & 31);
                                // Inputs are written for paused lanes too; the batch must ignore
                                // them while the lane's bit is clear.
                                notes[l.lane] = l.note + l.sweep * (float) n;
                                offsets1[l.lane] = l.offset1;
                                offsets2[l.lane] = l.offset2;
                                crosses[l.lane] = cross * l.crossScale;
                                widths[l.lane] = l.width;
                            }
                            batch->process (layer, &drift, in, active, out0, out1);
                            for (int i = 0; i < numLanes; ++i)
                            {
                                const auto& l = lanes[i];
                                // A paused lane's section is not run either, so section and lane
                                // keep advancing together.
                                if ((active[l.lane >> 5] & (1u << (l.lane & 31))) == 0)
                                    continue;
                                float pair[2] = { 0.0f, 0.0f };
                                sections[(size_t) i]->process (pair, notes[l.lane], offsets1[l.lane], offsets2[l.lane],
                                                               crosses[l.lane], widths[l.lane]);
                                if (! sameBits (pair[0], out0[l.lane]) || ! sameBits (pair[1], out1[l.lane]))
                                {
                                    ADD_FAILURE() << name << " lane " << l.lane << " sample " << n << ": "
                                                  << pair[0] << " " << pair[1] << " vs " << out0[l.lane] << " "
                                                  << out1[l.lane];
                                    ++failures;
                                }
                            }
                        }

                        // Seeded so the construction of the scratch section repeats; storeLane
                        // then overwrites it for each lane.
                        OrvRandom::setSeed (1);
                        VcoSection stored (&layer, &drift);
                        for (int i = 0; i < numLanes; ++i)
                        {
                            // The same scratch section takes each lane in turn and is compared
                            // with that lane's own section.
                            batch->storeLane (lanes[i].lane, stored);
                            const std::string difference = stateDifference (*sections[(size_t) i], stored);
                            if (! difference.empty())
                            {
                                ADD_FAILURE() << name << " lane " << lanes[i].lane << " state: " << difference;
                                ++failures;
                            }
                        }
                        // Ends the whole sweep, not just this combination.
                        if (failures >= 10)
                            return;
                    }
}

TEST_F (VcoSectionBatchTest, LanesMatchScalarSectionsBitForBit) { expectLanesMatchSections (false); }

TEST_F (VcoSectionBatchTest, AvxLanesMatchScalarSectionsBitForBit)
{
    // The AVX2 kernel can only run on a processor that has AVX2.
    if (! orvcpu::hasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    expectLanesMatchSections (true);
}

TEST_F (VcoSectionBatchTest, InactiveLanesKeepStateAndOutputs)
{
    // Both paths run in one test; the AVX2 pass is left out where the processor lacks it.
    for (bool avx2 : { false, true })
    {
        if (avx2 && ! orvcpu::hasAvx2())
            continue;
        SCOPED_TRACE (avx2 ? "AVX2" : "SSE2");
        expectInactiveLanesKept (avx2);
    }
}

void VcoSectionBatchTest::expectInactiveLanesKept (bool avx2)
{
    layer.vco1Wave = VcoSection::vco1Triangle;
    layer.vco2Wave = VcoSection::vco2Sine;
    layer.vco2Sync = 1;
    auto batch = std::make_unique<VcoSectionBatch> (avx2 ? VcoSectionBatch::Path::avx2 : VcoSectionBatch::Path::sse2);
    // Every lane starts as a copy of one section, so afterwards a lane that ran must differ from
    // it and a lane that did not must still match it.
    auto section = makeSection (5);
    for (int lane = 0; lane < VcoSectionBatch::maxLanes; ++lane)
        batch->loadLane (lane, *section);

    float notes[VcoSectionBatch::maxLanes], zeros[VcoSectionBatch::maxLanes] {}, widths[VcoSectionBatch::maxLanes];
    float out0[VcoSectionBatch::maxLanes], out1[VcoSectionBatch::maxLanes];
    for (int lane = 0; lane < VcoSectionBatch::maxLanes; ++lane)
    {
        notes[lane] = 40.0f + (float) lane;
        widths[lane] = 0.5f;
        // -7.0 marks the output slots; an inactive lane must leave its slots untouched.
        out0[lane] = out1[lane] = -7.0f;
    }
    // 0x10 is bit 4 of word 0, and 0x80000000 is bit 31 of word 2, that is lane 64 + 31 = 95.
    const uint32_t active[3] = { 0x10u, 0u, 0x80000000u }; // lanes 4 and 95
    const VcoSectionBatch::LaneInputs in { notes, zeros, zeros, zeros, widths };
    for (int n = 0; n < 500; ++n)
        batch->process (layer, &drift, in, active, out0, out1);

    OrvRandom::setSeed (1);
    VcoSection stored (&layer, &drift);
    for (int lane = 0; lane < VcoSectionBatch::maxLanes; ++lane)
    {
        const bool ran = lane == 4 || lane == 95;
        batch->storeLane (lane, stored);
        // Lanes 4 and 95 must have moved away from the loaded state, and every other lane must
        // have kept it.
        EXPECT_EQ (stateDifference (*section, stored).empty(), ! ran) << lane;
        EXPECT_EQ (out0[lane] == -7.0f && out1[lane] == -7.0f, ! ran) << lane;
    }
}
} // namespace
