#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <ostream>

// What a VST 2.4 host reads from the plug-in's AEffect beyond the framework's plug-in description:
// unique ID, category, state-as-chunks flag and MIDI channel counts. Prints nothing for other formats.
void printVst2Identity (juce::AudioPluginInstance& instance, const juce::PluginDescription& description,
                        std::ostream& out);
