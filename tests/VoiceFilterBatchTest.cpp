// The batched voice filter path must give every voice exactly the bits of that voice's own scalar
// path (ladder, decimator, drive compensation, high-pass), however the voices around it behave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/VoiceFilterBatch.h"

namespace
{
constexpr int voices = VoiceFilterBatch::maxVoices;

uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

// Equal bits, or both NaN: which NaN an operation passes on depends on operand order, which the
// compiler may swap in commutative operations, so NaN signs and payloads are not compared.
bool sameValue (float a, float b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

template <typename T>
bool sameBytes (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// One voice's filter path as the voice renders it.
struct ScalarVoice
{
    LadderFilter ladder;
    HalfBandDecimator decimator;
    OnePoleFilter highPass;

    void setSampleRate (float rate)
    {
        ladder.setSampleRate (rate);
        highPass.setSampleRate (rate);
    }

    void clear()
    {
        ladder.clear();
        decimator.clear();
        highPass.reset();
    }

    void render (const VoiceFilterBatch::Inputs& in, int v, float& left, float& right)
    {
        float filtered[2];
        ladder.process (decimator, in.leftA[v], in.leftB[v], in.rightA[v], in.rightB[v], in.cutoffControl[v],
                        in.resonance, in.slope, filtered[0], filtered[1]);
        filtered[0] *= in.driveCompensation;
        filtered[1] *= in.driveCompensation;
        if (highPass.cutoff != in.highPassHz)
            highPass.setCutoff (in.highPassHz);
        left = filtered[0] - highPass.processLane (0, filtered[0]);
        right = filtered[1] - highPass.processLane (1, filtered[1]);
    }
};

// Deterministic test signal in [-1, 1].
struct Lcg
{
    uint32_t state;
    float next() { state = state * 1664525u + 1013904223u; return (float) (int32_t) state * 4.656613e-10f; }
};

struct Rig
{
    ScalarVoice scalar[voices];
    VoiceFilterBatch batch;
    VoiceFilterBatch::Inputs in;
    VoiceFilterBatch::Outputs out;
    Lcg lcg { 12345u };

    Rig (float resonance, int slope, VoiceFilterBatch::Path path) : batch (path)
    {
        OrvRandom::setSeed (77u);
        const float rates[] = { 44100.0f, 48000.0f, 96000.0f };
        for (int v = 0; v < voices; ++v)
        {
            scalar[v] = ScalarVoice();
            scalar[v].setSampleRate (rates[v % 3]);
            scalar[v].highPass.setCutoff (8.0f);
            scalar[v].ladder.jitterPhase1 = 0.08f * (float) v;
        }
        // Lets the cutoff run past 0.99 of the rate, where the set-up holds theta.
        scalar[5].ladder.maximumCutoff = 1.0e6f;
        in.resonance = resonance;
        in.slope = slope;
        in.driveCompensation = 0.7f;
    }

    // Fills the inputs of sample n: per-voice cutoff ranges from far below audio to beyond the
    // limit, with slow sweeps; voice 0 is driven hard into saturation. The voices in monoVoices
    // (bit v = voice v) get their left inputs on the right channel too.
    void makeInputs (int n, uint32_t monoVoices = 0)
    {
        const float controls[voices] = { 0.5f, -0.6f, 0.1f, 0.9f, 1.3f, 1.0f,
                                         0.3f, 0.7f, 1.0f, 0.0f, 0.6f, 1.2f };
        for (int v = 0; v < voices; ++v)
        {
            // Silence at the end lets the states decay through the range that is flushed to zero.
            const float amp = n >= 3300 ? 0.0f : v == 0 ? 6.0f : 0.5f + 0.1f * (float) v;
            in.leftA[v] = amp * lcg.next();
            in.leftB[v] = amp * lcg.next();
            in.rightA[v] = amp * lcg.next();
            in.rightB[v] = v == 1 ? 0.0f : amp * lcg.next();
            in.cutoffControl[v] = controls[v] + 0.2f * std::sin ((float) n * 0.003f * (float) (v + 1));
            if ((monoVoices >> v) & 1u)
            {
                in.rightA[v] = in.leftA[v];
                in.rightB[v] = in.leftB[v];
            }
        }
        // Voice 5 goes past 0.99 of the rate for a while (the ladder does not stay stable there).
        if (n >= 150 && n < 250)
            in.cutoffControl[5] = 1.5f;
        const float highPassSteps[] = { 8.0f, 8.0f, 30.0f, 200.0f, 8.5f, 1000.0f };
        in.highPassHz = highPassSteps[(n / 700) % 6];
    }

    // Runs voice v's scalar path on the current inputs; false (reported up to a few times) when
    // its output differs from the batch's.
    bool scalarMatchesBatch (int n, int v)
    {
        float l, r;
        scalar[v].render (in, v, l, r);
        const bool same = sameValue (l, out.highLeft[v]) && sameValue (r, out.highRight[v]);
        if (! same && ++reported <= 5)
            ADD_FAILURE() << "sample " << n << " voice " << v << ": scalar " << l << " " << r << ", batch "
                          << out.highLeft[v] << " " << out.highRight[v];
        return same;
    }

    int reported = 0;
};

void expectSameState (Rig& rig)
{
    for (int v = 0; v < voices; ++v)
    {
        ScalarVoice stored;
        rig.batch.storeVoice (v, stored.ladder, stored.decimator, stored.highPass);
        EXPECT_TRUE (sameBytes (stored.ladder, rig.scalar[v].ladder)) << "ladder of voice " << v;
        EXPECT_TRUE (sameBytes (stored.decimator, rig.scalar[v].decimator)) << "decimator of voice " << v;
        EXPECT_TRUE (sameBytes (stored.highPass, rig.scalar[v].highPass)) << "high-pass of voice " << v;
    }
}

struct ModeCase
{
    float resonance;
    int slope;
};

// Each test runs on every instruction-set path; a path the processor lacks is skipped.
class VoiceFilterBatchPaths : public testing::TestWithParam<VoiceFilterBatch::Path>
{
protected:
    void SetUp() override
    {
        if (GetParam() == VoiceFilterBatch::Path::avx2 && ! orvcpu::hasAvx2())
            GTEST_SKIP() << "this processor has no AVX2";
    }

    // A rig on the path under test.
    Rig makeRig (float resonance, int slope) const
    {
        Rig rig (resonance, slope, GetParam());
        EXPECT_EQ (rig.batch.getPath(), GetParam());
        return rig;
    }
};

std::string pathName (const testing::TestParamInfo<VoiceFilterBatch::Path>& info)
{
    return info.param == VoiceFilterBatch::Path::avx2 ? "Avx2" : "Sse2";
}

INSTANTIATE_TEST_SUITE_P (VoiceFilterBatch, VoiceFilterBatchPaths,
                          testing::Values (VoiceFilterBatch::Path::sse2, VoiceFilterBatch::Path::avx2), pathName);

TEST_P (VoiceFilterBatchPaths, EveryVoiceMatchesItsScalarPathBitForBit)
{
    const ModeCase cases[] = { { 0.3f, 1 }, { 1.2f, 0 }, { 1.2f, 1 }, { 1.0f, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "resonance " << c.resonance << ", slope " << c.slope);
        Rig rig = makeRig (c.resonance, c.slope);

        // Some history before the state moves into the batch.
        for (int n = 0; n < 64; ++n)
        {
            rig.makeInputs (n);
            float l, r;
            for (int v = 0; v < voices; ++v)
                rig.scalar[v].render (rig.in, v, l, r);
        }
        for (int v = 0; v < voices; ++v)
            rig.batch.loadVoice (v, rig.scalar[v].ladder, rig.scalar[v].decimator, rig.scalar[v].highPass);

        float firstRates[voices];
        for (int v = 0; v < voices; ++v)
            firstRates[v] = rig.scalar[v].ladder.jitterRate1;
        bool heldTheta = false;
        int mismatches = 0;
        for (int n = 0; n < 5000; ++n)
        {
            // Each voice pauses now and then on its own period, so every mix of active and
            // inactive voices in a vector and in a set-up group occurs; voices 8 to 11 all pause
            // for a stretch.
            uint32_t mask = 0;
            for (int v = 0; v < voices; ++v)
                if ((n / (150 + 37 * v)) % 4 != 3 && ! (v >= 8 && n >= 3000 && n < 3300))
                    mask |= 1u << v;

            if (n == 1700)
                for (int v : { 2, 5, 9 })
                {
                    rig.scalar[v].clear();
                    rig.batch.clearVoice (v);
                }
            if (n == 2500)
            {
                rig.scalar[7].setSampleRate (32000.0f);
                rig.batch.loadVoice (7, rig.scalar[7].ladder, rig.scalar[7].decimator, rig.scalar[7].highPass);
            }

            rig.makeInputs (n);
            rig.batch.process (rig.in, mask, rig.out);
            for (int v = 0; v < voices; ++v)
            {
                if ((mask & (1u << v)) == 0)
                    continue;
                mismatches += rig.scalarMatchesBatch (n, v) ? 0 : 1;
                const auto& ladder = rig.scalar[v].ladder;
                heldTheta = heldTheta || ladder.cutoff * ladder.inverseSampleRate > 0.99f;
            }
        }
        EXPECT_EQ (mismatches, 0);
        expectSameState (rig);

        // The run must have gone through the rare set-up branches.
        EXPECT_TRUE (heldTheta);
        int redrawn = 0;
        for (int v = 0; v < voices; ++v)
            redrawn += rig.scalar[v].ladder.jitterRate1 != firstRates[v] ? 1 : 0;
        EXPECT_GE (redrawn, 6);
    }
}

// Voices with the same input on both channels run one lane for both; a voice whose channels once
// differed keeps both lanes until its lanes are written again with equal channels.
TEST_P (VoiceFilterBatchPaths, VoicesWithTheSameInputOnBothChannelsMatchTheirScalarPaths)
{
    const ModeCase cases[] = { { 1.2f, 0 }, { 1.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "resonance " << c.resonance << ", slope " << c.slope);
        Rig rig = makeRig (c.resonance, c.slope);
        for (int v = 0; v < voices; ++v)
            rig.batch.loadVoice (v, rig.scalar[v].ladder, rig.scalar[v].decimator, rig.scalar[v].highPass);
        EXPECT_EQ (rig.batch.voicesWithDifferentChannels(), 0u);

        int mismatches = 0;
        for (int n = 0; n < 3000; ++n)
        {
            // Voices 0 to 7 always the same on both channels; 8 to 11 different until sample 1000,
            // then the same; 8 and 9 are cleared at 2000, which makes their channels equal again.
            const uint32_t mono = n < 1000 ? 0xFFu : 0xFFFu;
            uint32_t mask = 0;
            for (int v = 0; v < voices; ++v)
                if ((n / (150 + 37 * v)) % 4 != 3)
                    mask |= 1u << v;
            if (n == 2000)
                for (int v : { 8, 9 })
                {
                    rig.scalar[v].clear();
                    rig.batch.clearVoice (v);
                }
            rig.makeInputs (n, mono);
            rig.batch.process (rig.in, mask, rig.out);
            for (int v = 0; v < voices; ++v)
                if ((mask >> v) & 1u)
                    mismatches += rig.scalarMatchesBatch (n, v) ? 0 : 1;
        }
        EXPECT_EQ (mismatches, 0);
        expectSameState (rig);
        EXPECT_EQ (rig.batch.voicesWithDifferentChannels(), 0xC00u);
    }
}

TEST_P (VoiceFilterBatchPaths, NonFiniteInputOnOneVoiceLeavesTheOthersUntouched)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Rig rig = makeRig (1.2f, 0);
    for (int v = 0; v < voices; ++v)
        rig.batch.loadVoice (v, rig.scalar[v].ladder, rig.scalar[v].decimator, rig.scalar[v].highPass);

    // Voice 2 shares its vector with voice 3 and its set-up group with voices 0 to 3.
    const int broken[] = { 2, 6, 9 };
    int mismatches = 0;
    for (int n = 0; n < 1500; ++n)
    {
        rig.makeInputs (n);
        if (n >= 100)
        {
            rig.in.leftA[2] = nan;
            rig.in.rightB[6] = inf;
            rig.in.cutoffControl[6] = inf;
            rig.in.cutoffControl[9] = nan;
            rig.in.leftB[9] = -inf;
        }
        rig.batch.process (rig.in, (1u << voices) - 1u, rig.out);
        for (int v = 0; v < voices; ++v)
        {
            if (std::find (std::begin (broken), std::end (broken), v) != std::end (broken))
                continue;
            mismatches += rig.scalarMatchesBatch (n, v) ? 0 : 1;
        }
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_TRUE (std::isnan (rig.out.highLeft[2]));
}

TEST (VoiceFilterBatch, ConstructionLeavesTheRandomSequenceAlone)
{
    OrvRandom::setSeed (5u);
    const int expected = OrvRandom::next();
    OrvRandom::setSeed (5u);
    const VoiceFilterBatch batch;
    EXPECT_EQ (OrvRandom::next(), expected);
}
} // namespace
