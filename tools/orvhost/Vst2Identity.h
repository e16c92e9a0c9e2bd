#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <ostream>

// What a VST 2.4 host reads from the plug-in's AEffect beyond the framework's plug-in description:
// unique ID, category, state-as-chunks flag and MIDI channel counts. Prints nothing for other formats.
void printVst2Identity (juce::AudioPluginInstance& instance, const juce::PluginDescription& description,
                        std::ostream& out);

// Gives a VST2 plug-in the editor's idle call (effEditIdle), as a host does while it shows the
// plug-in's editor; false, calling nothing, for other formats. Message thread only.
bool idleVst2Editor (juce::AudioPluginInstance& instance, const juce::PluginDescription& description);
