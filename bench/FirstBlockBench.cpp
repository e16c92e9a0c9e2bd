// The first audio block after prepareToPlay against the blocks that follow it, per sample rate.
//
// Each iteration builds a processor (default patch, eight voices), lets the host set the rate and
// prepare, and renders the first block with an eight-note chord at its sample 0, then 400 more
// blocks while the chord sounds. Building and preparing are not timed. The iteration time is the
// first block; the counters give, in microseconds, the first block ("firstUs"), the median and
// the slowest of the following blocks ("medianUs", "slowestSteadyUs"), and the first block over
// the median ("firstOverMedian"). Hosts start playback and offline exports this way, so a first
// block far above the median is a dropout at every start.
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "processor/OrvCore.h"
#include "params/ParamIds.h"

namespace
{
constexpr int blockSize = 256;
constexpr int steadyBlocks = 400;
const int chord[] = { 48, 52, 55, 59, 60, 64, 67, 71 };

double microsecondsOf (std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro> (d).count();
}

void firstBlock (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    double firstSum = 0.0, medianSum = 0.0, slowest = 0.0, ratioSum = 0.0;
    int runs = 0;

    for (auto _ : state)
    {
        auto core = std::make_unique<OrvCore>();
        if (auto* voices = core->params->getParameter (ParamIds::numberOfVoices))
            voices->setValueNotifyingHost (7.0f / 11.0f); // eight voices
        core->setRateAndBufferSizeDetails (rate, blockSize);
        core->prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int note : chord)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        const auto start = std::chrono::steady_clock::now();
        core->processBlock (buffer, midi);
        const auto first = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (std::chrono::duration<double> (first).count());

        std::vector<double> steady;
        steady.reserve (steadyBlocks);
        for (int b = 0; b < steadyBlocks; ++b)
        {
            midi.clear();
            const auto t0 = std::chrono::steady_clock::now();
            core->processBlock (buffer, midi);
            steady.push_back (microsecondsOf (std::chrono::steady_clock::now() - t0));
        }
        std::nth_element (steady.begin(), steady.begin() + steadyBlocks / 2, steady.end());
        const double median = steady[steadyBlocks / 2];
        const double firstUs = microsecondsOf (first);
        firstSum += firstUs;
        medianSum += median;
        ratioSum += firstUs / median;
        slowest = std::max (slowest, *std::max_element (steady.begin(), steady.end()));
        ++runs;

        core->releaseResources();
    }

    if (runs > 0)
    {
        state.counters["firstUs"] = firstSum / runs;
        state.counters["medianUs"] = medianSum / runs;
        state.counters["slowestSteadyUs"] = slowest;
        state.counters["firstOverMedian"] = ratioSum / runs;
    }
}
} // namespace

BENCHMARK (firstBlock)->Arg (44100)->Arg (48000)->Arg (96000)->UseManualTime()->Iterations (20)->Unit (benchmark::kMicrosecond);
