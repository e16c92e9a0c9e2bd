#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AdsrEnvelope.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/ParamHelperLayer.h"
#include "engine/PlainField.h"
#include "engine/SynthEngineState.h"
#include "engine/SynthVoice.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VoiceManager.h"
#include "params/Params.h"
#include "BareProcessor.h"

#include <string>

namespace voicetest
{
// The smallest processor that can own a parameter set.
using HeadlessProcessor = orvtest::BareProcessor;

// Echo events as text in buffer order, e.g. "off60 on62/0": the velocity byte is shown when it
// is not 127, the channel when it is not 1.
inline std::string describeEchoes (const juce::MidiBuffer& events)
{
    std::string text;
    for (const auto meta : events)
    {
        const auto* d = meta.data;
        if (! text.empty())
            text += ' ';
        const int channel = (d[0] & 15) + 1;
        text += (d[0] & 0xF0) == 0x90 ? "on" : (d[0] & 0xF0) == 0x80 ? "off" : "?";
        text += std::to_string (d[1]);
        if (d[2] != 127)
            text += "/" + std::to_string (d[2]);
        if (channel != 1)
            text += "@ch" + std::to_string (channel);
    }
    return text;
}

// One layer's voice manager with its parameter mapping and shared state, without an engine.
struct LayerRig
{
    explicit LayerRig (const char* name = "2") : layerName (name)
    {
        echo.beginBlock();
        mapping.registerParameters();
        // short, plain envelopes so that released voices become free quickly
        for (auto* f : { &mapping.env1Release, &mapping.env2Release, &mapping.env1Attack, &mapping.env2Attack })
            orvPlainStore (*f, 0.0f);
        orvPlainStore (mapping.env1Sustain, 1.0f);
        orvPlainStore (mapping.env2Sustain, 1.0f);
        orvPlainStore (mapping.portamentoMode, 0);
    }

    // What the layer does each sample: apply a pending all-notes-off, render every busy voice.
    void render (int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            voices.processAllNotesOff();
            float l = 0.0f, r = 0.0f;
            for (int v = 0; v < VoiceManager::numVoices; ++v)
                if (voices.getVoice (v).needsRender())
                    voices.getVoice (v).renderSample (l, r);
        }
    }

    // Echoes written since the last call.
    std::string takeEchoes()
    {
        auto text = describeEchoes (echo.events);
        echo.events.clear();
        return text;
    }

    juce::String layerName;
    HeadlessProcessor processor;
    Params params { processor };
    MidiOutputBuffer echo;
    VoiceTuningSet tunings;
    SynthEngineState state { &echo, &tunings };
    ParamHelperLayer mapping { &state, layerName, &params, nullptr };
    VcoPitchInstability drift;
    VoiceManager voices { &params, &mapping, &drift };
};
} // namespace voicetest
