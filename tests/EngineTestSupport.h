#pragma once

#include <gtest/gtest.h>

#include "TestHome.h"
#include "engine/SynthEngine.h"
#include "engine/SynthEngineLayer.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceManager.h"
#include "processor/OrvCore.h"
#include "params/Params.h"

namespace orvtest
{
// A processor in a fresh home folder, with shortcuts to set parameters (normalised, notifying
// listeners as the host does) and to reach the engine's parts.
struct EngineFixture
{
    EngineFixture() : home (useFreshHome()), core (std::make_unique<OrvCore>()) {}

    void set (const juce::String& id, float normalised)
    {
        auto* param = core->params->getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (normalised);
    }

    SynthEngine& engine() { return *core->engine; }
    ParamHelperLayer& lower() { return *core->engine->getLowerLayer()->getParamHelper(); }
    ParamHelperLayer& upper() { return *core->engine->getUpperLayer()->getParamHelper(); }

    juce::File home;
    std::unique_ptr<OrvCore> core;
};

// How many voices of a layer hold a note.
inline int gatedVoices (SynthEngineLayer& layer)
{
    int n = 0;
    for (int i = 0; i < VoiceManager::numVoices; ++i)
        n += layer.getVoiceManager()->getVoice (i).isGated() ? 1 : 0;
    return n;
}
} // namespace orvtest
