#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "params/HostParameter.h"
#include "params/MidiLearnMap.h"
#include "params/SharedText.h"

// The parameter set of one processor instance: the 156 host parameters in the framework's tree
// state, lookup maps by identifier and host index, the undo history and the small pieces of
// per-instance state that several parts of the system share.
class Params
{
public:
    using TextFunction = HostParameter::TextFunction;

    explicit Params (juce::AudioProcessor& processor);
    ~Params();

    juce::HashMap<juce::String, juce::RangedAudioParameter*> paramsById;
    juce::HashMap<int, juce::RangedAudioParameter*> paramsByIndex;
    juce::UndoManager undoManager { 100, 100 };
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    juce::AudioProcessor& processor;

    // Display texts that the engine writes (possibly on the audio thread) and value texts read.
    SeqLockText arpRateTextLower, arpRateTextUpper;
    SeqLockText lfoRateTextLower, lfoRateTextUpper;
    SeqLockText vco2RangeTextLower, vco2RangeTextUpper;

    LockedText programName { "Startup" };
    LockedText presetPath;
    MidiLearnMap midiMap;

    // Normalised value (value / maximum) of a parameter; 0 for an unknown identifier.
    float getParameterValue (const juce::String& id) const;
    juce::RangedAudioParameter* getParameter (const juce::String& id) const;
    HostParameter* getHostParameter (const juce::String& id) const;
    int getParameterIndex (const juce::String& id) const;

    // Listeners of the parameter with this identifier (none for an unknown one). They are called
    // at once, on the thread that changed the value, in the reverse order of adding.
    void addParameterListener (const juce::String& id, HostParameter::Listener* listener);
    void removeParameterListener (const juce::String& id, HostParameter::Listener* listener);

    // Tells the host and the editor, through the framework's notification, the value that each
    // parameter kept when it refused a value that is not a number: they heard the raw number.
    // Message thread, where a change reaches a host as an edit would (a VST3 host's own copy of
    // the value among them); the processor's request timer calls it every few milliseconds.
    void announceRefusedValues();

    juce::String getCurrentPanelSuffix() const;
    juce::String selectForCurrentPanel (const juce::String& lowerText, const juce::String& upperText) const;
    void resetLayerToneParams (const juce::String& layerSuffix);

    // Sets the parameters from a "program" element written in format `version` and upgrades the
    // values of older versions; fromHost marks the host's saved state.
    void loadProgram (const juce::XmlElement& program, int version, bool fromHost);

    static constexpr int numParameters = 156;

private:
    void setupParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                     TextFunction valueToText, bool isMeta, bool isAutomatable);
    void setupParam (const juce::String& id, const juce::String& name, float defaultValue, bool isMeta, bool isAutomatable);
    void setupLayerParam (const juce::String& id, const juce::String& name, float maximum, float defaultValue,
                          TextFunction valueToText);
    TextFunction own (const char* stem);

    JUCE_DECLARE_NON_COPYABLE (Params)
};
