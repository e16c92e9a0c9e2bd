// The voices' control values computed on rows (the layer's batched path) must be, bit for bit,
// what each voice computes on its own, and the rows of voices outside the batch must keep their
// state, through note starts, glides, retriggers, releases, MPE changes and a rate change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "VoiceTestSupport.h"
#include "engine/VoiceControlBatch.h"

// A named namespace: the unity build compiles this file together with other tests.
namespace voicecontroltest
{
namespace
{
using namespace voicetest;

constexpr int voiceCount = VoiceControlRows::maxVoices;

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Deterministic values in [0, 1).
struct Lcg
{
    uint32_t state = 12345u;
    float next() { state = state * 1664525u + 1013904223u; return (float) (state >> 8) * (1.0f / 16777216.0f); }
};

// The layer settings that choose branches of the control phase.
struct Settings
{
    int portamentoMode, vcoModDestination, pwmSource;
    bool pwmInvert, filterEnvIsEnv1, mpeFromStart;
};

// Twelve voices rendering alone (each on its own, in rows no batch touches) beside twelve that
// render on the batch's rows; both sets get the same notes and values.
struct Pair
{
    explicit Pair (orvcpu::SimdPath path) : batchRows (std::make_unique<VoiceControlRows> (path))
    {
        for (int i = 0; i < voiceCount; ++i)
        {
            rig.tunings[VoiceTuningSet::recordIndexFor (rig.layerName, i)].set (VoiceTuning::Detune, 0.1f + 0.07f * (float) i);
            rig.tunings[VoiceTuningSet::recordIndexFor (rig.layerName, i)].set (VoiceTuning::Cutoff, 0.9f - 0.05f * (float) i);
            alone.push_back (std::make_unique<SynthVoice> (i, &rig.mapping, &rig.drift, aloneRows.get()));
            batched.push_back (std::make_unique<SynthVoice> (i, &rig.mapping, &rig.drift, batchRows.get()));
        }
    }

    template <typename Action>
    void both (int i, Action action)
    {
        action (*alone[(size_t) i]);
        action (*batched[(size_t) i]);
    }

