#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <string>

#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"
#include "processor/OrvCore.h"

namespace orvtest
{
// A program document as text: attributes of "program" and optional child elements as raw XML.
inline juce::String programDocument (const std::map<std::string, std::string>& attributes,
                                     const juce::String& children = {})
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<orv><programs><program");
    for (auto& [name, value] : attributes)
        text << " " << name << "=\"" << value << "\"";
    text << ">" << children << "</program></programs></orv>";
    return text;
}

inline float valueOf (OrvCore& core, const juce::String& id)
{
    return core.params->getParameterValue (id);
}

inline void setParam (OrvCore& core, const juce::String& id, float normalised)
{
    core.params->getParameter (id)->setValueNotifyingHost (normalised);
}

inline SynthEngineState& engineState (OrvCore& core) { return *core.engine->getState(); }
inline VoiceTuningSet& calibration (OrvCore& core) { return *core.engine->getTuningSet(); }

inline juce::MemoryBlock stateOf (OrvCore& core)
{
    juce::MemoryBlock block;
    core.getStateInformation (block);
    return block;
}

// The whole state of an instance as one text, for "nothing changed" comparisons.
inline juce::String snapshot (OrvCore& core)
{
    return core.createStateXml ({})->toString();
}
} // namespace orvtest
