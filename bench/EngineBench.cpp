// CPU load of the processor's audio callback, linked directly (no hosting layer in between).
//
// Every scenario builds its own processor at 48 kHz with 256-sample blocks on the main stereo
// output, sets every parameter to its default and then the scenario's settings by identifier,
// starts its notes and renders a pre-roll, and then times one audio block per benchmark
// iteration. The counter "xRealTime" is the real-time factor: audio seconds rendered per CPU
// second (printed as a rate, "4.2/s" is 4.2 times real time). "prerollPeakDb" is the peak of the
// pre-roll (-200 for silence), to show whether the scenario sounds.
//
// Two more benchmarks time the preset browser's list: "preset_scan_10000" scans a preset folder of
// 10,000 files (20 packs of 10 categories of 50) into rows, and "preset_refilter_10000" filters
// those rows in the list for one typed character (the letter "e", in four names of ten).
//
// Every scenario runs three times: with the layers' batched voice rendering on the widest vector
// kernels the processor runs (the plug-in's path), as "<name>/sse2" on the SSE2 kernels, and as
// "<name>/scalar" with one voice at a time.
//
// Run it on one idle core for stable figures, for example:
//   taskset -c 2 orv_bench --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/CpuFeatures.h"
#include "engine/VoiceBatchRenderer.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "ui/presets/OrvPresetListBox.h"
#include "ui/presets/PresetRows.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double prerollSeconds = 0.5;
constexpr double blockSeconds = blockSize / sampleRate;

// Twelve notes over three octaves; in key mode DUAL each note starts a voice in both layers.
const std::vector<int> twelveNotes { 48, 52, 55, 59, 60, 64, 67, 71, 72, 76, 79, 83 };

struct Setting
{
    juce::String id;
    float normalisedValue;
};

struct Scenario
{
    const char* name;
    std::vector<Setting> settings;
    std::vector<int> notes;
    bool releaseAfterPreroll = false;
};

juce::String layerId (const char* stem, const char* layer) { return juce::String (stem) + layer; }

// The same setting on both layers.
void addBothLayers (std::vector<Setting>& settings, const char* stem, float value)
{
    settings.push_back ({ layerId (stem, ParamIds::lower), value });
    settings.push_back ({ layerId (stem, ParamIds::upper), value });
}

// Key mode DUAL, 12 voices per layer, the given voice-assign mode on both layers.
std::vector<Setting> dualTwelveVoices (float assignMode)
{
    std::vector<Setting> s { { ParamIds::keyMode, 0.0f }, { ParamIds::numberOfVoices, 1.0f } };
    addBothLayers (s, ParamIds::assignMode, assignMode);
    return s;
}

constexpr float polyII = 1.0f;        // "POLY II"
constexpr float unison = 1.0f / 3.0f; // "UNISON"

// The costliest oscillator and effect settings: VCO-1 TRI and VCO-2 SINE (the most oscillators per
// section), full cross-modulation with VCO-1 synced to VCO-2, the tone shelf, both choruses and
// the delay with feedback.
std::vector<Setting> heaviest (std::vector<Setting> s)
{
    addBothLayers (s, ParamIds::vco1Wave, 0.0f);
    addBothLayers (s, ParamIds::vco2Wave, 0.0f);
    addBothLayers (s, ParamIds::vco1CrossAmount, 1.0f);
    addBothLayers (s, ParamIds::vco2Sync, 1.0f);
    addBothLayers (s, ParamIds::vcoTone, 1.0f);
    addBothLayers (s, ParamIds::filterResonance, 0.5f);
    s.push_back ({ ParamIds::chorusOne, 1.0f });
    s.push_back ({ ParamIds::chorusTwo, 1.0f });
    s.push_back ({ ParamIds::delayDryWet, 0.5f });
    s.push_back ({ ParamIds::delayFeedback, 0.5f });
    return s;
}

std::vector<Setting> withUnisonSections (std::vector<Setting> s)
{
    addBothLayers (s, ParamIds::unisonoVoices, 1.0f); // six sections beside the main one
    addBothLayers (s, ParamIds::unisonoSpread, 0.5f);
    return s;
}

std::vector<Setting> withRelease (std::vector<Setting> s, float release)
{
    for (const char* env : { "1", "2" })
    {
        const auto stem = juce::String (ParamIds::releaseEnv) + env;
        s.push_back ({ stem + ParamIds::lower, release });
        s.push_back ({ stem + ParamIds::upper, release });
    }
    return s;
}

// One processor with its buffers.
class Rig
{
public:
    explicit Rig (const Scenario& scenario, juce::String& error)
    {
        core = std::make_unique<OrvCore>();
        core->setRateAndBufferSizeDetails (sampleRate, blockSize);
        core->prepareToPlay (sampleRate, blockSize);
        midi.ensureSize (4096);

        for (auto* p : core->getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        for (const auto& s : scenario.settings)
        {
            auto* p = core->params->getParameter (s.id);
            if (p == nullptr)
            {
                error = "unknown parameter " + s.id;
                return;
            }
            p->setValueNotifyingHost (s.normalisedValue);
        }
        // Voice-count and assign-mode changes release every voice at the next rendered sample:
        // one block without notes lets that happen before the scenario's notes start.
        render();
    }

    ~Rig() { core->releaseResources(); }

    void addNotes (const std::vector<int>& notes, bool on)
    {
        for (int note : notes)
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)
                              : juce::MidiMessage::noteOff (1, note, (juce::uint8) 64), 0);
    }

    void render()
    {
        core->processBlock (buffer, midi);
        midi.clear();
    }

    // Renders untimed blocks and returns their peak.
    float renderUntimed (double seconds)
    {
        float peak = 0.0f;
        for (int i = 0; i < (int) std::ceil (seconds / blockSeconds); ++i)
        {
            render();
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                peak = std::max (peak, buffer.getMagnitude (ch, 0, blockSize));
        }
        return peak;
    }

