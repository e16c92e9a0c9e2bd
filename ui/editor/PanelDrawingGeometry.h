#pragma once

#include "ui/controls/PanelPalette.h"
#include <array>
#include <optional>
#include <vector>

// Where the shared panel decorations go: every position, size, angle and tick colour that the
// panel drawing routines (PanelDrawing.h) use, computed from the bounds of the controls they
// decorate. Pure functions; control bounds are in the calling panel's coordinates.
namespace PanelGeometry
{
// The LED button rows and cell rows that brackets span have cells this wide.
constexpr int cellPitch = 48;

// The horizontal centre of a control: x + width / 2.
float centreX (juce::Rectangle<int> control);

// Title bar of a section panel, 40 high at the top of the panel.
struct PanelHeaderLayout
{
    juce::Rectangle<float> bar;   // the rounded bar
    juce::Rectangle<float> rule;  // the dark rule across it
    juce::Rectangle<float> plate; // the dark title plate, centred on the bar
    juce::Rectangle<float> title; // the title text is centred in this
};
PanelHeaderLayout panelHeaderLayout (float x, float width, float plateWidth);

// The filled head of a vertical arrow: the tip is the arrow's end point, the base is 8 units
// back along the shaft. A zero-length arrow points down.
struct ArrowHead
{
    juce::Point<float> tip, baseLeft, baseRight;
};
ArrowHead arrowHead (float x, float startY, float endY);

// An arrow pointing at a control, its tail under a small labelled plate.
struct TaggedArrowLayout
{
    float x = 0, startY = 0, endY = 0;
    juce::Rectangle<float> plate;
    juce::Rectangle<int> text;
};
TaggedArrowLayout taggedArrowLayout (juce::Rectangle<int> control, bool fromBelow, float xShift, float yShift,
                                     float extraLength);

// Caption boxes. A control caption box is 100 x 20, centred over the control; with raise 0 it
// ends 4 above the control's top edge.
juce::Rectangle<int> controlCaptionBox (juce::Rectangle<int> control, int raise, int shift);
juce::Rectangle<int> captionBoxAt (float centreX, float topY);

struct SwitchCaptionBoxes
{
    juce::Rectangle<int> top, bottom;
};
SwitchCaptionBoxes switchCaptionBoxes (juce::Rectangle<int> control);

// Four 80 x 10 boxes beside a four-position switch, top to bottom, starting 3 units inside its
// right edge.
std::array<juce::Rectangle<int>, 4> fourCaptionBoxes (juce::Rectangle<int> control);

// A 7-tick fader scale. Ticks 0, 3 and 6 are major and carry the top, middle and bottom caption.
struct FaderScaleTick
{
    float y = 0;
    bool major = false;
    juce::Colour colour;                            // the tick's own colour
    std::array<juce::Rectangle<int>, 2> rows;       // two 1-unit rows; empty when the scale has no width
    juce::Rectangle<int> leftCaption, rightCaption; // 16 x 12, bottom edge at the tick
};
struct FaderScaleLayout
{
    int left = 0, right = 0;
    juce::Colour captionColour;
    std::array<FaderScaleTick, 7> ticks;
};
// The scale runs from 2 units left of the fader to its right edge, or to the right edge of the
// second fader when one is given. The middle tick is amber when the middle caption is exactly "0".
FaderScaleLayout faderScaleTicks (const PanelPalette& palette, juce::Rectangle<int> fader,
                                  std::optional<juce::Rectangle<int>> secondFader,
                                  const juce::String& middleCaption);

// Radial ticks around a square knob. Step count 4 gives the four thin ticks of a four-position
// knob and no captions; any other step count gives the eleven-tick scale with three thick ticks
// and the two end captions.
struct KnobScaleTick
{
    int index = 0;
    float angle = 0;        // radians, clockwise from straight up
    juce::Line<float> line; // from 0.3 of the radius out to the radius
    float thickness = 1.0f;
};
struct KnobScaleLayout
{
    juce::Point<int> centre;
    float radius = 0;
    std::vector<KnobScaleTick> ticks;
    bool hasCaptions = false;
    juce::Rectangle<float> leftCaption, rightCaption;
};
KnobScaleLayout knobScaleTicks (juce::Rectangle<int> knob, int stepCount);

// Waveform symbols, each within a 14 x 7 box with its top-left corner at (x, y).
juce::Path sineIconPath (float x, float y);
juce::Path sawtoothIconPath (float x, float y);
juce::Path pulseIconPath (float x, float y);
std::array<juce::Line<float>, 2> pulseIconDashedEdge (float x, float y); // the alternative pulse edge
juce::Path squareIconPath (float x, float y);

// A bracket joining two controls from above, open in the middle of its top line for the title.
struct BracketOverControlsLayout
{
    float leftX = 0, rightX = 0, foot = 0, top = 0;
    float gapLeft = 0, gapRight = 0;
    juce::Rectangle<int> title;
};
BracketOverControlsLayout bracketOverControls (juce::Rectangle<int> first, juce::Rectangle<int> second,
                                               float gapWidth);
juce::Path bracketOverControlsPath (const BracketOverControlsLayout&);

// A bracket with a title plate spanning a row of 48-wide cells, from the centre of the first
// cell to the centre of the last. Both legs share one x, and the title box has no width, when the
// row has one cell.
struct RowBracketLayout
{
    int x0 = 0, x1 = 0;
    int line = 0; // y of the bracket's long side
    int feet = 0; // y where its legs end
    juce::Rectangle<float> plate;
    juce::Rectangle<int> title;
    std::vector<juce::Rectangle<int>> captions; // one per cell; only for LED button rows
};
juce::Path rowBracketPath (const RowBracketLayout&);

// Over an LED button row, one caption per button, above the buttons or under the row. A row
// with no captions has no bracket (nullopt).
std::optional<RowBracketLayout> buttonRowBracket (juce::Rectangle<int> row, int captionCount, float plateWidth,
                                                  bool captionsAbove);

// Under a row of cells. A row of no cells has no bracket (nullopt).
std::optional<RowBracketLayout> controlBracket (juce::Rectangle<int> row, int cellCount);
} // namespace PanelGeometry
