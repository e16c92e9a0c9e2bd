/*
 * Tests the panel drawing helpers at two levels. The PanelGeometry functions return plain layout
 * values (points, rectangles, tick lists, paths), and the tests check those number by number. The
 * draw routines paint the same layouts into a juce::Image, and the tests check the result pixel by
 * pixel. Pixel checks depend on blankImage and inked sharing palette.c0: any pixel that differs
 * from it was painted. HelpersGallery calls the draw routines on a fixed layout of sliders, and
 * its test snapshots the gallery at two scales, checks two pixels and writes each image with
 * orvtest::writeGalleryImage.
 */
#include <gtest/gtest.h>

#include "GalleryOutput.h"

#include "ui/controls/OrvLookAndFeel.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/PanelDrawingGeometry.h"
#include <cstdlib>

namespace
{
using juce::Rectangle;
namespace geo = PanelGeometry;

// A default-constructed palette shared by every test here; c0 is the background that blankImage
// fills and inked compares against.
const PanelPalette palette;

// Returns an ARGB image cleared and then filled with the background colour, so every pixel starts
// out equal to palette.c0.
juce::Image blankImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics (image).fillAll (palette.c0);
    return image;
}

// Counts any change from the background as ink, including faint antialiased edges, so a false
// result means nothing at all touched that pixel.
bool inked (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y) != palette.c0;
}

// Compares only red, green and blue, allowing a difference of one per channel to absorb rounding
// when a translucent colour is blended; alpha is ignored.
bool withinOneStep (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
           && std::abs (a.getBlue() - b.getBlue()) <= 1;
}

// The expected values put the tip at the end point and the base 8 back toward the start, 4 either
// side of x. Going down from 20 to 50 puts the base at 42; going up from 80 to 50 puts it at 58. A
// zero-length arrow gets the downward head.
TEST (PanelDrawing, ArrowHeadPointsAwayFromTheStart)
{
    struct Case { float startY, endY, baseY; };
    const Case cases[] = {
        { 50.0f, 50.0f, 42.0f }, // zero length: points down
        { 20.0f, 50.0f, 42.0f },
        { 80.0f, 50.0f, 58.0f },
    };
    for (const auto& c : cases)
    {
        // The arguments are x, start y and end y, the same order drawArrow takes below.
        const auto head = geo::arrowHead (10.0f, c.startY, c.endY);
        EXPECT_EQ (head.tip, juce::Point<float> (10.0f, c.endY));
        EXPECT_EQ (head.baseLeft, juce::Point<float> (6.0f, c.baseY)) << c.startY;
        EXPECT_EQ (head.baseRight, juce::Point<float> (14.0f, c.baseY)) << c.startY;
    }
}

// With x 20 and start and end both at 20, the head runs from a base at y 12 (x 16 to 24) down to
// the tip at y 20. That makes (20,16) and (18,14) inside the triangle, (20,23) below the tip and
// (20,9) above the base.
TEST (PanelDrawing, ZeroLengthArrowDrawsOnlyItsHeadAboveThePoint)
{
    auto image = blankImage (40, 40);
    {
        // The Graphics object is scoped so it is destroyed before the pixels are read.
        juce::Graphics g (image);
        drawArrow (g, 20.0f, 20.0f, 20.0f, palette.c1);
    }
    EXPECT_TRUE (inked (image, 20, 16));
    EXPECT_TRUE (inked (image, 18, 14));
    EXPECT_FALSE (inked (image, 20, 23)); // no shaft below the point
    EXPECT_FALSE (inked (image, 20, 9));  // nor above the base
}

