#pragma once

#include <juce_graphics/juce_graphics.h>

// Geometry and fill of the preset name bar: a 400 x 30 bar at the top centre of the front panel,
// an arrow at each end and the name box between them, overlapping each arrow by one unit.
namespace PresetBoxLayout
{
constexpr int barWidth = 400;
constexpr int barHeight = 30;
constexpr int barTop = 10;
constexpr float nameHeight = 26.0f;
constexpr float nameHorizontalScale = 0.8f;

// The bar in front-panel coordinates (integer division: x 607 at the design width 1614).
inline juce::Rectangle<int> barBounds (int panelWidth) noexcept
{
    return { panelWidth / 2 - barWidth / 2, barTop, barWidth, barHeight };
}

// Children, in bar coordinates.
inline juce::Rectangle<int> previousArrowBounds (int arrowWidth) noexcept { return { 0, 0, arrowWidth, barHeight }; }
inline juce::Rectangle<int> nextArrowBounds (int arrowWidth) noexcept
{
    return { barWidth - arrowWidth, 0, arrowWidth, barHeight };
}
inline juce::Rectangle<int> nameBoxBounds (int arrowWidth) noexcept
{
    return { arrowWidth - 1, 0, barWidth + 2 - 2 * arrowWidth, barHeight };
}

// The name box's fill: the light colour taken 0.8 of the way towards the dark one.
inline juce::Colour nameBoxFill (juce::Colour light, juce::Colour dark) noexcept
{
    return light.interpolatedWith (dark, 0.8f);
}
} // namespace PresetBoxLayout
