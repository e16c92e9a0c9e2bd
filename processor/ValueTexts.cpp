/*
 * Turns any parameter value into text with two decimals, whatever the stem or parameter set.
 */
#include "processor/ValueTexts.h"
#include "processor/Params.h"

namespace ValueTexts
{
std::function<juce::String (float)> forStem (Params&, const juce::String&)
{
    return [] (float value) { return juce::String (value, 2); };
}
} // namespace ValueTexts
