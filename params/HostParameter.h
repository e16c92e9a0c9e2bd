#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <limits>

// One host parameter: a value from 0 to `maximum` on a linear range, as the framework's tree-state
// parameter holds it, with the same host-facing answers (name, label, steps, default, texts).
//
// It differs in one thing: a value that is not a number never reaches it. Hosts hand parameters
// whatever their automation or their users give them, and the framework's format layers pass it
// on unchecked; a NaN kept here would reach every sample of the engine and every reader of the
// value. So setValue keeps the value it has (infinities are clamped to the range's ends, as every
// other value out of range is), and a text that reads as NaN ("nan") gives the current value.
// A typed text is read as the value texts write values (TextReading), not as a number in range
// units.
// A refusal is noted (`takeRefusal`) so that the processor can tell the host and the editor,
// which heard the raw number from the framework, the value the parameter kept.
//
// Listeners of the engine hear every change at once on the thread that made it, setValue alone
// included (that call does not tell the host), with the value in range units, as the framework's
// tree state calls its parameter listeners.
class HostParameter final : public juce::RangedAudioParameter
{
public:
    using Listener = juce::AudioProcessorValueTreeState::Listener;
    using TextFunction = std::function<juce::String (float)>;

    // valueToText may be empty: values are then written with seven decimals, as the framework
    // writes a float parameter without a text function.
    HostParameter (const juce::String& identifier, const juce::String& displayName, float maximum, float defaultValue,
                   TextFunction valueToText, bool isMeta, bool isAutomatable);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    void addValueListener (Listener* listener);
    void removeValueListener (Listener* listener);

    // Whether a value that is not a number was refused since the last call.
    bool takeRefusal() noexcept
    {
        return refused.load (std::memory_order_relaxed) && refused.exchange (false, std::memory_order_relaxed);
    }

private:
    void tellListeners();
    juce::String textOf (float valueInRange) const;

    const juce::NormalisableRange<float> range;
    const float defaultNormalised;
    const TextFunction valueToText;
    std::atomic<float> value;
    std::atomic<bool> refused { false };

    // The last value the listeners heard: they hear a change once, and hear the first value set
    // even when it is the default (nothing was heard: NaN).
    std::atomic<float> lastHeard { std::numeric_limits<float>::quiet_NaN() };

    juce::CriticalSection listenerLock;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (HostParameter)
};
