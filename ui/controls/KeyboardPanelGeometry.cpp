/*
 * Computes the keyboard panel's layout, the wheels' track and thumb, and the keyboard's
 * quarter-size shadow shapes from sizes and values alone. The layout functions build on each
 * other: keyWidth uses whiteKeyCount, keyboardBounds uses keyboardX, and the modulation wheel
 * takes its size from the pitch wheel. The shadow shapes are in image pixels at a quarter of the
 * keyboard's size and are drawn back up by the scale factor.
 */
#include "ui/controls/KeyboardPanelGeometry.h"

#include <cmath>

namespace KeyboardLayout
{
int whiteKeyCount (int panelWidth) noexcept
{
    if (panelWidth <= 0)
        return 0;
    // Adding 0.5 before the truncating cast rounds to nearest for positive widths: 1000 / 36 =
    // 27.78, plus 0.5 gives 28.28, so 28 keys; 17 pixels gives 0.97, so 0 keys.
    return (int) ((float) panelWidth / (float) targetKeyWidth + 0.5f);
}

int keyWidth (int panelWidth) noexcept
{
    const int count = whiteKeyCount (panelWidth);
    // Integer division leaves the remainder unused at the right: 1000 / 28 = 35 per key, covering
    // 980 pixels. The count check avoids a division by zero on narrow panels.
    return count > 0 ? panelWidth / count : 0;
}

int scrollButtonWidth (int width) noexcept
{
    // A 35-pixel key gives 35 / 1.6 = 21.875, truncated to 21.
    return (int) ((double) width / 1.6);
}

int keyboardX (bool modulationWheelVisible) noexcept
{
    // 46 is one margin past the pitch wheel (10 + 26 + 10); 108 leaves 36 pixels of panel past the
    // modulation wheel's right edge (72).
    return modulationWheelVisible ? 108 : 46;
}

juce::Rectangle<int> keyboardBounds (int panelWidth, int panelHeight, bool modulationWheelVisible) noexcept
{
    const int x = keyboardX (modulationWheelVisible);
    // A panel narrower than x gives width 0: 100 wide with the modulation wheel shown puts x at
    // 108 and the width at 0.
    return { x, 0, juce::jmax (0, panelWidth - x), juce::jmax (0, panelHeight) };
}

juce::Rectangle<int> pitchWheelBounds (int panelHeight) noexcept
{
    // Inset by one margin on the top, left and bottom: a 120-high panel gives (10, 10, 26, 100),
    // and a panel 20 high or less gives height 0.
    return { wheelMargin, wheelMargin, wheelWidth, juce::jmax (0, panelHeight - 2 * wheelMargin) };
}

juce::Rectangle<int> modulationWheelBounds (int panelHeight) noexcept
{
    const auto pitch = pitchWheelBounds (panelHeight);
    // Same top and size as the pitch wheel, one margin right of its right edge: it spans 46 to 72.
    return pitch.withX (pitch.getRight() + wheelMargin);
}
} // namespace KeyboardLayout

namespace WheelGeometry
{
int dragSensitivity (int wheelHeight) noexcept
{
    // Any height below 1 falls back to 100 pixels.
    return wheelHeight < 1 ? 100 : wheelHeight;
}

float thumbHeight (double value) noexcept
{
    // The distance from the middle, |value - 0.5|, runs 0 to 0.5, so 0.5 minus it, times 16, adds
    // 0 to 8 pixels to the base 10: value 0.25 gives 14.
    return (float) ((0.5 - std::abs (value - 0.5)) * 16.0 + 10.0);
}

float thumbTop (int wheelHeight, double value) noexcept
{
    // The thumb travels over the height less 4 pixels and less its own height, and (1 - value)
    // puts value 1 at the top: height 100 and value 0.5 give (96 - 18) * 0.5 + 2 = 41.
    return ((float) (wheelHeight - 4) - thumbHeight (value)) * (float) (1.0 - value) + 2.0f;
}

juce::Rectangle<float> trackArea (int wheelWidth, int wheelHeight) noexcept
{
    return { 1.0f, 1.0f, (float) (wheelWidth - 2), (float) (wheelHeight - 2) };
}

juce::Rectangle<float> thumbArea (int wheelWidth, int wheelHeight, double value) noexcept
{
    return { 2.0f, thumbTop (wheelHeight, value), (float) (wheelWidth - 4), thumbHeight (value) };
}
} // namespace WheelGeometry

namespace KeyboardShadowGeometry
{
juce::Rectangle<int> keyboardImageArea (int keyboardWidth, int keyboardHeight) noexcept
{
    // Integer division truncates: a 1000 x 150 keyboard gives a 250 x 37 image.
    return { 0, 0, juce::jmax (0, keyboardWidth / 4), juce::jmax (0, keyboardHeight / 4) };
}

int topShadowOffsetY (int keyboardHeight) noexcept
{
    // The product is truncated to int before the division by 4: height 150 gives -135, then -33,
    // because integer division rounds towards zero.
    return (int) (-0.9 * (double) keyboardHeight) / 4;
}

juce::Rectangle<float> topShadowShape (int keyboardWidth, int keyboardHeight) noexcept
{
    // Both divisions are integer: width 1000 gives a shape 980 / 4 = 245 wide, 2 pixels in from
    // the left.
    return { 2.0f, 0.0f, (float) ((keyboardWidth - 20) / 4), (float) (keyboardHeight / 4) };
}

juce::Rectangle<float> leftEndShape (int keyboardHeight) noexcept
{
    // Starts 5 pixels left of the image, so only 7 of its 12 pixels lie inside.
    return { -5.0f, 0.0f, 12.0f, (float) (keyboardHeight / 4) };
}

juce::Rectangle<float> rightEndShape (int keyboardWidth, int keyboardHeight) noexcept
{
    // Width 1000 puts it at 970 / 4 = 242, running to 254, past the 250-pixel image's right edge,
    // as the left shape passes the left edge.
    return { (float) ((keyboardWidth - 30) / 4), 0.0f, 12.0f, (float) (keyboardHeight / 4) };
}

juce::Rectangle<int> blackKeyImageArea (juce::Rectangle<float> blackKey) noexcept
{
    // Three key widths across and 1.4 key heights down, at quarter scale: a 20 x 80 key gives 15 x
    // 28.
    return { 0, 0, juce::jmax (0, (int) (blackKey.getWidth() * 3.0f * 0.25f)),
             juce::jmax (0, (int) (blackKey.getHeight() * 1.4f * 0.25f)) };
}

juce::Rectangle<float> blackKeyShape (juce::Rectangle<float> blackKey) noexcept
{
    const float quarterWidth = 0.25f * blackKey.getWidth();
    // The key sits from 0.25 to 0.5 of the key's width in a 0.75-wide image, so a quarter-width
    // stays free on each side.
    return { quarterWidth, 0.0f, quarterWidth, 0.25f * blackKey.getHeight() };
}

juce::AffineTransform blackKeyShadowTransform (juce::Rectangle<float> area) noexcept
{
    // Scaling by 4 brings the shape at x = 0.25 * width back to one full key width; moving left by
    // that width lines it up with the key's own x.
    return juce::AffineTransform::scale (scale).translated (area.getX() - area.getWidth(), area.getY() + 5.0f);
}
} // namespace KeyboardShadowGeometry
