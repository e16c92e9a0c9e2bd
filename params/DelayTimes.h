#pragma once

#include <juce_core/juce_core.h>

// The delay's time scales, shared by the delay line and the "delayTime" parameter's value text.
namespace DelayTimes
{
// Row floor(20 x value + 0.5) of the sync table: returns its label and replaces value by the
// row's value (60 x note length in whole notes). Rows outside 0..20 give an empty label and
// leave value unchanged.
juce::String getSyncedDelayTime (float& value);

// The free time as a fraction of the four-second buffer: 0.01 at 0 to 1 at 1.
float freeTimeFraction (float v) noexcept;
} // namespace DelayTimes
