#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Hands a plug-in its own state block (what the plug-in's getStateInformation writes) through the
// hosting layer of the plug-in's format: the framework's VST3 host expects the block inside its own
// per-format state wrapper, its VST2 host passes it on as the plug-in's chunk.
// False with an error text for a format that cannot take the block.
bool setPluginStateBlock (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block, juce::String& error);

// The plug-in's own state block, taken out of the hosting layer of its format (the reverse of
// setPluginStateBlock). False when the format's host gives none.
bool getPluginStateBlock (juce::AudioPluginInstance& instance, juce::MemoryBlock& block);

// Whether a host state read from a file (what the format's host gives from getStateInformation)
// can be handed to the instance: every length that the format's host reads from it, and decodes
// or allocates by, must fit the bytes present (the VST3 host's base-64 length prefixes, the VST2
// host's fxb/fxp chunk sizes and counts), and the VST3 host's wrapper document must be one that
// the framework's recursive parser may be given (ProgramXml::plainDocumentProblem: at most 32
// levels deep, well-formed), as must the private data section that the framework's VST3 adapter
// in the plug-in reads recursively from the end of the component state (its length fits, at most
// 1 KB). False with the reason otherwise. A state whose framing the host does
// not take is passed: the host reads nothing from it, and nothing is restored.
bool hostStateLengthsFit (juce::AudioPluginInstance& instance, const void* data, size_t numBytes, juce::String& reason);
