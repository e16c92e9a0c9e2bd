// A typed value read back through a parameter's value texts (getValueForText), against one call
// of its value text (getText), per kind of parameter and text. A host may call it on the message
// thread at any time, so one call must stay well under a millisecond. The time is one reading in
// microseconds, and the counter "overText" that time over one value text's.
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>

#include "processor/OrvCore.h"
#include "params/ParamIds.h"

namespace
{
struct Case
{
    const char* label;
    const char* id;
    const char* typed;
    bool synced; // delay synced to the tempo
};

const Case cases[] = {
    { "volume, a number", ParamIds::masterVolume, "5", false },
    { "volume, no number", ParamIds::masterVolume, "abc", false },
    { "tune, a number with its unit", ParamIds::masterTune, "-12.5 cents", false },
    { "key mode, a name", ParamIds::keyMode, "whole", false },
    { "key mode, no name", ParamIds::keyMode, "bogus", false },
    { "delay time, a note value", ParamIds::delayTime, "1/4T", true },
    { "delay time, no note value", ParamIds::delayTime, "3/7", true },
    { "delay time, seconds", ParamIds::delayTime, "2 s", false },
    { "voices, past the end", ParamIds::numberOfVoices, "99", false },
};

void readTypedText (benchmark::State& state)
{
    const auto core = std::make_unique<OrvCore>();
    const auto& c = cases[state.range (0)];
    auto& params = *core->params;
    params.getParameter (ParamIds::delaySync)->setValueNotifyingHost (c.synced ? 1.0f : 0.0f);
    auto* parameter = params.getParameter (c.id);
    parameter->setValueNotifyingHost (0.3f);
    state.SetLabel (c.label);

    const juce::String typed (c.typed);
    const auto reading = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize (parameter->getValueForText (typed));
    const double readSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - reading).count()
                               / (double) state.iterations();

    // One value text, timed the same way for the ratio.
    constexpr int texts = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < texts; ++i)
        benchmark::DoNotOptimize (parameter->getText ((float) i / texts, 1024));
    const double textSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / texts;

    state.counters["overText"] = readSeconds / textSeconds;
}
} // namespace

BENCHMARK (readTypedText)->DenseRange (0, (int) std::size (cases) - 1)->Unit (benchmark::kMicrosecond);
