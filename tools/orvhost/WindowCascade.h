#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

// Where the editor command puts its windows: cascaded down and to the right from the top left of
// the screen, 20 pixels in and 60 apart, as a host places several plug-in windows. Where that
// would carry a window past the screen's right or bottom edge, the steps (then the margin) shrink
// on that side so that every window lies wholly on the screen: the display shows, and gives a
// picture of, only what lies on it.
struct WindowCascade
{
    std::vector<juce::Point<int>> topLefts; // one for each size, in the same order
    // False when a window is larger than the screen: then the windows have the usual cascade and
    // `needed` is the size of a screen that holds it.
    bool fits = true;
    juce::Point<int> needed;
};

// Places windows of the given sizes on the screen `area` (a display's area, in the same units).
WindowCascade cascadeWindows (const std::vector<juce::Point<int>>& sizes, juce::Rectangle<int> area);