// Seven ticks where indices 0, 3 and 6 are major. Majors are grey and the others faint, except the
// middle tick 3, which turns amber only when the middle caption is exactly "0". Near matches such
// as "0.0", " 0", "00" or an empty string stay grey. The caption colour stays grey in every case.
TEST (PanelDrawing, FaderScaleMiddleTickIsAmberOnlyForCaptionZero)
{
    // Expected colours written as ARGB literals; the names say how each one is used in the
    // assertions.
    const juce::Colour grey { 0x99b5b4b1 }, faint { 0x4cb5b4b1 }, amber { 0x99fcc603 };
    const std::pair<const char*, bool> cases[] = {
        { "0", true }, { "5", false }, { "0.0", false }, { " 0", false }, { "00", false }, { "", false },
    };
    for (const auto& [middle, isAmber] : cases)
    {
        // The second fader is passed as std::nullopt, so the span runs only over this fader; the
        // middle caption decides the colour of tick 3.
        const auto scale = geo::faderScaleTicks (palette, { 10, 20, 30, 200 }, std::nullopt, middle);
        EXPECT_EQ (scale.captionColour, grey);
        for (size_t i = 0; i < scale.ticks.size(); ++i)
        {
            const auto expected = i == 3 ? (isAmber ? amber : grey) : (i % 3 == 0 ? grey : faint);
            EXPECT_EQ (scale.ticks[i].colour, expected) << middle << " tick " << i;
            EXPECT_EQ (scale.ticks[i].major, i % 3 == 0);
        }
    }
}

// Left is always 2 px left of the first fader (100 becomes 98). Right is the right edge of the
// second fader when there is one (160 + 30 = 190), and otherwise of the first fader (130). In the
// third case the second fader lies to the left, so right 70 falls below left 98 and the tick rows
// come out empty.
TEST (PanelDrawing, FaderScaleSpansFromLeftOfFirstFaderToRightOfSecond)
{
    struct Case { Rectangle<int> fader; std::optional<Rectangle<int>> second; int left, right; };
    const Case cases[] = {
        { { 100, 50, 30, 200 }, Rectangle<int> (160, 50, 30, 200), 98, 190 },
        { { 100, 50, 30, 200 }, std::nullopt, 98, 130 },
        { { 100, 50, 30, 200 }, Rectangle<int> (40, 50, 30, 200), 98, 70 }, // no width: no ticks
    };
    for (const auto& c : cases)
    {
        const auto scale = geo::faderScaleTicks (palette, c.fader, c.second, "5");
        EXPECT_EQ (scale.left, c.left);
        EXPECT_EQ (scale.right, c.right);
        for (int i = 0; i < 7; ++i)
        {
            const auto& tick = scale.ticks[(size_t) i];
            // The span is 200 - 32 = 168, so the step is 168 / 6 = 28 and the ticks sit at 61, 89,
            // …, 229.
            const int y = 61 + 28 * i; // first tick 11 below the top, span height - 32
            EXPECT_FLOAT_EQ (tick.y, (float) y);
            if (c.right > c.left)
            {
                // Each tick is two 1 px rows at y and y + 1, both spanning left to right.
                EXPECT_EQ (tick.rows[0], Rectangle<int> (c.left, y, c.right - c.left, 1));
                EXPECT_EQ (tick.rows[1], Rectangle<int> (c.left, y + 1, c.right - c.left, 1));
            }
            else
            {
                EXPECT_TRUE (tick.rows[0].isEmpty() && tick.rows[1].isEmpty());
            }
            // The 16×12 caption boxes sit just above the tick and are kept even when the rows are
            // empty; the right box then starts at 70 - 16 = 54.
            EXPECT_EQ (tick.leftCaption, Rectangle<int> (c.left, y - 12, 16, 12));
            EXPECT_EQ (tick.rightCaption, Rectangle<int> (c.right - 16, y - 12, 16, 12));
        }
    }
}

// The span is 100 - 32 = 68 and the step is 68 / 6 ≈ 11.333, starting at 50 + 11 = 61. Fractional
// tick positions are truncated to whole rows, and the caption box sits 12 above the truncated row.
TEST (PanelDrawing, FaderScaleTickRowsTruncateFractionalPositions)
{
    // span 68: tick 1 at 72.333, tick 5 at 117.667
    const auto scale = geo::faderScaleTicks (palette, { 10, 50, 20, 100 }, std::nullopt, "5");
    EXPECT_EQ (scale.ticks[1].rows[0].getY(), 72);
    EXPECT_EQ (scale.ticks[1].rows[1].getY(), 73);
    EXPECT_EQ (scale.ticks[5].rows[0].getY(), 117);
    // The caption box sits 12 above the truncated row: 117 - 12 = 105.
    EXPECT_EQ (scale.ticks[5].rightCaption.getY(), 105);
}

