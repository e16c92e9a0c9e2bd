/*
 * Draws a rotary knob sized from its width alone. knobGeometry derives every rectangle and
 * gradient point. knobPointerAngle turns a value into an angle, and knobPointerLine turns that
 * angle into a segment. paintKnob paints the shadow, body, rim, face and pointer in that order,
 * each over the last.
 */
#include "ui/controls/KnobDrawing.h"

#include <cmath>

namespace
{
// The full sweep starts at minus half its length, which centres it on straight up.
constexpr float fullSweep = 5.2333336f;
constexpr float fullSweepStart = -2.6166668f;
constexpr float selectorSweep = 2.9306667f;
constexpr float selectorSweepStart = -1.0466666f;

const juce::Colour shadowColour { 0x66000000 };
const juce::Colour bodyColour { 0xff000000 };
const juce::Colour rimLightColour { 0xff6e6e6e };
const juce::Colour rimDarkColour { 0xff232323 };
const juce::Colour faceLightColour { 0xff323232 };
const juce::Colour faceDarkColour { 0xff121212 };
const juce::Colour pointerColour { 0xffe87517 };
constexpr float pointerThickness = 3.0f;
} // namespace

float knobPointerAngle (double value, int positions)
{
    // The position is rounded in double precision, then to float before the floor, so values that
    // land a hair below a switching point in double still switch there.
    const auto position = std::floor ((float) (value * (positions - 1) + 0.5));
    // Value 0.6 with 5 positions: 0.6 * 4 + 0.5 = 2.9 floors to 2, so the fraction is 2 / 5 = 0.4.
    const auto fraction = position / (float) positions;

    if (positions == 4)
        return fraction * selectorSweep + selectorSweepStart;

    return fraction * fullSweep + fullSweepStart;
}

KnobGeometry knobGeometry (int width)
{
    KnobGeometry geometry;
    geometry.centre = width / 2;
    // Both are truncated: a 50-wide knob gets centre 25 and shadow radius 20.
    geometry.shadowRadius = (int) (0.4 * width);

    const auto c = (float) geometry.centre;
    // For width 50 the body is 43 across, starting at 25 - 21.5 = 3.5, and the rim is one pixel
    // smaller on each side.
    const auto bodySize = 0.86f * (float) width;
    const auto x0 = c - 0.5f * bodySize;
    geometry.body = { x0, x0, bodySize, bodySize };
    geometry.rim = { x0 + 1.0f, x0 + 1.0f, bodySize - 2.0f, bodySize - 2.0f };

    const auto faceSize = 0.85f * bodySize;
    // Centres the face in the body: 0.85 * 43 = 36.55 across, (43 - 36.55) / 2 = 3.225 in from the
    // body's edge.
    const auto faceOrigin = x0 + (bodySize - faceSize) / 2.0f;
    geometry.face = { faceOrigin, faceOrigin, faceSize, faceSize };

    // Both gradients use the body's corner points, so the rim and the face shade along the same
    // diagonal.
    geometry.rimLight = { x0, x0 };
    geometry.rimDark = { x0 + bodySize, x0 + bodySize };
    return geometry;
}

juce::Line<float> knobPointerLine (int width, float angle)
{
    const auto geometry = knobGeometry (width);
    const double c = geometry.centre;
    const auto r = geometry.face.getWidth() / 2.0f;
    const auto a = std::sin (angle) * r;
    // The square root gives r * |cos angle| and loses its sign, so the side is chosen below. The
    // clamp keeps a rounding error from giving a negative radicand.
    const auto b = std::sqrt (juce::jmax (0.0f, r * r - a * a));

    // Above the horizontal the pointer runs upwards from the centre, below it downwards.
    const double side = (angle > -1.57f && angle < 1.57f) ? -1.0 : 1.0;
    // Screen y grows downwards, so the upper half subtracts b. Width 50 (face radius 18.275) at
    // angle 0 runs from (25, 19.52) to (25, 6.725).
    return { (float) (c + 0.3 * a), (float) (c + side * (0.3 * b)),
             (float) (c + a), (float) (c + side * b) };
}

void paintKnob (juce::Graphics& g, int width, float angle, bool withShadow)
{
    const auto geometry = knobGeometry (width);

    if (withShadow)
    {
        const auto c = (float) geometry.centre;
        const auto s = (float) geometry.shadowRadius;
        juce::Path shadowShape;
        shadowShape.addEllipse (c - s, c - s, 2.0f * s, 2.0f * s);
        // Painted before the body, and its 0.4 * width radius lies inside the body's 0.43 * width,
        // so the body covers the circle and the blur shows mostly at the lower right.
        juce::DropShadow (shadowColour, 8, { 4, 4 }).drawForPath (g, shadowShape);
    }

    g.setColour (bodyColour);
    g.fillEllipse (geometry.body);

    // true makes the rim's gradient radial, centred on the top-left point; the face below uses a
    // linear one between the same points.
    g.setGradientFill (juce::ColourGradient (rimLightColour, geometry.rimLight,
                                             rimDarkColour, geometry.rimDark, true));
    g.fillEllipse (geometry.rim);

    g.setGradientFill (juce::ColourGradient (faceLightColour, geometry.rimLight,
                                             faceDarkColour, geometry.rimDark, false));
    g.fillEllipse (geometry.face);

    g.setColour (pointerColour);
    g.drawLine (knobPointerLine (width, angle), pointerThickness);
}
