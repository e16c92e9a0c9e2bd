#include "params/HostParameter.h"
#include "params/TextReading.h"

#include <cmath>

HostParameter::HostParameter (const juce::String& identifier, const juce::String& displayName, float maximum,
                              float defaultValue, TextFunction text, bool isMeta, bool isAutomatable)
    : juce::RangedAudioParameter (
        juce::ParameterID { identifier, 1 }, displayName,
        juce::AudioProcessorParameterWithIDAttributes().withLabel ("").withMeta (isMeta).withAutomatable (
            isAutomatable)),
      range (0.0f, maximum, 0.0f, 1.0f), defaultNormalised (range.convertTo0to1 (defaultValue)),
      valueToText (std::move (text)), value (defaultValue)
{
}

float HostParameter::getValue() const
{
    return convertTo0to1 (value.load (std::memory_order_relaxed));
}

void HostParameter::setValue (float newValue)
{
    if (std::isnan (newValue))
    {
        refused.store (true, std::memory_order_relaxed);
        return;
    }

    const float inRange = convertFrom0to1 (newValue);
    value.store (inRange, std::memory_order_relaxed);
    tellListeners();
}

void HostParameter::tellListeners()
{
    // Listeners hear the value as read back through the range, as the tree state hands it on.
    const float heard = convertFrom0to1 (getValue());
    if (lastHeard.load (std::memory_order_relaxed) == heard)
        return;
    lastHeard.store (heard, std::memory_order_relaxed);

    {
        const juce::ScopedLock lock (listenerLock);
        listeners.call ([this, heard] (Listener& l) { l.parameterChanged (paramID, heard); });
    }
}

float HostParameter::getDefaultValue() const
{
    return defaultNormalised;
}

juce::String HostParameter::textOf (float v) const
{
    return valueToText != nullptr ? valueToText (v) : juce::String (v, 7);
}

juce::String HostParameter::getText (float normalisedValue, int maximumLength) const
{
    // A host may ask for the text of a value it holds itself, NaN among them.
    const float v = convertFrom0to1 (std::isnan (normalisedValue) ? getValue() : normalisedValue);
    const auto text = textOf (v);
    return valueToText == nullptr && maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float HostParameter::getValueForText (const juce::String& text) const
{
    // A typed text is read the way the value texts are written: "5.00" gives the value that shows
    // 5.00, not 5 in range units. "nan" keeps the current value.
    const float current = convertFrom0to1 (getValue());
    const TextReading::TextOf shown = [this] (float v) { return textOf (v); };
    return convertTo0to1 (TextReading::valueForText (text, range.end, current, shown));
}

void HostParameter::addValueListener (Listener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.add (listener);
}

void HostParameter::removeValueListener (Listener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.remove (listener);
}
