#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <ostream>

// One loaded plug-in instance with the format manager that made it.
class HostSession
{
public:
    HostSession();
    ~HostSession();

    // Loads the first plug-in found in the file (a .vst3 bundle or a VST2 library: .so on Linux,
    // .dll on Windows) and prepares it. Anything but a folder or a regular file is refused unread.
    bool load (const juce::String& path, double sampleRate, int blockSize, juce::String& error);

    juce::AudioPluginInstance* getInstance() const { return instance.get(); }
    const juce::PluginDescription& getDescription() const { return description; }

    // The plug-in's own parameters: the adapter's MIDI-controller proxies and its bypass are left out.
    juce::Array<juce::AudioProcessorParameter*> ownParameters() const;

    void printInfo (std::ostream& out) const;

    bool isVst3() const;

private:
    // The plug-in's library file, held open for the whole session (declared first, so released
    // last). The framework's VST2 hosting loads the library for a scanning instance, frees it, and
    // loads it again for the instance it returns; Linux's loader keeps this library in memory
    // anyway, Windows unloads it in between. Holding it open makes the instance the same on both:
    // it sees what the scanning instance left in the library's process-wide state (the engine's
    // one random generator).
    juce::DynamicLibrary pinnedLibrary;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
