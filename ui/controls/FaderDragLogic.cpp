#include "ui/controls/FaderDragLogic.h"

#include <cmath>

namespace
{
constexpr int fineModeThreshold = 11; // pixels sideways, with none vertically, to enter the fine mode
constexpr int undecidedLimit = 10;    // pixels in either direction within which the mode stays open
constexpr float finePixelStep = 0.001f;
} // namespace

void FaderDragLogic::begin (float value) noexcept
{
    valueAtMouseDown = value;
    mode = Mode::undecided;
}

std::optional<float> FaderDragLogic::drag (juce::Point<float> offset) noexcept
{
    const auto dx = roundHalfToEven (offset.x);
    const auto dy = roundHalfToEven (offset.y);

    if (mode == Mode::fine || (mode == Mode::undecided && std::abs (dx) >= fineModeThreshold && dy == 0))
    {
        mode = Mode::fine;
        return fineValue (dx);
    }

    if (std::abs (dx) > undecidedLimit || std::abs (dy) > undecidedLimit)
        mode = Mode::normal;

    return std::nullopt;
}

float FaderDragLogic::fineValue (int dx) const noexcept
{
    const auto s = (float) (steps > 0 ? steps : 1);
    const auto base = std::round (valueAtMouseDown * 100.0f * s);
    const auto value = base / (100.0f * s) + (float) dx * finePixelStep / s;
    return juce::jlimit (0.0f, 1.0f, value);
}

double FaderDragLogic::snap (double value) const noexcept
{
    if (steps <= 0)
        return value;

    return std::round (value * steps) / steps;
}

int FaderDragLogic::roundHalfToEven (float pixels) noexcept
{
    // nearbyint rounds in the current rounding mode, which is to nearest with ties to even.
    return (int) std::nearbyint (pixels);
}