TEST (PanelDrawing, FaderScaleDrawsItsTicksInTheirColours)
{
    // A look-and-feel object exists for the whole drawing, as in the gallery test.
    OrvSharedLookAndFeel lookAndFeel;
    juce::Component fader;
    fader.setBounds (20, 10, 30, 200); // ticks at y 21, 49, ..., 189
    auto image = blankImage (100, 220);
    {
        juce::Graphics g (image);
        // The middle caption is "0", so the scale's middle tick at y 105 (21 + 3 × 28) is expected
        // in amber.
        drawFaderScale (palette, g, fader, "10", "0", "-10", true, true);
    }
    // Turns a tick colour into the pixel expected after blending it over the background fill.
    const auto over = [] (juce::Colour c) { return palette.c0.overlaidWith (c); };
    EXPECT_TRUE (withinOneStep (image.getPixelAt (35, 105), over (juce::Colour (0x99fcc603)))); // middle, amber
    EXPECT_TRUE (withinOneStep (image.getPixelAt (35, 106), over (juce::Colour (0x99fcc603))));
    EXPECT_TRUE (withinOneStep (image.getPixelAt (35, 21), over (juce::Colour (0x99b5b4b1))));  // top, grey
    EXPECT_TRUE (withinOneStep (image.getPixelAt (35, 49), over (juce::Colour (0x4cb5b4b1))));  // minor, faint
    // y 35 lies between the ticks at 21 and 49, so the pixel must keep the background colour.
    EXPECT_FALSE (inked (image, 35, 35));                                                 // between ticks
}

// For a 60×60 knob at (100,100) the centre is (130,130) and the radius is 33. Each tick line runs
// from 0.3 × 33 = 9.9 out to 33. Four steps give ticks indexed 2 to 5, none thick and no captions.
// Twelve steps give indices 0 to 10 with 2, 5 and 8 thick, plus captions.
TEST (PanelDrawing, KnobScaleTicksAndCaptionsByStepCount)
{
    struct Case
    {
        int stepCount;
        std::vector<int> indices;
        std::vector<int> thick;
        float firstAngle, lastAngle;
        bool captions;
    };
    const Case cases[] = {
        { 4, { 2, 3, 4, 5 }, {}, -1.1214286f, 1.1214286f, false },
        { 12, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, { 2, 5, 8 }, -2.6166668f, 2.6166668f, true },
    };
    const Rectangle<int> knob { 100, 100, 60, 60 };
    for (const auto& c : cases)
    {
        const auto scale = geo::knobScaleTicks (knob, c.stepCount);
        EXPECT_EQ (scale.centre, juce::Point<int> (130, 130));
        EXPECT_FLOAT_EQ (scale.radius, 33.0f);
        ASSERT_EQ (scale.ticks.size(), c.indices.size()) << c.stepCount;
        for (size_t i = 0; i < scale.ticks.size(); ++i)
        {
            const auto& tick = scale.ticks[i];
            EXPECT_EQ (tick.index, c.indices[i]);
            // A tick is thick when its index is in the case's thick list; all others are expected
            // to have thickness 1.
            const bool thick = std::find (c.thick.begin(), c.thick.end(), tick.index) != c.thick.end();
            EXPECT_EQ (tick.thickness, thick ? 2.0f : 1.0f) << c.stepCount << " tick " << tick.index;
            // from 0.3 of the radius out to the radius
            EXPECT_NEAR (tick.line.getStart().getDistanceFrom ({ 130.0f, 130.0f }), 9.9f, 1e-4f);
            EXPECT_NEAR (tick.line.getEnd().getDistanceFrom ({ 130.0f, 130.0f }), 33.0f, 1e-4f);
        }
        // Angles are symmetric about zero, so the first and last ticks mirror each other.
        EXPECT_NEAR (scale.ticks.front().angle, c.firstAngle, 1e-5f);
        EXPECT_NEAR (scale.ticks.back().angle, c.lastAngle, 1e-5f);
        EXPECT_EQ (scale.hasCaptions, c.captions);
    }

    const auto twelve = geo::knobScaleTicks (knob, 12);
    // Zero angle points up, so tick 5 ends at (130, 130 - 33 = 97). Angles grow clockwise, which
    // puts tick 10 right of the centre.
    EXPECT_NEAR (twelve.ticks[5].line.getEndX(), 130.0f, 1e-4f); // the middle tick points straight up
    EXPECT_NEAR (twelve.ticks[5].line.getEndY(), 97.0f, 1e-4f);
    EXPECT_GT (twelve.ticks[10].line.getEndX(), 130.0f);         // clockwise: the last tick is on the right
    // The two 38×20 caption boxes sit 4 px either side of the centre line (126 | 134) and start at
    // y 156.
    EXPECT_EQ (twelve.rightCaption, Rectangle<float> (134.0f, 156.0f, 38.0f, 20.0f));
    EXPECT_EQ (twelve.leftCaption, Rectangle<float> (88.0f, 156.0f, 38.0f, 20.0f));

    // an odd width centres on the integer half, on both axes
    EXPECT_EQ (geo::knobScaleTicks ({ 10, 20, 61, 61 }, 4).centre, juce::Point<int> (40, 50));
}

