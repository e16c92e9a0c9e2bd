#pragma once

#include "processor/OrvCore.h"
#include "params/ParamIds.h"

#include "engine/MidiOutputBuffer.h"
#include "engine/OrvMpeProcessor.h"
#include "engine/SynthEngine.h"

#include <initializer_list>
#include <limits>
#include <utility>

namespace miditest
{
// Drives a processor's MIDI dispatcher and engine sample by sample, as the audio callback does.
struct DispatchRig
{
    DispatchRig()
    {
        if (core.mpeProcessor == nullptr)
            core.mpeProcessor = std::make_unique<OrvMpeProcessor> (core.engine.get());
        core.midiOutputBuffer->beginBlock();
        // As before the first block of a host: the engine's start-up requests are applied.
        core.prepareToPlay (44100.0, 512);
        play ({}, 1);
        core.midiOutputBuffer->events.clear();
        core.midiOutputBuffer->position = 0;
    }

    // The rig plays a buffer in parts, as one long block: events after the samples played wait.
    static constexpr int noBlockEnd = std::numeric_limits<int>::max();

    // Runs `samples` samples with the given (sample position, message) events.
    void play (std::initializer_list<std::pair<int, juce::MidiMessage>> events, int samples = 16)
    {
        juce::MidiBuffer buffer;
        for (const auto& e : events)
            buffer.addEvent (e.second, e.first);
        play (buffer, samples);
    }

    void play (const juce::MidiBuffer& buffer, int samples)
    {
        auto it = buffer.begin();
        core.startMidiEvents (it, buffer.end(), noBlockEnd);
        for (int i = 0; i < samples; ++i)
        {
            core.processMidiEvents (it, buffer.end(), i);
            float s[6] {};
            core.engine->processSample (s[0], s[1], s[2], s[3], s[4], s[5]);
            ++core.midiOutputBuffer->position;
        }
    }

    // The processor's MPE switch, as the "mpeEnabled" listener and the next event apply it.
    void setMpe (bool on)
    {
        set (ParamIds::mpeEnabled, on ? 1.0f : 0.0f);
        core.mpeProcessor->parameterChanged (ParamIds::mpeEnabled, on ? 1.0f : 0.0f);
        core.mpeProcessor->applyPendingMode();
    }

    void set (const juce::String& id, float value) { param (id)->setValueNotifyingHost (value); }
    float value (const juce::String& id) { return param (id)->getValue(); }
    juce::RangedAudioParameter* param (const juce::String& id) { return core.params->getParameter (id); }

    OrvCore core;
};

inline juce::MidiMessage cc (int channel, int number, int value)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
} // namespace miditest
