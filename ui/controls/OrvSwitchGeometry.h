#pragma once

#include <juce_graphics/juce_graphics.h>

// Pure logic and geometry of the lever switch and the LED button row: which position a value
// stands at, where a click steps to, what counts as a click, and where each part is drawn.
// No component state; every function is safe to call from tests without a display.

namespace OrvSwitchGeometry
{
// A press and release at most this far apart (in whole pixels, rounded) is a click, not a drag.
constexpr int clickTolerance = 4;

bool isClick (juce::Point<float> downPosition, juce::Point<float> upPosition);

// The position a value stands at: the integer part of v (n - 1) + 0.5, so 0 .. positions - 1 for
// values 0 .. 1. Fewer than 2 positions count as 2 (here and below).
int nearestPosition (float value, int positions);

// The value of the position after the nearest one, cyclically: the last position steps to 0.
// A result outside 0 .. 1 (only from values outside it) becomes 0.
float nextValue (float value, int positions);

// The lever switch drawn into width x height; position 0 at the bottom, the last at the top.
struct Lever
{
    static constexpr float slotCorner = 8.0f;

    float top = 0.0f;                    // top edge of the lever
    juce::Rectangle<float> slot;         // the outer slot
    juce::Rectangle<float> slotInner;    // the dark inside of the slot
    juce::Rectangle<float> rim;          // the lever's light rim (an ellipse's box)
    juce::Rectangle<float> face;         // the lever's face and its shadow (an ellipse's box)
    juce::Point<float> faceGradientStart, faceGradientEnd;
};

Lever leverGeometry (float value, int positions, int width, int height);
} // namespace OrvSwitchGeometry

namespace OrvLedRow
{
// Each cap takes 48 x 70 pixels; a row of n caps is n x 48 wide.
constexpr int capPitch = 48;
constexpr int rowHeight = 70;

constexpr int rowWidth (int count) { return count * capPitch; }

// The cap lit for a slider value: floor (v (n - 1) + 0.5), in double precision.
int litIndex (double value, int count);

// One cap of the row, counted from 0 at the left.
struct Cap
{
    static constexpr float frameCorner = 4.0f;
    static constexpr float capCorner = 2.0f;

    juce::Rectangle<float> frame, upperCap, lowerCap, socket, led;
    // vertical gradient ends: upper cap from the cap colour to its light shade, lower cap from the
    // dark shade to the cap colour
    float upperGradientFrom, upperGradientTo, lowerGradientFrom, lowerGradientTo;
};

Cap capGeometry (int index);
} // namespace OrvLedRow
