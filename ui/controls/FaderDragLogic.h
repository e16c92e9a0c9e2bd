#pragma once

#include <juce_graphics/juce_graphics.h>
#include <optional>

// What the fader does with one mouse gesture, as a plain value type.
//
// A gesture starts undecided. Moving 11 pixels or more sideways while not one pixel vertically
// enters the fine mode, which then holds until the mouse is released: the value starts from the
// mouse-down value rounded to 1 / (100 x s) and moves 0.001 / s per pixel sideways (right
// increases), whatever the vertical movement, with s the step count or 1 without steps. Moving
// more than 10 pixels in either direction otherwise settles on the normal mode, in which the
// framework's vertical drag moves the value, snapped to the steps while shift is held.
//
// Offsets are rounded to whole pixels with halves going to the even neighbour, as the framework
// rounds mouse distances; the fine mode's start and the snap round halves away from zero.
class FaderDragLogic
{
public:
    enum class Mode { undecided, fine, normal };

    // The step count for snapping and for the fine mode's resolution; 0 means none.
    void setSteps (int newSteps) noexcept { steps = newSteps; }
    int getSteps() const noexcept { return steps; }

    // A new gesture starts (mouse-down) at the given value.
    void begin (float valueAtMouseDown) noexcept;

    // The mouse moved to the given offset from the mouse-down position. Returns the value to set
    // when the gesture is in the fine mode (limited to 0..1), nothing when the framework's drag
    // applies.
    std::optional<float> drag (juce::Point<float> offsetFromMouseDown) noexcept;

    Mode getMode() const noexcept { return mode; }

    // The fine mode's value for a sideways offset of dx whole pixels, limited to 0..1.
    float fineValue (int dx) const noexcept;

    // The value snapped to the nearest multiple of 1 / steps; unchanged without steps.
    double snap (double value) const noexcept;

    static int roundHalfToEven (float pixels) noexcept;

private:
    int steps = 0;
    float valueAtMouseDown = 0.0f;
    Mode mode = Mode::undecided;
};