// A one-cell row 48 wide at x 300 puts both bracket legs at the cell's centre, 324. The title box
// has width 0, since it spans x0 to x1.
TEST (PanelDrawing, RowBracketsOfOneCellHaveBothLegsOnOneXAndNoTitleBox)
{
    const Rectangle<int> row { 300, 200, 48, 30 };
    const auto buttons = geo::buttonRowBracket (row, 1, 98.0f, false);
    const auto cells = geo::controlBracket (row, 1);
    for (const auto& bracket : { buttons, cells })
    {
        ASSERT_TRUE (bracket.has_value());
        EXPECT_EQ (bracket->x0, 324);
        EXPECT_EQ (bracket->x1, 324);
        EXPECT_EQ (bracket->title.getWidth(), 0);
    }
}

// A cell count of zero or less gives no bracket, and both draw routines must then leave every
// pixel of the image untouched.
TEST (PanelDrawing, RowBracketsWithoutCellsDrawNothing)
{
    const Rectangle<int> row { 20, 60, 192, 30 };
    EXPECT_FALSE (geo::buttonRowBracket (row, 0, 98.0f, true).has_value());
    EXPECT_FALSE (geo::controlBracket (row, 0).has_value());
    EXPECT_FALSE (geo::controlBracket (row, -2).has_value());

    juce::Component rowControl;
    rowControl.setBounds (row);
    auto image = blankImage (240, 120);
    {
        juce::Graphics g (image);
        // The row control has the same bounds as row, so these calls reach the same zero-cell case
        // as the geometry calls above.
        drawButtonRowCaptions (palette, g, rowControl, 98.0f, "TITLE", {}, true);
        drawControlBracketTitle (palette, g, rowControl, "TITLE", 0);
    }
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_FALSE (inked (image, x, y)) << x << ", " << y;
}

