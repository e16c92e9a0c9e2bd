#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Pure colour and geometry rules of the buttons' paints. No component state.

namespace OrvButtonLook
{
// Fill of a caption or arrow button: the light colour when on, else the light colour 0.8 of the
// way towards the dark one.
juce::Colour buttonFill (bool on, juce::Colour light, juce::Colour dark);

// The dimmed colour of an icon: red, green and blue times 0.71428573, truncated; alpha kept.
juce::Colour dimmedIconColour (juce::Colour colour);

// An icon button shows its dimmed drawing while pressed or disabled, else the normal one.
constexpr bool showsDimmedIcon (bool pressed, bool enabled) { return pressed || ! enabled; }

// Arrow button of w x h: a rounded body that reaches past the inner edge, so only the outer end
// looks rounded, and the triangle pointing outwards.
constexpr float arrowCorner = 5.0f;
juce::Rectangle<float> arrowBody (bool pointsLeft, float width, float height);
std::array<juce::Point<float>, 3> arrowTriangle (bool pointsLeft, float width, float height);

// Flat text button: lit while held and for this long after each click.
constexpr int flashMilliseconds = 200;
constexpr float flatCorner = 4.0f;
constexpr bool flatButtonLit (bool buttonDown, bool toggleOn) { return buttonDown || toggleOn; }
juce::Rectangle<float> flatButtonBody (int width, int height);
} // namespace OrvButtonLook
