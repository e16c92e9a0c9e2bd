#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the fader draws its slot and thumb, for a fader of height H (the panels use 50 x 125).
// The thumb image is as wide as the fader and thumbImageHeight high; its top moves from H - 32
// (value 0) up to 0 (value 1).
namespace FaderGeometry
{
constexpr int thumbImageHeight = 30;

// The slot's outline (which also casts its shadow) and its dark inside.
inline juce::Rectangle<float> slotOutline (int height)
{
    return { 21.0f, 9.0f, 6.0f, (float) juce::jmax (0, height - 28) };
}

inline juce::Rectangle<float> slotInside (int height)
{
    return { 22.0f, 10.0f, 4.0f, (float) juce::jmax (0, height - 30) };
}

// Within the thumb image: the cap (which also casts its shadow), its inner face and the grip line.
inline juce::Rectangle<float> thumbCap() { return { 8.0f, 4.0f, 32.0f, 16.0f }; }
inline juce::Rectangle<float> thumbFace() { return { 9.0f, 5.0f, 30.0f, 14.0f }; }
inline juce::Rectangle<float> thumbGrip() { return { 9.0f, 10.5f, 30.0f, 3.0f }; }

// The ends of the thumb's gradients: its top left corner and the cap's bottom right.
inline juce::Point<float> thumbShadeStart() { return { 8.0f, 0.0f }; }
inline juce::Point<float> thumbShadeEnd() { return { 40.0f, 16.0f }; }

// The top of the thumb image for a value (0 to 1) on a fader of the given height.
inline int thumbTop (int height, float value) { return (int) ((float) (height - 32) * (1.0f - value)); }
} // namespace FaderGeometry