// The expected values place cell centres 48 apart, starting 24 past the row's left edge. Nine
// cells run from x0 324 to x1 324 + 8 × 48 = 708. The plate is centred between them at (324 + 708)
// / 2 - 98 / 2 = 467, 5 above the line. The 40-high title box is centred on the line, at 176 - 20
// = 156.
TEST (PanelDrawing, ButtonRowBracketsAboveAndBelowTheRow)
{
    const Rectangle<int> row { 300, 200, 432, 30 };
    const auto above = *geo::buttonRowBracket (row, 9, 98.0f, true);
    EXPECT_EQ (above.x0, 324);
    EXPECT_EQ (above.x1, 708);
    EXPECT_EQ (above.line, 176);
    EXPECT_EQ (above.feet, 188);
    EXPECT_EQ (above.plate, Rectangle<float> (467.0f, 171.0f, 98.0f, 10.0f));
    EXPECT_EQ (above.title, Rectangle<int> (324, 156, 384, 40));
    ASSERT_EQ (above.captions.size(), 9u);
    // The 50-wide caption boxes are centred on each cell centre: 324 - 25 = 299 and 708 - 25 =
    // 683.
    EXPECT_EQ (above.captions.front(), Rectangle<int> (299, 178, 50, 40));
    EXPECT_EQ (above.captions.back(), Rectangle<int> (683, 178, 50, 40));

    // With four cells the last centre is 324 + 3 × 48 = 468, giving a caption at x 443.
    const auto below = *geo::buttonRowBracket (row, 4, 98.0f, false);
    EXPECT_EQ (below.feet, 194);
    EXPECT_EQ (below.captions.back(), Rectangle<int> (443, 217, 50, 40));

    // Five cells end at 324 + 4 × 48 = 516, so the title is 192 wide. The 50-wide plate is centred
    // at 420 and sits 5 above the line at 237, and the control bracket has no captions.
    const auto under = *geo::controlBracket (row, 5);
    EXPECT_EQ (under.feet, 222);
    EXPECT_EQ (under.line, 237);
    EXPECT_EQ (under.plate, Rectangle<float> (395.0f, 232.0f, 50.0f, 10.0f));
    EXPECT_EQ (under.title, Rectangle<int> (324, 217, 192, 40));
    EXPECT_TRUE (under.captions.empty());
}

// leftX is 100 + 61 / 2 in integers, which is 130, and rightX is 221 + 30 = 251. The foot is 4
// above y 180, the top of the second control, and the top line is 14 above the foot. The 40 px
// title gap is centred at (130 + 251) / 2 = 190.5, giving 170.5 to 210.5. The 40-high title box is
// centred on the top line at 162 - 20 = 142.
TEST (PanelDrawing, BracketOverControlsStandsOnTheFirstControlWithAGapForItsTitle)
{
    const auto b = geo::bracketOverControls ({ 100, 200, 61, 60 }, { 221, 180, 60, 60 }, 40.0f);
    EXPECT_EQ (b.leftX, 130.0f); // integer half of the width
    EXPECT_EQ (b.rightX, 251.0f);
    EXPECT_EQ (b.foot, 176.0f);
    EXPECT_EQ (b.top, 162.0f);
    EXPECT_EQ (b.gapLeft, 170.5f);
    EXPECT_EQ (b.gapRight, 210.5f);
    EXPECT_EQ (b.title, Rectangle<int> (130, 142, 121, 40));
}

// x is the control's centre plus xShift. In the second case 50 + 31 / 2 = 65.5 and 65.5 - 22 =
// 43.5, without integer rounding. The arrow starts at the chosen edge plus yShift (220 + 37 = 257)
// and is 12 long plus extra (257 - 12 - 21 = 224). The 40×16 plate is centred on x, and the
// integer text box truncates 23.5 to 23.
TEST (PanelDrawing, TaggedArrowLayouts)
{
    struct Case
    {
        Rectangle<int> control;
        bool fromBelow;
        float xShift, yShift, extra;
        float x, startY, endY;
        Rectangle<float> plate;
        Rectangle<int> text;
    };
    const Case cases[] = {
        // from the bottom edge 12 up, the tag directly below that edge
        { { 50, 100, 30, 120 }, true, 0, 0, 0, 65.0f, 220.0f, 208.0f,
          { 45, 220, 40, 16 }, { 45, 220, 40, 16 } },
        { { 50, 100, 31, 120 }, true, -22, 37, 21, 43.5f, 257.0f, 224.0f,
          { 23.5f, 257, 40, 16 }, { 23, 257, 40, 16 } },
        // from the top edge down, the tag directly above
        { { 50, 100, 30, 120 }, false, 0, 0, 0, 65.0f, 100.0f, 112.0f,
          { 45, 84, 40, 16 }, { 45, 84, 40, 16 } },
    };
    for (const auto& c : cases)
    {
        // The arguments are control, fromBelow, xShift, yShift and extra, matching the Case fields
        // of the same names.
        const auto t = geo::taggedArrowLayout (c.control, c.fromBelow, c.xShift, c.yShift, c.extra);
        EXPECT_FLOAT_EQ (t.x, c.x);
        EXPECT_FLOAT_EQ (t.startY, c.startY);
        EXPECT_FLOAT_EQ (t.endY, c.endY);
        EXPECT_EQ (t.plate, c.plate);
        EXPECT_EQ (t.text, c.text);
    }
}