    LayerRig rig;
    std::unique_ptr<VoiceControlRows> aloneRows = std::make_unique<VoiceControlRows>();
    std::unique_ptr<VoiceControlRows> batchRows;
    std::vector<std::unique_ptr<SynthVoice>> alone, batched;
};

void runCase (orvcpu::SimdPath path, const Settings& settings)
{
    Pair pair (path);
    orvPlainStore (pair.rig.mapping.portamentoMode, settings.portamentoMode);
    orvPlainStore (pair.rig.mapping.portamentoAmount, 0.05f);   // glides of a few hundred samples
    orvPlainStore (pair.rig.mapping.env1Attack, 0.01f);
    orvPlainStore (pair.rig.mapping.env2Attack, 0.003f);
    orvPlainStore (pair.rig.mapping.env1Sustain, 0.4f);
    orvPlainStore (pair.rig.mapping.env2Release, 0.01f);
    Lcg random;

    for (int n = 0; n < 4000; ++n)
    {
        // Events: every voice starts, half of them restart (glides in the portamento modes), some
        // restart during their attack, the host rate changes, voices release, freed ones restart.
        for (int i = 0; i < voiceCount; ++i)
        {
            if (n == 3 * i || (n == 700 && i % 2 == 0) || (n == 40 + i && i % 3 == 0) || (n == 3000 && i < 4))
            {
                const int note = 40 + 5 * i + (n == 0 ? 0 : i % 2 == 0 ? 7 : -9);   // glides up and down
                pair.both (i, [&] (SynthVoice& v) { v.noteOn (note, 0.3f + 0.05f * (float) i); });
            }
            if (n == 2000 + 50 * i)
                pair.both (i, [] (SynthVoice& v) { v.release(); });
        }
        if (n == 1500)
            for (int i = 0; i < voiceCount; ++i)
                pair.both (i, [] (SynthVoice& v) { v.setSampleRate (48000.0f); });
        const int mpeVoice = (int) (random.next() * voiceCount);
        const float pressure = random.next(), bend = random.next() * 4.0f - 2.0f, timbre = random.next();
        pair.both (mpeVoice, [&] (SynthVoice& v) { v.setPressure (pressure); v.setNoteBend (bend); v.setMasterBend (bend * 0.25f); v.setTimbre (timbre); });

        SynthVoice::LayerSample layer;
        SynthVoice::readLayerSample (pair.rig.mapping, layer);
        layer.vcoModDestination = settings.vcoModDestination;
        layer.pwmSource = settings.pwmSource;
        layer.pwmInvert = settings.pwmInvert;
        layer.filterEnvIsEnv1 = settings.filterEnvIsEnv1;
        layer.mpe = settings.mpeFromStart != (n >= 2500);   // the level smoother's base changes
        layer.levelConstant = layer.mpe ? 800.0f : 4.0f;
        layer.lfoMod = random.next() * 2.0f - 1.0f;
        layer.crossWithLfo = layer.vcoModDestination == 3 ? layer.crossAmount + layer.lfoMod / 24.0f : 0.0f;
        layer.pwmDepth = 0.45f;
        layer.pwmLfo = random.next();
        layer.lfoCutoff = random.next();
        layer.filterKeyfollow = 0.7f;
        layer.filterEnvAmount = 0.8f;
        layer.filterVelocity = 0.5f;
        layer.vcoModEnvAmount = 2.5f;
        layer.pressureFloor = 0.4f;
        layer.mpeVolumeAmount = 0.6f;
        layer.lfoGain = 0.75f + 0.25f * random.next();

        // Some voices sit out some samples: their rows must keep their state.
        const uint32_t active = ((uint32_t) (random.next() * 4096.0f) | 0x421u) & ((1u << voiceCount) - 1u);
        SynthVoice::SampleControls expected[voiceCount];
        for (int i = 0; i < voiceCount; ++i)
            if ((active >> i) & 1u)
            {
                pair.alone[(size_t) i]->beginSample (layer, expected[i]);
                pair.batched[(size_t) i]->prepareControlRow (layer);
            }
        voicecontrols::process (*pair.batchRows, layer, active);

        const auto& a = *pair.aloneRows;
        const auto& b = *pair.batchRows;
        for (int i = 0; i < voiceCount; ++i)
        {
            const auto& e = expected[i];
            if ((active >> i) & 1u)
            {
                const float batchOutputs[] = { b.pitch[i], b.vco1Offset[i], b.vco2Offset[i], b.crossMod[i],
                                               b.pulseWidth[i], b.cutoffControl[i], b.gain[i] };
                const float aloneOutputs[] = { e.pitch, e.vco1Offset, e.vco2Offset, e.crossMod,
                                               e.pulseWidth, e.cutoffControl, e.gain };
                for (int k = 0; k < 7; ++k)
                    ASSERT_TRUE (sameBits (batchOutputs[k], aloneOutputs[k]))
                        << "output " << k << " voice " << i << " sample " << n << ": " << batchOutputs[k] << " vs " << aloneOutputs[k];
            }
            const float batchState[] = { b.glidePosition[i], b.glideStep[i], b.bendState[i], b.cutoffState[i],
                                         b.levelState[i], b.levelG[i], b.levelCoefficient[i], b.bendG[i], b.cutoffG[i] };
            const float aloneState[] = { a.glidePosition[i], a.glideStep[i], a.bendState[i], a.cutoffState[i],
                                         a.levelState[i], a.levelG[i], a.levelCoefficient[i], a.bendG[i], a.cutoffG[i] };
            for (int k = 0; k < 9; ++k)
                ASSERT_TRUE (sameBits (batchState[k], aloneState[k]))
                    << "state " << k << " voice " << i << " sample " << n << ": " << batchState[k] << " vs " << aloneState[k];
            ASSERT_EQ (pair.batched[(size_t) i]->isFirstSample(), pair.alone[(size_t) i]->isFirstSample());
        }
    }
}

const Settings cases[] = {
    // portamento, VCO modulator destination, PWM source, PWM inverted, filter envelope ENV-1, MPE at start
    { 0, 0, 0, false, true, false },
    { 1, 1, 1, true, false, true },
    { 2, 2, 3, false, true, true },
    { 2, 3, 2, true, false, false },
    { 1, 4, 4, false, true, false },   // no modulator destination, fixed width
};
} // namespace
} // namespace voicecontroltest

using voicecontroltest::cases;
using voicecontroltest::runCase;

TEST (VoiceControlBatch, LanesMatchEachVoiceAloneOnSse2)
{
    for (size_t c = 0; c < std::size (cases); ++c)
    {
        SCOPED_TRACE ("case " + std::to_string (c));
        runCase (orvcpu::SimdPath::sse2, cases[c]);
    }
}

TEST (VoiceControlBatch, LanesMatchEachVoiceAloneOnAvx2)
{
    if (! orvcpu::hasAvx2())
        GTEST_SKIP() << "no AVX2 here";
    for (size_t c = 0; c < std::size (cases); ++c)
    {
        SCOPED_TRACE ("case " + std::to_string (c));
        runCase (orvcpu::SimdPath::avx2, cases[c]);
    }
}
