#pragma once

#include <juce_graphics/juce_graphics.h>

// The drawing recipe shared by the rotary knobs: a black body, a shaded rim, a dark face and an
// orange pointer, all scaled from the knob's width (the knobs are square). Angles are in radians,
// 0 pointing straight up, positive clockwise.

// The pointer angle for a value (0 to 1) on a knob drawn with `positions` pointer positions
// (positions >= 1). The value is quantised to the nearest of the positions, and position k is
// drawn at k / positions of the sweep, so the last one stops one step short of the sweep's end.
// Four positions use the narrow sweep of a four-position selector; every other count the full one.
float knobPointerAngle (double value, int positions);

// The sizes the knob drawing uses for a knob of the given width.
struct KnobGeometry
{
    int centre = 0;                // both coordinates of the centre: width / 2 in integers
    int shadowRadius = 0;          // radius of the circle that casts the drop shadow
    juce::Rectangle<float> body;   // the black body
    juce::Rectangle<float> rim;    // the shaded rim, one pixel inside the body
    juce::Rectangle<float> face;   // the dark face
    juce::Point<float> rimLight;   // where the rim's light shade sits (the body's top left)
    juce::Point<float> rimDark;    // where the rim's dark shade sits (the body's bottom right)
};

KnobGeometry knobGeometry (int width);

// The pointer for an angle on a knob of the given width: from 0.3 of the face's radius out to
// the face's edge.
juce::Line<float> knobPointerLine (int width, float angle);

// Paints the whole knob into a width x width area at the origin, with the drop shadow under the
// body when asked. Leaves the pointer colour set on the context.
void paintKnob (juce::Graphics& g, int width, float angle, bool withShadow);