// A 100×20 caption box is centred on the control's centre and ends 4 above its top: 55 - 50 = 5
// and 100 - 4 - 20 = 76. The third argument moves the box left (55 - 37 - 50 = -32) and the second
// moves it up (76 - 28 = 48).
TEST (PanelDrawing, CaptionBoxesAroundTheirControls)
{
    const Rectangle<int> control { 40, 100, 30, 150 };
    EXPECT_EQ (geo::controlCaptionBox (control, 0, 0), Rectangle<int> (5, 76, 100, 20)); // ends 4 above
    EXPECT_EQ (geo::controlCaptionBox (control, 28, -37), Rectangle<int> (-32, 48, 100, 20));
    // -31.5 truncates toward zero
    EXPECT_EQ (geo::controlCaptionBox ({ 40, 100, 31, 150 }, 28, -37), Rectangle<int> (-31, 48, 100, 20));
    EXPECT_EQ (geo::controlCaptionBox ({ 40, 100, 31, 150 }, 2, 0), Rectangle<int> (5, 74, 100, 20));

    // For a control 21 wide, the centre is 26.5, and 26.5 - 50 = -23.5 truncates toward zero to
    // -23. The top box ends at the control's top (80 - 20 = 60) and the bottom box starts at its
    // bottom (80 + 40 = 120).
    const auto sw = geo::switchCaptionBoxes ({ 16, 80, 21, 40 });
    EXPECT_EQ (sw.top, Rectangle<int> (-23, 60, 100, 20));
    EXPECT_EQ (sw.bottom, Rectangle<int> (-23, 120, 100, 20));

    // The box is centred horizontally on the given x (245.5 - 50 = 195.5, truncated to 195), and
    // its top is the given y.
    EXPECT_EQ (geo::captionBoxAt (245.5f, 124.0f), Rectangle<int> (195, 124, 100, 20));

    // Four 80×10 boxes start 3 left of the control's right edge (30 - 3 = 27). Their tops step by
    // (72 - 10) / 3 ≈ 20.667 from y 100, truncated to 100, 120, 141 and 162, so the last box ends
    // at the control's bottom, 172.
    const auto four = geo::fourCaptionBoxes ({ 10, 100, 20, 72 }); // step 20.667
    const int tops[] = { 100, 120, 141, 162 };
    for (size_t i = 0; i < four.size(); ++i)
        EXPECT_EQ (four[i], Rectangle<int> (27, tops[i], 80, 10)) << i;
}

// The bar is 40 high from y 0, and the 2 px rule is centred on it at 19. The 64×22 plate is
// centred at 34 + 335 / 2 = 201.5, giving x 169.5 and y 9. The title box equals the bar.
TEST (PanelDrawing, PanelHeaderCentresItsPlateOnTheBar)
{
    const auto h = geo::panelHeaderLayout (34.0f, 335.0f, 64.0f);
    EXPECT_EQ (h.bar, Rectangle<float> (34.0f, 0.0f, 335.0f, 40.0f));
    EXPECT_EQ (h.rule, Rectangle<float> (34.0f, 19.0f, 335.0f, 2.0f));
    EXPECT_EQ (h.plate, Rectangle<float> (169.5f, 9.0f, 64.0f, 22.0f));
    EXPECT_EQ (h.title, h.bar);
}

// Each icon drawn at (20,30) stays within a 14×7 box there, with a 1e-4 tolerance, and is exactly
// 7 high.
TEST (PanelDrawing, WaveIconsFitTheirBox)
{
    const juce::Path paths[] = { geo::sineIconPath (20, 30), geo::sawtoothIconPath (20, 30),
                                 geo::pulseIconPath (20, 30), geo::squareIconPath (20, 30) };
    const Rectangle<float> box { 20.0f, 30.0f, 14.0f, 7.0f };
    for (const auto& path : paths)
    {
        const auto bounds = path.getBounds();
        EXPECT_TRUE (box.expanded (1e-4f).contains (bounds)) << bounds.toString();
        EXPECT_NEAR (bounds.getHeight(), 7.0f, 1e-4f);
    }
    // The dashed edge is two segments: a horizontal one along the icon's top from 23.5 to 28.4,
    // then a vertical one at 28.4 down the full 7 px height.
    const auto edge = geo::pulseIconDashedEdge (20, 30);
    EXPECT_EQ (edge[0], juce::Line<float> (23.5f, 30.0f, 28.4f, 30.0f));
    EXPECT_EQ (edge[1], juce::Line<float> (28.4f, 30.0f, 28.4f, 37.0f));
}

