/*
 * Implements the switch and LED-row helpers as pure functions of their arguments. A value maps to
 * a position index, a click advances that index, and the index fixes where each part is drawn. The
 * lever and cap shapes have fixed pixel sizes, so only the lever's vertical place and each cap's
 * horizontal place vary.
 */
#include "ui/controls/OrvSwitchGeometry.h"

namespace OrvSwitchGeometry
{
bool isClick (juce::Point<float> downPosition, juce::Point<float> upPosition)
{
    // The distance is rounded to whole pixels first: a 4.4-pixel move rounds to 4 and is a click,
    // while 4.6 rounds to 5 and is a drag.
    return juce::roundToInt (downPosition.getDistanceFrom (upPosition)) <= clickTolerance;
}

int nearestPosition (float value, int positions)
{
    positions = juce::jmax (2, positions);
    // Truncation after adding 0.5 rounds to nearest for non-negative values: with 3 positions,
    // 0.74 gives 1.98 → 1 and 0.75 gives 2.0 → 2.
    return (int) (value * (float) (positions - 1) + 0.5f);
}

float nextValue (float value, int positions)
{
    positions = juce::jmax (2, positions);
    // With 3 positions, 0.5 stands at position 1, steps to 2 and gives 1.0; from 1.0 the modulo
    // wraps position 3 back to 0.
    const auto next = (float) ((nearestPosition (value, positions) + 1) % positions) / (float) (positions - 1);
    return next > 1.0f || next < 0.0f ? 0.0f : next;
}

Lever leverGeometry (float value, int positions, int width, int height)
{
    constexpr float leverSize = 16.0f;
    positions = juce::jmax (2, positions);
    const auto proportion = (float) nearestPosition (value, positions) / (float) (positions - 1);

    Lever lever;
    // Measured from the top edge: proportion 1 puts the lever at 0 and proportion 0 puts it at
    // height - 16.
    lever.top = ((float) height - leverSize) * (1.0f - proportion);
    // Centred and truncated to a whole pixel: width 25 gives 4.5 → 4.
    const auto x0 = (float) (int) (((float) width - leverSize) * 0.5f);
    const auto y = lever.top;

    lever.slot = { x0, 0.0f, leverSize, (float) height };
    lever.slotInner = { x0 + 1.0f, 1.0f, leverSize - 2.0f, (float) height - 2.0f };
    lever.rim = { x0 + 1.0f, y + 1.0f, 14.0f, 14.0f };
    lever.face = { x0 + 2.0f, y + 2.0f, 12.0f, 12.0f };
    lever.faceGradientStart = { 0.0f, y };
    lever.faceGradientEnd = { leverSize, y + leverSize };
    return lever;
}
} // namespace OrvSwitchGeometry

namespace OrvLedRow
{
int litIndex (double value, int count)
{
    // With 3 caps, 0.5 gives floor (1.5) = 1; with a count of 1, every value in 0..1 gives 0.
    return (int) std::floor (value * (double) (count - 1) + 0.5);
}

Cap capGeometry (int index)
{
    // The lower cap starts 3/7 of the way down the upper one.
    constexpr float lowerTop = 25.428572f;
    // Caps start 8 pixels in and stand 48 apart: cap 2 starts at x = 104.
    const auto x = (float) (8 + capPitch * index);

    Cap cap;
    cap.frame = { x - 2.0f, 6.0f, 36.0f, 58.0f };
    cap.upperCap = { x, 8.0f, 32.0f, 54.0f };
    cap.lowerCap = { x, lowerTop, 32.0f, 36.57143f };
    cap.socket = { x + 11.0f, 11.0f, 10.0f, 10.0f };
    cap.led = { x + 13.0f, 13.0f, 6.0f, 6.0f };
    cap.upperGradientFrom = 20.428572f;
    cap.upperGradientTo = lowerTop;
    cap.lowerGradientFrom = lowerTop;
    cap.lowerGradientTo = 79.42857f;
    return cap;
}
} // namespace OrvLedRow
