/*
 * Turns a button's state and size into colours and shapes; the button paints call these instead of
 * holding the rules themselves.
 */
#include "ui/controls/OrvButtonLook.h"

namespace OrvButtonLook
{
juce::Colour buttonFill (bool on, juce::Colour light, juce::Colour dark)
{
    return on ? light : light.interpolatedWith (dark, 0.8f);
}

juce::Colour dimmedIconColour (juce::Colour colour)
{
    constexpr float factor = 0.71428573f;
    // Each channel is scaled in float and truncated: 255 becomes 182.
    auto dim = [] (juce::uint8 channel) { return (juce::uint8) ((float) channel * factor); };
    return juce::Colour (dim (colour.getRed()), dim (colour.getGreen()), dim (colour.getBlue()),
                         colour.getAlpha());
}

juce::Rectangle<float> arrowBody (bool pointsLeft, float width, float height)
{
    // Pointing right, the body starts 5 pixels left of the button, so its left rounded corners
    // fall outside; pointing left, the extra 5 pixels hang past the right edge.
    return { pointsLeft ? 0.0f : -arrowCorner, 0.0f, width + arrowCorner, height };
}

std::array<juce::Point<float>, 3> arrowTriangle (bool pointsLeft, float w, float h)
{
    constexpr float inset = 5.0f;
    if (pointsLeft)
        return { { { inset, h / 2.0f }, { w - inset, inset }, { w - inset, h - inset } } };
    return { { { w - inset, h / 2.0f }, { inset, inset }, { inset, h - inset } } };
}

juce::Rectangle<float> flatButtonBody (int width, int height)
{
    // Inset 2 pixels on each side, with sizes clamped at 0 for buttons 4 pixels or smaller.
    return { 2.0f, 2.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4) };
}
} // namespace OrvButtonLook