// Every routine drawn once around stand-in controls, written to the gallery folder to be looked at.
struct HelpersGallery : juce::Component
{
    // Sliders give the draw routines real component bounds; their values are never read.
    juce::Slider fader, groupFaderA, groupFaderB, syncSwitch, fourSwitch;
    juce::Slider fineKnob, waveKnob, mainKnobA, mainKnobB;
    juce::Slider assignRow, arpModeRow, arpRangeRow, singleCell;

    // Sets the 820×520 gallery size and fixes every control's bounds, so paint always draws the
    // same layout.
    HelpersGallery()
    {
        setSize (820, 520);
        place (fader, juce::Slider::LinearVertical, { 40, 110, 30, 180 });
        place (groupFaderA, juce::Slider::LinearVertical, { 130, 110, 30, 180 });
        place (groupFaderB, juce::Slider::LinearVertical, { 190, 110, 30, 180 });
        place (syncSwitch, juce::Slider::LinearVertical, { 280, 140, 20, 40 });
        place (fourSwitch, juce::Slider::LinearVertical, { 280, 230, 20, 60 });
        place (fineKnob, juce::Slider::RotaryHorizontalVerticalDrag, { 430, 120, 60, 60 });
        place (waveKnob, juce::Slider::RotaryHorizontalVerticalDrag, { 560, 120, 60, 60 });
        place (mainKnobA, juce::Slider::RotaryHorizontalVerticalDrag, { 430, 260, 60, 60 });
        place (mainKnobB, juce::Slider::RotaryHorizontalVerticalDrag, { 530, 260, 60, 60 });
        // The mode row at x 300 and the range row at 540 together cover 300 to 732, the 432-wide
        // span used in the row bracket test above.
        place (assignRow, juce::Slider::LinearHorizontal, { 40, 380, 192, 30 });
        place (arpModeRow, juce::Slider::LinearHorizontal, { 300, 400, 240, 30 });
        place (arpRangeRow, juce::Slider::LinearHorizontal, { 540, 400, 192, 30 });
        place (singleCell, juce::Slider::LinearHorizontal, { 760, 400, 48, 30 });
    }

    // Sets the slider style, hides the text box, adds the slider as a visible child and then gives
    // it its bounds.
    void place (juce::Slider& s, juce::Slider::SliderStyle style, Rectangle<int> bounds)
    {
        s.setSliderStyle (style);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        addAndMakeVisible (s);
        s.setBounds (bounds);
    }

    // Paints the background first, then each routine over it. The later tests read pixels from the
    // result, so the background must stay palette.c0.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (palette.c0);
        // The header bar is expected in palette.c5, which the gallery test checks at (10,5).
        drawPanelHeader (palette, g, "VCO MODULATOR", 0.0f, (float) getWidth(), 170.0f);

        drawFaderScale (palette, g, fader, "10", "5", "0", true, false);
        drawControlCaption (g, fader, "CROSS\nMOD", palette.c2, 0, 0);
        drawTaggedArrow (palette, g, "LFO", fader, true, 0.0f, 0.0f, 0.0f);
        // With groupFaderB as the second fader, the span runs from 128 to 220. The ticks start at
        // 110 + 11 = 121 with step (180 - 32) / 6 ≈ 24.667, so the amber middle tick falls on rows
        // 195 and 196.
        drawFaderScale (palette, g, groupFaderA, "10", "0", "-10", true, true, &groupFaderB);
        drawControlCaption (g, groupFaderA, "RATE", palette.c2, 0, 0);
        drawTaggedArrow (palette, g, "ENV-1", groupFaderB, false, 0.0f, -40.0f, 0.0f);

