#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrvCore;

// What the parameter display reads of the processor: parameters by identifier and the current
// program name. Message thread only.
class OrvDisplayModel
{
public:
    virtual ~OrvDisplayModel() = default;

    // The parameter with this identifier, or null when there is none. Not owned.
    virtual juce::AudioProcessorParameter* findParameter (const juce::String& parameterId) const = 0;

    // A copy of the current program name.
    virtual juce::String getProgramName() const = 0;
};

// The display model of a processor: its parameter map, and its program name read through the
// guarded getter, since host threads may rename the program while the display reads it.
class OrvCoreDisplayModel : public OrvDisplayModel
{
public:
    explicit OrvCoreDisplayModel (OrvCore& processor) noexcept : core (processor) {}

    juce::AudioProcessorParameter* findParameter (const juce::String& parameterId) const override;
    juce::String getProgramName() const override;

    OrvCore& getCore() const noexcept { return core; }

private:
    OrvCore& core;
};
