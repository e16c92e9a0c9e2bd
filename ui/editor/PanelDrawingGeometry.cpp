/*
 * Computes, as pure functions of control bounds, every position, size, angle and tick colour that
 * the panel drawing routines use, so the drawing code only strokes and fills what these return.
 * Most functions take the decorated control's integer bounds and return a small layout struct; a
 * few return ready-made paths. The two row brackets share one private builder that spaces legs at
 * the cell pitch, and the two waveform squares share one pulse builder that differs only in the
 * high width. Nothing is cached between calls.
 */
#include "ui/editor/PanelDrawingGeometry.h"
#include <cmath>

namespace PanelGeometry
{
namespace
{
// Knob scales sweep 5.2333336 rad, centred on straight up.
constexpr float knobSweep = 5.2333336f;
// Minus half the sweep, so that index 0 starts at the left end and the sweep's midpoint is
// straight up.
constexpr float knobStartAngle = -2.6166668f;

const juce::Colour amberTick { 0x99fcc603 };

juce::Rectangle<int> fitted (float x, float y, int width, int height)
{
    return { (int) x, (int) y, width, height };
}

// One period of a pulse wave across 14 x 7 from (x, y): up at the left edge, high for highWidth,
// low to the right edge, and up again there.
juce::Path pulseTrainIconPath (float x, float y, float highWidth)
{
    juce::Path path;
    path.startNewSubPath (x, y + 7.0f);
    path.lineTo (x, y);
    path.lineTo (x + highWidth, y);
    path.lineTo (x + highWidth, y + 7.0f);
    path.lineTo (x + 14.0f, y + 7.0f);
    path.lineTo (x + 14.0f, y);
    return path;
}
} // namespace

// Float division keeps half units: x 10, width 5 gives 12.5.
float centreX (juce::Rectangle<int> control)
{
    return (float) control.getX() + (float) control.getWidth() / 2.0f;
}

PanelHeaderLayout panelHeaderLayout (float x, float width, float plateWidth)
{
    PanelHeaderLayout layout;
    layout.bar = { x, 0.0f, width, 40.0f };
    // The 2-high rule sits on the bar's middle (19 to 21 of 40), and the 22-high plate from 9 to
    // 31 is centred on the same line, so the plate covers the rule under the title.
    layout.rule = { x, 19.0f, width, 2.0f };
    layout.plate = { x + width / 2.0f - plateWidth / 2.0f, 9.0f, plateWidth, 22.0f };
    layout.title = layout.bar;
    return layout;
}

ArrowHead arrowHead (float x, float startY, float endY)
{
    // Screen y grows downward, so startY <= endY is a downward arrow and its base sits 8 above the
    // tip; equal ends fall into that case. Start 100, end 112 gives a base at 104.
    const float base = startY <= endY ? endY - 8.0f : endY + 8.0f;
    return { { x, endY }, { x - 4.0f, base }, { x + 4.0f, base } };
}

TaggedArrowLayout taggedArrowLayout (juce::Rectangle<int> control, bool fromBelow, float xShift, float yShift,
                                     float extraLength)
{
    TaggedArrowLayout layout;
    layout.x = centreX (control) + xShift;
    // From below the tail is on the bottom edge and the arrow is traced upward; otherwise the tail
    // is on the top edge and the arrow goes down from there.
    layout.startY = (float) (fromBelow ? control.getBottom() : control.getY()) + yShift;
    const float length = extraLength + 12.0f;
    layout.endY = fromBelow ? layout.startY - length : layout.startY + length;
    // The 40 x 16 plate sits on the tail's far side from the tip: below the tail for an arrow from
    // below, above it otherwise. Bottom 200 with no shift and no extra length gives a tail at 200,
    // a tip at 188 and a plate from 200 to 216.
    layout.plate = { layout.x - 20.0f, fromBelow ? layout.startY : layout.startY - 16.0f, 40.0f, 16.0f };
    layout.text = fitted (layout.plate.getX(), layout.plate.getY(), 40, 16);
    return layout;
}

juce::Rectangle<int> controlCaptionBox (juce::Rectangle<int> control, int raise, int shift)
{
    // The top is 24 above the control's top (plus raise), so the 20-high box ends 4 above it.
    return { (int) (centreX (control) + (float) shift - 50.0f), control.getY() - raise - 24, 100, 20 };
}

juce::Rectangle<int> captionBoxAt (float centreX, float topY)
{
    return fitted (centreX - 50.0f, topY, 100, 20);
}

SwitchCaptionBoxes switchCaptionBoxes (juce::Rectangle<int> control)
{
    const int x = (int) (centreX (control) - 50.0f);
    return { { x, control.getY() - 20, 100, 20 }, { x, control.getBottom(), 100, 20 } };
}

std::array<juce::Rectangle<int>, 4> fourCaptionBoxes (juce::Rectangle<int> control)
{
    const int x = control.getRight() - 3;
    const float y = (float) control.getY();
    // The last top is y + h - 10, which equals y + 3 * step, so the four tops are evenly spaced
    // and the last 10-high box ends on the control's bottom edge. Height 70 gives tops at y, y +
    // 20, y + 40 and y + 60.
    const float step = (float) (control.getHeight() - 10) / 3.0f;
    const float tops[] = { y, y + step, y + 2.0f * step, y + (float) control.getHeight() - 10.0f };
    std::array<juce::Rectangle<int>, 4> boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = fitted ((float) x, tops[i], 80, 10);
    return boxes;
}

FaderScaleLayout faderScaleTicks (const PanelPalette& palette, juce::Rectangle<int> fader,
                                  std::optional<juce::Rectangle<int>> secondFader,
                                  const juce::String& middleCaption)
{
    FaderScaleLayout layout;
    layout.left = fader.getX() - 2;
    layout.right = secondFader ? secondFader->getRight() : fader.getRight();
    layout.captionColour = palette.c3.withAlpha ((juce::uint8) 0x99);

    const float y0 = (float) fader.getY() + 11.0f;
    // Ticks run from 11 below the fader's top to 21 above its bottom. A 125-high fader gives a
    // span of 93, ticks 15.5 apart, from y + 11 to y + 104.
    const float span = (float) (fader.getHeight() - 32);
    const int width = layout.right - layout.left;
    for (int i = 0; i < 7; ++i)
    {
        auto& tick = layout.ticks[(size_t) i];
        tick.y = y0 + ((float) i / 6.0f) * span;
        tick.major = i % 3 == 0;
        // Minor ticks use a lower alpha than the major ones, which share the caption colour.
        tick.colour = tick.major ? layout.captionColour : palette.c3.withAlpha ((juce::uint8) 0x4c);
        if (i == 3 && middleCaption == "0")
            tick.colour = amberTick;
        // With no positive width the rows keep their default empty rectangles, and the drawing
        // code gets nothing to fill for that tick.
        if (width > 0)
            tick.rows = { juce::Rectangle<int> (layout.left, (int) tick.y, width, 1),
                          juce::Rectangle<int> (layout.left, (int) (tick.y + 1.0f), width, 1) };
        tick.leftCaption = fitted ((float) layout.left, tick.y - 12.0f, 16, 12);
        tick.rightCaption = fitted ((float) (layout.right - 16), tick.y - 12.0f, 16, 12);
    }
    return layout;
}

KnobScaleLayout knobScaleTicks (juce::Rectangle<int> knob, int stepCount)
{
    KnobScaleLayout layout;
    // the knob is square: both centre coordinates come from its width
    layout.centre = { knob.getX() + knob.getWidth() / 2, knob.getY() + knob.getWidth() / 2 };
    // The radius is 0.55 of the width, so tick ends reach just outside the knob's square.
    layout.radius = (float) knob.getWidth() * 0.5f * 1.1f;

    const bool fourPositions = stepCount == 4;
    // With four positions, indices 2 to 5 of 7 divisions, whose midpoint 3.5 is half of 7, so the
    // four ticks are centred on straight up and fill only the middle of the sweep. Otherwise
    // indices 0 to 10 of 10 divisions cover the whole sweep and index 5 points straight up.
    const int first = fourPositions ? 2 : 0;
    const int last = fourPositions ? 5 : 10;
    const float divisions = fourPositions ? 7.0f : 10.0f;
    const auto cx = (float) layout.centre.x;
    const auto cy = (float) layout.centre.y;
    for (int i = first; i <= last; ++i)
    {
        KnobScaleTick tick;
        tick.index = i;
        tick.angle = (float) i / divisions * knobSweep + knobStartAngle;
        const float s = std::sin (tick.angle);
        const float c = std::cos (tick.angle);
        const float inner = 0.3f * layout.radius;
        tick.line = { cx + inner * s, cy - inner * c, cx + layout.radius * s, cy - layout.radius * c };
        // Only the eleven-tick scale has thick ticks: the two at 2 and 8 and the middle one at 5.
        tick.thickness = ! fourPositions && (i == 2 || i == 5 || i == 8) ? 2.0f : 1.0f;
        layout.ticks.push_back (tick);
    }

    layout.hasCaptions = ! fourPositions;
    const auto captionY = (float) (knob.getBottom() - 4);
    // Both 38-wide boxes overhang the knob by 12, right and left. They are filled even when
    // hasCaptions is false.
    layout.rightCaption = { (float) (knob.getRight() - 26), captionY, 38.0f, 20.0f };
    layout.leftCaption = { (float) (knob.getX() - 12), captionY, 38.0f, 20.0f };
    return layout;
}

juce::Path sineIconPath (float x, float y)
{
    juce::Path path;
    path.startNewSubPath (x, y + 3.5f);
    for (int i = 0; i < 20; ++i)
        path.lineTo (x + 0.7f * (float) i, y + 3.5f + 3.5f * std::sin (0.31415927f * (float) i));
    return path;
}

juce::Path sawtoothIconPath (float x, float y)
{
    juce::Path path;
    path.startNewSubPath (x, y + 7.0f);
    path.lineTo (x + 14.0f, y);
    path.lineTo (x + 14.0f, y + 7.0f);
    return path;
}

juce::Path pulseIconPath (float x, float y)
{
    return pulseTrainIconPath (x, y, 3.5f);
}

std::array<juce::Line<float>, 2> pulseIconDashedEdge (float x, float y)
{
    // A top edge from 3.5 to 8.4 and a fall at 8.4: the high part the pulse would have if wider
    // than the 3.5 of its path.
    return { juce::Line<float> (x + 3.5f, y, x + 8.4f, y),
             juce::Line<float> (x + 8.4f, y, x + 8.4f, y + 7.0f) };
}

juce::Path squareIconPath (float x, float y)
{
    return pulseTrainIconPath (x, y, 7.0f);
}

BracketOverControlsLayout bracketOverControls (juce::Rectangle<int> first, juce::Rectangle<int> second,
                                               float gapWidth)
{
    BracketOverControlsLayout layout;
    const int ax = first.getX() + first.getWidth() / 2;
    const int bx = second.getX() + second.getWidth() / 2;
    layout.leftX = (float) ax;
    layout.rightX = (float) bx;
    // both feet stand at the first control's height
    layout.foot = (float) (first.getY() - 24);
    layout.top = layout.foot - 14.0f;
    const float mid = layout.leftX + (layout.rightX - layout.leftX) / 2.0f;
    layout.gapLeft = mid - gapWidth / 2.0f;
    layout.gapRight = mid + gapWidth / 2.0f;
    layout.title = { ax, (int) (layout.top - 20.0f), bx - ax, 40 };
    return layout;
}

juce::Path bracketOverControlsPath (const BracketOverControlsLayout& b)
{
    juce::Path path;
    path.startNewSubPath (b.leftX, b.foot);
    path.lineTo (b.leftX, b.top);
    path.lineTo (b.gapLeft, b.top);
    // A new subpath leaves the stretch between gapLeft and gapRight undrawn for the text.
    path.startNewSubPath (b.gapRight, b.top);
    path.lineTo (b.rightX, b.top);
    path.lineTo (b.rightX, b.foot);
    return path;
}

juce::Path rowBracketPath (const RowBracketLayout& b)
{
    juce::Path path;
    path.startNewSubPath ((float) b.x0, (float) b.feet);
    path.lineTo ((float) b.x0, (float) b.line);
    path.lineTo ((float) b.x1, (float) b.line);
    path.lineTo ((float) b.x1, (float) b.feet);
    return path;
}

namespace
{
RowBracketLayout rowBracket (juce::Rectangle<int> row, int cellCount, int line, int feet, float plateWidth)
{
    RowBracketLayout layout;
    // Legs stand on the centres of the first and last 48-wide cells: three cells in a row at x 0
    // give legs at 24 and 120.
    layout.x0 = row.getX() + cellPitch / 2;
    layout.x1 = layout.x0 + cellPitch * (cellCount - 1);
    layout.line = line;
    layout.feet = feet;
    const float middle = (float) layout.x0 + (float) (layout.x1 - layout.x0) / 2.0f;
    // Plate and title box are both centred vertically on the long side, 10 and 40 high.
    layout.plate = { middle - plateWidth / 2.0f, (float) line - 5.0f, plateWidth, 10.0f };
    layout.title = { layout.x0, line - 20, layout.x1 - layout.x0, 40 };
    return layout;
}
} // namespace

std::optional<RowBracketLayout> buttonRowBracket (juce::Rectangle<int> row, int captionCount, float plateWidth,
                                                  bool captionsAbove)
{
    if (captionCount < 1)
        return std::nullopt;
    // The long side is 24 above the row; legs stop 12 above it when captions go over the buttons,
    // leaving them room, and 6 above it otherwise.
    const int feet = row.getY() - (captionsAbove ? 12 : 6);
    auto layout = rowBracket (row, captionCount, row.getY() - 24, feet, plateWidth);
    const int captionY = captionsAbove ? row.getY() - 22 : row.getBottom() - 13;
    for (int i = 0; i < captionCount; ++i)
        layout.captions.push_back ({ layout.x0 - 25 + cellPitch * i, captionY, 50, 40 });
    return layout;
}

std::optional<RowBracketLayout> controlBracket (juce::Rectangle<int> row, int cellCount)
{
    if (cellCount < 1)
        return std::nullopt;
    // The legs end 8 above the row's bottom and the long side lies 15 below them, so this bracket
    // opens upward under the row.
    const int feet = row.getBottom() - 8;
    return rowBracket (row, cellCount, feet + 15, feet, 50.0f);
}
} // namespace PanelGeometry
