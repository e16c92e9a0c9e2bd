#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything of the voice calibration dialog sits, in dialog or row coordinates.
namespace ServiceDialogLayout
{
constexpr int dialogWidth = 625;
constexpr int dialogHeight = 750;
constexpr int margin = 12;

constexpr int rowX = 32;
constexpr int firstRowY = 82;
constexpr int rowPitch = 51;
constexpr int rowHeight = 50;
constexpr int knobSize = 32;
constexpr int knobY = 1;

// The dark rounded frame of the dialog.
inline juce::Rectangle<float> frame()
{
    return juce::Rectangle<int> (margin, margin, dialogWidth - 2 * margin, dialogHeight - 2 * margin)
        .toFloat();
}

inline juce::Rectangle<int> titleBounds() { return { margin + 10, margin + 10, 380, 50 }; }
inline juce::Rectangle<int> randomBounds() { return { dialogWidth - 120, margin + 10, 80, 50 }; }
inline juce::Rectangle<int> intensityBounds() { return { randomBounds().getX() - 90, margin + 6, 40, 40 }; }
inline juce::Rectangle<int> okBounds() { return { dialogWidth / 2 - 50, dialogHeight - 50, 100, 25 }; }

// Row n, counted from 1.
inline juce::Rectangle<int> rowBounds (int n)
{
    return { rowX, firstRowY + rowPitch * (n - 1), dialogWidth - 2 * rowX, rowHeight };
}

inline juce::Rectangle<int> readoutBounds() { return { 237, 9, 80, 22 }; }
inline juce::Rectangle<int> knobBounds (int x) { return { x, knobY, knobSize, knobSize }; }
inline juce::Rectangle<int> rowNumberArea (int width, int height) { return { 10, 0, width, height }; }

// The caption under a knob: 10 high, 10 wider than the knob on each side, starting at the given
// distance below it (0 for the row knobs, 2 for INTENSITY).
inline juce::Rectangle<int> captionArea (juce::Rectangle<int> knob, int gap)
{
    return { knob.getX() - 10, knob.getBottom() + gap, knob.getWidth() + 20, 10 };
}

// The dialog's top-left corner when centred on (panel width / 2, panel height / 2 - 90), halves
// taken as integers.
inline juce::Point<int> topLeftOnPanel (int panelWidth, int panelHeight)
{
    return { panelWidth / 2 - dialogWidth / 2, panelHeight / 2 - 90 - dialogHeight / 2 };
}
} // namespace ServiceDialogLayout
