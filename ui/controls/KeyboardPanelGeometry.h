#pragma once

#include <juce_graphics/juce_graphics.h>

// Geometry of the keyboard panel: the layout of the keyboard and the wheels, the wheels' track and
// thumb, and the keyboard's shadow images. Pure functions of sizes and values, so the layout and
// paint code stays thin and the numbers can be checked without drawing.

namespace KeyboardLayout
{
constexpr int targetKeyWidth = 36;   // the panel shows as many white keys as fit at about this width
constexpr int lowestVisibleKey = 36; // C2: every layout scrolls back to it
constexpr int wheelWidth = 26;
constexpr int wheelMargin = 10;

// Number of white keys across the panel's whole width: W / 36 rounded to nearest (in float).
// 0 for a panel narrower than 18 pixels.
int whiteKeyCount (int panelWidth) noexcept;

// White-key width W / c (integer division); 0 when the white-key count is 0, which means the
// current key width is to be kept.
int keyWidth (int panelWidth) noexcept;

// Width of each scroll button: the key width / 1.6, truncated.
int scrollButtonWidth (int keyWidth) noexcept;

// Left edge of the keyboard: right of both wheels, or right of the pitch wheel alone while the
// modulation wheel is hidden.
int keyboardX (bool modulationWheelVisible) noexcept;

// The keyboard's bounds in a W x H panel; the width never goes below 0.
juce::Rectangle<int> keyboardBounds (int panelWidth, int panelHeight, bool modulationWheelVisible) noexcept;

// The wheels' bounds in a panel of the given height; the height never goes below 0.
juce::Rectangle<int> pitchWheelBounds (int panelHeight) noexcept;
juce::Rectangle<int> modulationWheelBounds (int panelHeight) noexcept;
} // namespace KeyboardLayout

namespace WheelGeometry
{
constexpr float cornerSize = 1.0f;
constexpr float trackBlend = 0.8f; // how far the track colour moves from the thumb's towards the background

// Pixels of drag for the whole range: the wheel's own height, 100 for a wheel without height.
int dragSensitivity (int wheelHeight) noexcept;

// Thumb height for a value 0..1: 10 at both ends, 18 in the middle.
float thumbHeight (double value) noexcept;

// Thumb top: 2 pixels above the bottom edge at value 0 (its bottom edge), 2 at value 1.
float thumbTop (int wheelHeight, double value) noexcept;

// The track, inset by 1 pixel, and the thumb, inset by 2 pixels horizontally.
juce::Rectangle<float> trackArea (int wheelWidth, int wheelHeight) noexcept;
juce::Rectangle<float> thumbArea (int wheelWidth, int wheelHeight, double value) noexcept;
} // namespace WheelGeometry

namespace KeyboardShadowGeometry
{
// Shadows are rendered at a quarter of the size and drawn scaled by this factor.
constexpr float scale = 4.0f;
constexpr float cornerSize = 1.25f;

// Size of the keyboard shadow image for a W x H keyboard (W / 4 x H / 4); empty sizes mean no image.
juce::Rectangle<int> keyboardImageArea (int keyboardWidth, int keyboardHeight) noexcept;

// Vertical offset of the shadow cast down over the upper keys, in image pixels.
int topShadowOffsetY (int keyboardHeight) noexcept;

// The shape whose shadow falls from above the top edge, in image pixels.
juce::Rectangle<float> topShadowShape (int keyboardWidth, int keyboardHeight) noexcept;

// The two shapes whose shadows darken the left and right ends, in image pixels.
juce::Rectangle<float> leftEndShape (int keyboardHeight) noexcept;
juce::Rectangle<float> rightEndShape (int keyboardWidth, int keyboardHeight) noexcept;

// Size of the one black-key shadow image for a black key of the given rectangle; empty sizes mean
// no image.
juce::Rectangle<int> blackKeyImageArea (juce::Rectangle<float> blackKey) noexcept;

// The key shape inside the black-key shadow image.
juce::Rectangle<float> blackKeyShape (juce::Rectangle<float> blackKey) noexcept;

// Where the black-key shadow image goes for a key drawn in `area`: scaled up and placed so the
// blurred key shape lies 5 pixels below the key, at the key's own size.
juce::AffineTransform blackKeyShadowTransform (juce::Rectangle<float> area) noexcept;
} // namespace KeyboardShadowGeometry