        drawSwitchCaptions (g, syncSwitch, "INT", "EXT", palette.c2);
        // Three arrows: one pointing up (start 70, end 40), one pointing down (140 to 175) and one
        // of zero length.
        drawArrow (g, 290.0f, 70.0f, 40.0f, palette.c1);
        drawArrow (g, 330.0f, 140.0f, 175.0f, palette.c2);
        drawArrow (g, 350.0f, 150.0f, 150.0f, palette.c2);
        drawFourCaptions (g, fourSwitch, { "X MOD", "VCO-1", "BOTH", "VCO-2" }, palette.c2);

        drawControlCaption (g, fineKnob, "FINE\nTUNE", palette.c2, 28, 0);
        drawKnobScale (g, fineKnob, palette.c1, 12, "-", "+");
        drawControlCaption (g, waveKnob, "WAVEFORM", palette.c2, 28, 0);
        // A four-step knob scale has no captions, so the two caption strings are not used.
        drawKnobScale (g, waveKnob, palette.c1, 4, "ignored", "ignored");
        const auto wx = (float) waveKnob.getX(), wy = (float) waveKnob.getY(), centre = wx + 30.0f;
        drawSineIcon (g, wx - 12.0f, wy + 5.0f);
        drawWaveIconA (g, centre - 22.0f, wy - 12.0f);
        drawWaveIconB (g, centre + 10.0f, wy - 12.0f);
        drawWaveIconC (g, centre + 30.0f, wy + 5.0f);

        drawBracketOverControls (g, mainKnobA, mainKnobB, 40.0f, "MAIN", juce::Colour (0xffa5a483));
        drawKnobScale (g, mainKnobA, palette.c1, 12, "0", "10");
        drawKnobScale (g, mainKnobB, palette.c1, 12, "L", "R");
        drawCaptionAt (g, "ARPEGGIO", 660.0f, 300.0f, palette.c2);

        // The four assign-mode captions go below the row (last argument false), and the nine
        // arpeggiator captions go above, at 48 px spacing from x 300, running on into arpRangeRow.
        drawButtonRowCaptions (palette, g, assignRow, 98.0f, "ASSIGN MODE",
                               { "SOLO", "UNISON", "POLY I", "POLY II" }, false);
        drawButtonRowCaptions (palette, g, arpModeRow, 98.0f, "ARPEGGIATOR",
                               { "OFF", "UP", "DOWN", "U & D", "RANDOM", "1", "2", "3", "4" }, true);
        drawControlBracketTitle (palette, g, arpModeRow, "MODE", 5);
        drawControlBracketTitle (palette, g, arpRangeRow, "RANGE", 4);
        // singleCell is 48 wide with one cell, so its bracket is the single-leg case tested above.
        drawControlBracketTitle (palette, g, singleCell, "ONE", 1);
    }
};

TEST (PanelDrawing, HelpersGalleryRendersEveryRoutine)
{
    OrvSharedLookAndFeel lookAndFeel;
    HelpersGallery gallery;
    const float scales[] = { 1.0f, 2.0f };
    // Each scale renders the same component again into a fresh snapshot.
    for (float scale : scales)
    {
        // The snapshot is scaled by the factor, so the pixel checks below multiply their
        // coordinates by it.
        const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, scale);
        // the header bar and the amber middle tick of the group scale
        EXPECT_TRUE (withinOneStep (image.getPixelAt ((int) (10 * scale), (int) (5 * scale)), palette.c5));
        // (175, 195.5) lies inside the group fader span between the two faders, on the amber
        // middle tick. It truncates to row 195 at 1× and to row 391 at 2×.
        EXPECT_TRUE (withinOneStep (image.getPixelAt ((int) (175 * scale), (int) (195.5f * scale)),
                              palette.c0.overlaidWith (juce::Colour (0x99fcc603))));

        // Each scale writes its own file name, so the 2× image does not overwrite the 1× one.
        const auto name = scale == 1.0f ? "panel-helpers-gallery.png" : "panel-helpers-gallery@2x.png";
        EXPECT_TRUE (orvtest::writeGalleryImage (image, name));
    }
}
} // namespace
