#pragma once

#include <juce_core/juce_core.h>
#include <functional>

class Params;

namespace ValueTexts
{
// The value-to-text function of a parameter stem with a text of its own. The function receives
// the value in range units.
std::function<juce::String (float)> forStem (Params& params, const juce::String& stem);

// Note-value label of a synced delay time (0..1), empty outside the table.
juce::String syncedDelayLabel (float delayTimeValue);
} // namespace ValueTexts
