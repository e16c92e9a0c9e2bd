// Blocks that carry many MIDI events, all at their first sample (a MIDI file with thousands of
// notes at one tick plays this way). The cost should grow with the count N, not with N squared:
// compare the time of 40000 events with four times that of 10000.
//
// "manyEventsInOneBlock": each iteration hands one 256-sample block with N events, note-ons and
// note-offs in turn over five octaves, to processBlock of a processor with the default patch; the
// note echoes go to its MIDI output, as in a host. Only processBlock is timed.
//
// "hostToolBlockOfEvents": the host tool's render puts N note-ons due at one sample into one
// block's MIDI buffer (MidiPhrase::fillBlock).
#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>

#include "processor/OrvCore.h"
#include "tools/orvhost/MidiPhrase.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::MidiBuffer manyEventsAtOnePosition (int count)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        const int note = 36 + (i / 2) % 60;
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)
                                  : juce::MidiMessage::noteOff (1, note, (juce::uint8) 64),
                       0);
    }
    return midi;
}

void manyEventsInOneBlock (benchmark::State& state)
{
    const int count = (int) state.range (0);
    const auto events = manyEventsAtOnePosition (count);

    OrvCore core;
    core.setRateAndBufferSizeDetails (sampleRate, blockSize);
    core.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int echoed = 0;

    for (auto _ : state)
    {
        midi = events;
        const auto start = std::chrono::steady_clock::now();
        core.processBlock (buffer, midi);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        echoed = midi.getNumEvents();
    }
    state.counters["echoed"] = echoed;
    core.releaseResources();
}
void hostToolBlockOfEvents (benchmark::State& state)
{
    const int count = (int) state.range (0);
    juce::MidiMessageSequence sequence;
    for (int i = 0; i < count; ++i)
        sequence.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 60, (juce::uint8) 100), 0.0);
    juce::MidiBuffer block;
    for (auto _ : state)
        benchmark::DoNotOptimize (MidiPhrase::fillBlock (sequence, 0, 0, blockSize, sampleRate, block));
    state.counters["events"] = block.getNumEvents();
}
} // namespace

BENCHMARK (manyEventsInOneBlock)->Arg (10000)->Arg (40000)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (hostToolBlockOfEvents)->Arg (10000)->Arg (40000)->Unit (benchmark::kMillisecond);
