// Blocks that carry many MIDI events, all at their first sample (a MIDI file with thousands of
// notes at one tick plays this way). The cost should grow with the count N, not with N squared:
// compare the time of 40000 events with four times that of 10000.
//
// "manyEventsInOneBlock": each iteration hands one 256-sample block with N events, note-ons and
// note-offs in turn over five octaves, to processBlock of a processor with the default patch; the
// note echoes go to its MIDI output, as in a host. Only processBlock is timed.
//
// "hostToolBlockOfEvents": the host tool's render puts N note-ons due at one sample into the MIDI
// buffers of the blocks it hands the plug-in (MidiPhrase::fillBlock, at most maxEventsPerBlock
// events a block, so the N events take blocks of one sample each but the last).
//
// "hostToolRenderOfEvents": the host tool's render of a MIDI file of N note-ons at one tick
// through a processor with the default patch: 256-sample blocks, split where they would carry
// more than maxEventsPerBlock events, until every event is played. With the second argument 1
// each block's events are handed over as the framework's VST2 layers do, one by one into a new
// buffer (MidiBuffer::addEvent, whose cost grows with the events already in the buffer); the cap
// bounds that cost per block. The whole render is timed.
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

juce::MidiMessageSequence noteOnsAtOneTick (int count)
{
    juce::MidiMessageSequence sequence;
    for (int i = 0; i < count; ++i)
        sequence.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 60, (juce::uint8) 100), 0.0);
    return sequence;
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
    const auto sequence = noteOnsAtOneTick (count);
    juce::MidiBuffer block;
    int blocks = 0;
    for (auto _ : state)
    {
        blocks = 0;
        for (juce::int64 start = 0, next = 0; next < count; ++blocks)
        {
            const auto fill = MidiPhrase::fillBlock (sequence, (int) next, start, blockSize, sampleRate, block);
            next = fill.next;
            start += fill.numSamples;
        }
    }
    state.counters["blocks"] = blocks;
}

void hostToolRenderOfEvents (benchmark::State& state)
{
    const int count = (int) state.range (0);
    const bool oneByOne = state.range (1) != 0;
    const auto sequence = noteOnsAtOneTick (count);

    OrvCore core;
    core.setRateAndBufferSizeDetails (sampleRate, blockSize);
    core.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer block, handedOver;
    int blocks = 0;

    for (auto _ : state)
    {
        blocks = 0;
        for (juce::int64 start = 0, next = 0; next < count; start += blockSize)
        {
            for (int done = 0; done < blockSize; ++blocks)
            {
                const auto fill = MidiPhrase::fillBlock (sequence, (int) next, start + done, blockSize - done,
                                                         sampleRate, block);
                next = fill.next;
                done += fill.numSamples;
                auto* midi = &block;
                if (oneByOne)
                {
                    handedOver.clear();
                    for (const auto event : block)
                        handedOver.addEvent (event.data, event.numBytes, event.samplePosition);
                    midi = &handedOver;
                }
                juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, fill.numSamples);
                piece.clear();
                core.processBlock (piece, *midi);
            }
        }
    }
    state.counters["blocks"] = blocks;
    core.releaseResources();
}
} // namespace

BENCHMARK (manyEventsInOneBlock)->Arg (10000)->Arg (40000)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (hostToolBlockOfEvents)->Arg (10000)->Arg (40000)->Unit (benchmark::kMillisecond);
BENCHMARK (hostToolRenderOfEvents)
    ->Args ({ 10000, 0 })->Args ({ 40000, 0 })->Args ({ 10000, 1 })->Args ({ 40000, 1 })
    ->Unit (benchmark::kMillisecond);
