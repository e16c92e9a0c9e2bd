/*
 * Computes where each window of a diagonal cascade goes on a screen area. cascadeWindows splits
 * the sizes into widths and heights and fits each axis on its own with placeAlong. Window k then
 * gets margin + step * k on both axes, offset from the area's top left. The result fits only when
 * both axes fit.
 */
#include "WindowCascade.h"

#include <algorithm>

namespace
{
constexpr int usualMargin = 20;
constexpr int usualStep = 60;

struct Axis
{
    int margin = usualMargin, step = usualStep;
    bool fits = true;
    int needed = 0; // the length that holds the usual cascade, with the margin on both sides
};

// One direction of the cascade for windows of the given lengths on a screen of `length`.
Axis placeAlong (const std::vector<int>& lengths, int length)
{
    Axis axis;
    int largest = 0, usualEnd = 0;
    for (size_t k = 0; k < lengths.size(); ++k)
    {
        largest = std::max (largest, lengths[k]);
        // usualEnd is the far edge of the window that reaches furthest with the usual margin and
        // step. Widths 300 and 500 give max (320, 580) = 580, so needed is 600.
        usualEnd = std::max (usualEnd, usualMargin + usualStep * (int) k + lengths[k]);
    }
    axis.needed = usualEnd + usualMargin;
    // Only the leading margin must fit here: a cascade ending exactly at the screen edge keeps the
    // usual values.
    if (usualEnd <= length)
        return axis;
    // A window larger than the screen keeps the usual margin and step, so `needed` describes that
    // cascade.
    if (largest > length)
    {
        axis.fits = false;
        return axis;
    }
    // The margin shrinks only as far as the largest window requires. Each later window then caps
    // the step so that its far edge stays on screen, with integer division rounding down. Example:
    // length 560, widths 300 and 500 give margin 20 and step (560 - 20 - 500) / 1 = 40, ending at
    // 560.
    axis.margin = std::min (usualMargin, length - largest);
    for (size_t k = 1; k < lengths.size(); ++k)
        axis.step = std::min (axis.step, (length - axis.margin - lengths[k]) / (int) k);
    return axis;
}
} // namespace

WindowCascade cascadeWindows (const std::vector<juce::Point<int>>& sizes, juce::Rectangle<int> area)
{
    std::vector<int> widths, heights;
    for (const auto& size : sizes)
    {
        widths.push_back (size.x);
        heights.push_back (size.y);
    }
    const auto across = placeAlong (widths, area.getWidth());
    const auto down = placeAlong (heights, area.getHeight());

    WindowCascade cascade;
    cascade.fits = across.fits && down.fits;
    cascade.needed = { across.needed, down.needed };
    for (size_t k = 0; k < sizes.size(); ++k)
        cascade.topLefts.push_back (
            area.getTopLeft()
            + juce::Point<int> (across.margin + across.step * (int) k, down.margin + down.step * (int) k));
    return cascade;
}