private:
    std::unique_ptr<OrvCore> core;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

double decibels (float gain) { return gain > 0.0f ? 20.0 * std::log10 (gain) : -200.0; }

void runScenario (benchmark::State& state, const Scenario& scenario)
{
    juce::String error;
    Rig rig (scenario, error);
    if (error.isNotEmpty())
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    // Release tails: every cycle starts the notes, lets them sound, releases them untimed and
    // then times the tails for three seconds.
    const int tailBlocks = (int) std::ceil (3.0 / blockSeconds);
    auto startCycle = [&]
    {
        rig.addNotes (scenario.notes, true);
        const float peak = rig.renderUntimed (prerollSeconds);
        if (scenario.releaseAfterPreroll)
        {
            rig.addNotes (scenario.notes, false);
            rig.render();
        }
        return peak;
    };

    const float prerollPeak = startCycle();
    int blocksLeft = tailBlocks;
    for (auto _ : state)
    {
        if (scenario.releaseAfterPreroll && blocksLeft-- == 0)
        {
            state.PauseTiming();
            startCycle();
            blocksLeft = tailBlocks - 1;
            state.ResumeTiming();
        }
        rig.render();
    }

    state.counters["xRealTime"] = benchmark::Counter ((double) state.iterations() * blockSeconds,
                                                      benchmark::Counter::kIsRate);
    state.counters["prerollPeakDb"] = decibels (prerollPeak);
}

std::vector<Scenario> scenarios()
{
    return {
        { "idle", {}, {} },
        { "one_voice", {}, { 60 } },
        { "poly24", dualTwelveVoices (polyII), twelveNotes },
        { "unison24", withUnisonSections (dualTwelveVoices (unison)), twelveNotes },
        { "poly24_heaviest_oscillators", heaviest (dualTwelveVoices (polyII)), twelveNotes },
        { "unison24_heaviest_oscillators", heaviest (withUnisonSections (dualTwelveVoices (unison))), twelveNotes },
        { "release_tails24", withRelease (dualTwelveVoices (polyII), 0.5f), twelveNotes, true },
    };
}

// A preset folder of 10,000 empty preset files below HOME, made on first use.
juce::File tenThousandPresets()
{
    static const juce::File folder = []
    {
        const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("bench-presets");
        const char* kinds[] = { "Bass", "Lead", "Pad", "Keys", "Brass", "Strings", "Sequence", "Effect", "Organ", "Pluck" };
        for (int pack = 1; pack <= 20; ++pack)
            for (auto* kind : kinds)
            {
                const auto category = root.getChildFile ("Pack " + juce::String (pack)).getChildFile (kind);
                category.createDirectory();
                for (int i = 1; i <= 50; ++i)
                    category.getChildFile (juce::String (kind) + " Sound " + juce::String (i) + ".pq7k").create();
            }
        return root;
    }();
    return folder;
}

void scanPresets (benchmark::State& state)
{
    const auto folder = tenThousandPresets();
    int rows = 0;
    for (auto _ : state)
    {
        const auto scanned = scanPresetRows (folder, ParamIds::presetExtension);
        rows = scanned.size();
        benchmark::DoNotOptimize (scanned.getRawDataPointer());
    }
    state.counters["rows"] = rows;
}

void refilterPresets (benchmark::State& state)
{
    OrvPresetListBox list;
    list.setSize (1074, 966);
    list.allRows = scanPresetRows (tenThousandPresets(), ParamIds::presetExtension);
    list.shownRows = list.allRows;
    for (auto _ : state)
        list.applyFilter ("e");
    state.counters["rows"] = list.allRows.size();
    state.counters["shown"] = list.shownRows.size();
}

// Processors write their settings and presets below HOME: give them a fresh one.
juce::File makePrivateHome()
{
    char pattern[] = "/tmp/orv_bench.XXXXXX";
    const char* dir = mkdtemp (pattern);
    if (dir == nullptr)
        return {};
    setenv ("HOME", dir, 1);
    setenv ("XDG_CACHE_HOME", (juce::String (dir) + "/.cache").toRawUTF8(), 1);
    return juce::File (dir);
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makePrivateHome();
    if (home == juce::File())
        return 1;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
        {
            // Each scenario with the layers' batched voices on the widest vector kernels this
            // processor runs (the plug-in's path), as "<name>/sse2" on the baseline kernels every
            // x86-64 processor runs, and as "<name>/scalar" with one voice at a time.
            enum class Path { widest, sse2, scalar };
            for (const auto& s : scenarios())
                for (const auto path : { Path::widest, Path::sse2, Path::scalar })
                {
                    const char* suffix = path == Path::widest ? "" : path == Path::sse2 ? "/sse2" : "/scalar";
                    benchmark::RegisterBenchmark ((juce::String (s.name) + suffix).toRawUTF8(),
                                                  [s, path] (benchmark::State& state)
                                                  {
                                                      VoiceBatchRenderer::setBatchedByDefault (path != Path::scalar);
                                                      orvcpu::setAvx2Allowed (path == Path::widest);
                                                      runScenario (state, s);
                                                      VoiceBatchRenderer::setBatchedByDefault (true);
                                                      orvcpu::setAvx2Allowed (true);
                                                  })
                        ->Unit (benchmark::kMicrosecond);
                }
            benchmark::RegisterBenchmark ("preset_scan_10000", scanPresets)->Unit (benchmark::kMillisecond);
            benchmark::RegisterBenchmark ("preset_refilter_10000", refilterPresets)->Unit (benchmark::kMillisecond);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    home.deleteRecursively();
    return result;
}
