/*
 * Checks the switch controls at two levels. First come the pure geometry functions:
 * OrvSwitchGeometry::nextValue steps from the nearest position with wraparound, isClick separates
 * a click from a drag by rounded travel, leverGeometry places the lever, and OrvLedRow::litIndex
 * picks the lit cap. Then the widgets OrvSwitchSlider, OrvButtonToggleSlider and OrvToggleButton
 * are driven by simulated presses and rendered to images. These tests check the parameter value,
 * that each press makes exactly one gesture, the display reports and the colour of the LED pixel.
 * The pixel checks rest on a fixed layout: caps 48 pixels apart, each starting 8 pixels in, with
 * the LED centre 16 pixels from the top.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "ui/controls/ParameterBinding.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/controls/OrvSliderAttachment.h"
#include "ui/controls/OrvSwitchGeometry.h"
#include "ui/controls/OrvSwitches.h"

namespace
{
using orvtest::ControlParams;
using orvtest::GestureSpy;
using orvtest::RecordingDisplay;

// Exact colours of a lit and an unlit LED centre. The dark one is also the frame and empty-slot
// colour.
const juce::Colour ledOn (0xffff1212), ledOff (0xff121212);

// True when each colour channel differs by at most tolerance and alpha is equal. Used for pixels
// inside a gradient.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}

// Centre of the LED of cap i in a row.
juce::Point<int> ledCentre (int i) { return { 8 + 48 * i + 16, 16 }; }

TEST (SwitchLogic, ClicksStepCyclicallyFromTheNearestPosition)
{
    struct Case
    {
        int positions;
        float value, next;
    };
    const Case cases[] = {
        { 2, 0.0f, 1.0f },         { 2, 1.0f, 0.0f },
        { 3, 0.0f, 0.5f },         { 3, 0.5f, 1.0f },          { 3, 1.0f, 0.0f },
        { 4, 0.0f, 1.0f / 3.0f },  { 4, 1.0f / 3.0f, 2.0f / 3.0f }, { 4, 2.0f / 3.0f, 1.0f }, { 4, 1.0f, 0.0f },
        // between steps: from the nearest one
        { 2, 0.49f, 1.0f },        { 2, 0.5f, 0.0f },
        { 3, 0.74f, 1.0f },        { 3, 0.76f, 0.0f },
        { 4, 0.4f, 2.0f / 3.0f },  { 4, 0.5f, 1.0f },          { 4, 0.9f, 0.0f },
        // the parameter's float rounding of a third still counts as that step
        { 4, 0.3333f, 2.0f / 3.0f },
    };
    // Positions sit at k / (positions - 1). The value snaps to the nearest one and moves one on,
    // wrapping after the last. With 4 positions, 0.4 × 3 = 1.2 rounds to step 1, so the next value
    // is 2/3. With 2 positions, 0.5 rounds up to step 1 and wraps to 0.
    for (const auto& c : cases)
        EXPECT_NEAR (OrvSwitchGeometry::nextValue (c.value, c.positions), c.next, 1e-6f)
            << c.positions << " positions from " << c.value;
}

TEST (SwitchLogic, FourPixelsOfTravelIsAClickFiveIsADrag)
{
    struct Case
    {
        juce::Point<float> up;
        bool click;
    };
    const Case cases[] = {
        { { 0.0f, 0.0f }, true },  { { 0.0f, 4.0f }, true },  { { 0.0f, -4.0f }, true },
        { { 4.0f, 0.0f }, true },  { { 0.0f, 4.4f }, true },  { { 3.0f, 3.0f }, true }, // 4.24 rounds to 4
        { { 0.0f, 5.0f }, false }, { { 3.0f, 4.0f }, false }, { { 0.0f, 4.6f }, false },
        { { -30.0f, 0.0f }, false },
    };
    const juce::Point<float> down { 10.0f, 10.0f };
    // Travel is rounded to the nearest pixel and counts as a click up to 4. So (3, 3), which is
    // 4.24, and 4.4 both round to 4, while 4.6 and (3, 4), exactly 5, are drags.
    for (const auto& c : cases)
        EXPECT_EQ (OrvSwitchGeometry::isClick (down, down + c.up), c.click)
            << c.up.toString();
}

TEST (SwitchLogic, LeverSitsAtTheNearestPositionBottomToTop)
{
    struct Case
    {
        int positions, width, height;
        float value, top, x0;
    };
    const Case cases[] = {
        { 3, 32, 60, 0.0f, 44.0f, 8.0f }, { 3, 32, 60, 0.3f, 22.0f, 8.0f }, { 3, 32, 60, 0.5f, 22.0f, 8.0f },
        { 3, 32, 60, 0.8f, 0.0f, 8.0f },  { 3, 32, 60, 1.0f, 0.0f, 8.0f },  { 2, 32, 30, 0.2f, 14.0f, 8.0f },
        { 4, 32, 45, 1.0f / 3.0f, 29.0f * 2.0f / 3.0f, 8.0f },              { 2, 33, 30, 1.0f, 0.0f, 8.0f },
    };
    // The slot is 16 wide at x 8, and the lever's top is (height - 16) × (1 - snapped value). For
    // 3 positions in 60 pixels the travel is 44: 0.3 snaps to 0.5 and gives 22, and 0.8 snaps to 1
    // and gives 0. A width of 33 still puts the slot at 8.
    for (const auto& c : cases)
    {
        const auto lever = OrvSwitchGeometry::leverGeometry (c.value, c.positions, c.width, c.height);
        EXPECT_NEAR (lever.top, c.top, 1e-4f) << c.positions << " positions at " << c.value;
        EXPECT_EQ (lever.slot, juce::Rectangle<float> (c.x0, 0.0f, 16.0f, (float) c.height));
        EXPECT_EQ (lever.face.withY (0.0f), juce::Rectangle<float> (c.x0 + 2.0f, 0.0f, 12.0f, 12.0f));
        // The 12-pixel face sits 2 pixels inside the lever on each side.
        EXPECT_NEAR (lever.face.getY(), c.top + 2.0f, 1e-4f);
    }
}

TEST (SwitchLogic, LitCapIsTheNearestStep)
{
    struct Case
    {
        int count;
        double value;
        int lit;
    };
    const Case cases[] = {
        { 5, 0.6, 2 }, { 5, 0.0, 0 }, { 5, 1.0, 4 }, { 5, 0.62, 2 }, { 5, 0.63, 3 },
        { 2, 0.49, 0 }, { 2, 0.5, 1 }, { 3, 0.5, 1 }, { 4, 2.0 / 3.0, 2 },
    };
    // The lit cap is value × (count - 1), rounded. With 5 caps, 0.62 gives 2.48, so cap 2, and
    // 0.63 gives 2.52, so cap 3.
    for (const auto& c : cases)
        EXPECT_EQ (OrvLedRow::litIndex (c.value, c.count), c.lit) << c.count << " caps at " << c.value;
}

TEST (SwitchSlider, ClicksStepThroughEveryPositionAndWrap)
{
    for (int positions : { 2, 3, 4 })
    {
        OrvSwitchSlider lever (positions);
        lever.setBounds (0, 0, 32, 45);
        // Presses that do not move are clicks. After positions clicks the value wraps back to 0,
        // so the last click lands on step 1 again: 0.5, 1, 0, 0.5 for three positions.
        for (int click = 1; click <= positions + 1; ++click)
        {
            orvtest::pressAndRelease (lever, { 16, 20 }, { 16, 20 });
            const auto expected = (double) (click % positions) / (positions - 1);
            EXPECT_NEAR (lever.getValue(), expected, 1e-3) << positions << " positions, click " << click;
        }
    }
}

TEST (SwitchSlider, FourPixelMoveStillStepsFivePixelsDragsWithoutStepping)
{
    OrvSwitchSlider lever (4);
    lever.setBounds (0, 0, 32, 60);

    orvtest::pressAndRelease (lever, { 16, 30 }, { 16, 26 });
    EXPECT_NEAR (lever.getValue(), 1.0 / 3.0, 1e-3);

    // 5 pixels up is a drag of 5 % of the range (100 pixels for all of it), and no step
    orvtest::pressAndRelease (lever, { 16, 30 }, { 16, 25 });
    EXPECT_NEAR (lever.getValue(), 1.0 / 3.0 + 0.05, 1e-3);

    // a click from there steps from the nearest position, 1/3
    orvtest::pressAndRelease (lever, { 16, 30 }, { 16, 30 });
    EXPECT_NEAR (lever.getValue(), 2.0 / 3.0, 1e-3);
}

TEST (SwitchSlider, EachClickOrDragIsExactlyOneGestureAroundItsChange)
{
    ControlParams params;
    RecordingDisplay display;
    OrvSwitchSlider lever (2);
    lever.setBounds (0, 0, 32, 30);
    lever.setVisible (true);
    OrvSliderAttachment attachment (display, params.state, "alpha", lever);
    GestureSpy spy;
    params.param ("alpha").addListener (&spy);

    // the stored 0.25 is nearest position 0: a click steps to 1
    orvtest::pressAndRelease (lever, { 16, 15 }, { 16, 15 });
    // A click is one gesture wrapped around one value change.
    EXPECT_EQ (spy.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_FLOAT_EQ (params.param ("alpha").getValue(), 1.0f);
    ASSERT_FALSE (display.reports.empty());
    EXPECT_EQ (display.reports.back().kind, "changed");
    EXPECT_EQ (display.reports.back().id, "alpha");

    // a click that moved a little: its drag steps and the step itself share the one gesture
    const std::pair<juce::Point<float>, float> presses[] = {
        { { 17, 18 }, 0.0f }, // 3.2 pixels: a click, from 1 back to 0
        { { 16, 5 }, 0.1f },  // 10 pixels up: a drag
    };
    // Whether the press ends as a click or a drag, begin and end each come exactly once, first and
    // last.
    for (const auto& [release, expected] : presses)
    {
        spy.events.clear();
        orvtest::pressAndRelease (lever, { 16, 15 }, release);
        ASSERT_FALSE (spy.events.empty());
        EXPECT_EQ (spy.events.front(), "begin");
        EXPECT_EQ (spy.events.back(), "end");
        EXPECT_EQ (spy.count ("begin"), 1);
        EXPECT_EQ (spy.count ("end"), 1);
        EXPECT_NEAR (params.param ("alpha").getValue(), expected, 1e-4f);
    }
    params.param ("alpha").removeListener (&spy);
}

TEST (SwitchSlider, PaintsTheLeverAtTheNearestPosition)
{
    struct Case
    {
        float value;
        int leverCentreY, emptyEndY;
    };
    // 3 positions in 32 x 60: lever tops at 44, 22 and 0, its face centred 8 below the top
    const Case cases[] = { { 0.0f, 52, 8 }, { 0.2f, 52, 8 }, { 0.3f, 30, 8 }, { 1.0f, 8, 52 } };
    for (const auto& c : cases)
    {
        OrvSwitchSlider lever (3);
        lever.setBounds (0, 0, 32, 60);
        // Set without notifying, so only painting is checked. With 3 positions, 0.2 snaps to the
        // bottom position and 0.3 to the middle one.
        lever.setValue (c.value, juce::dontSendNotification);
        const auto image = orvtest::render (lever);
        // At its centre the lever face has a red channel above half, while the far end of the slot
        // shows the background.
        EXPECT_GT (image.getPixelAt (16, c.leverCentreY).getRed(), 0x80) << c.value;
        EXPECT_EQ (image.getPixelAt (16, c.emptyEndY), juce::Colour (0xff121212)) << c.value;
    }
}

TEST (LedRow, PaintsExactlyOneLitLed)
{
    struct Case
    {
        int count;
        double value;
        int lit;
    };
    const Case cases[] = {
        { 5, 0.6, 2 }, { 5, 0.0, 0 }, { 5, 1.0, 4 }, { 2, 0.7, 1 }, { 4, 0.3, 1 }, { 3, 0.24, 0 },
    };
    for (const auto& c : cases)
    {
        ControlParams params;
        RecordingDisplay display;
        OrvButtonToggleSlider row (c.count, juce::Colour (0xfffa8409));
        OrvSliderAttachment attachment (display, params.state, "beta", row);
        // The value arrives from the parameter through the attachment, not from a press.
        params.param ("beta").setValueNotifyingHost ((float) c.value);
        // Each cap takes 48 pixels and the row is 70 tall, whatever the count.
        EXPECT_EQ (row.getWidth(), 48 * c.count);
        EXPECT_EQ (row.getHeight(), 70);

        const auto image = orvtest::render (row);
        // Exactly one LED is lit. With 4 caps, 0.3 × 3 = 0.9 rounds to cap 1; with 3 caps, 0.24 ×
        // 2 = 0.48 rounds to cap 0.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ (image.getPixelAt (ledCentre (i).x, ledCentre (i).y), i == c.lit ? ledOn : ledOff)
                << c.count << " caps at " << c.value << ", cap " << i;
    }
}

TEST (LedRow, CapsAreFramedAndShadedFromTheirColour)
{
    const juce::Colour cap (0xff43ab8a);
    // Two caps of 48 pixels on a transparent image, so untouched pixels keep alpha 0.
    juce::Image image (juce::Image::ARGB, 96, 70, true);
    {
        juce::Graphics g (image);
        drawLedButtonRow (g, 2, 5.0f, cap);
    }
    for (int i = 0; i < 2; ++i)
    {
        const int x = 8 + 48 * i;
        // frame left of the cap; upper cap plain above its gradient and light near its foot; lower cap
        // starting dark
        EXPECT_EQ (image.getPixelAt (x - 1, 35), juce::Colour (0xff121212)) << i;
        EXPECT_EQ (image.getPixelAt (x + 4, 14), cap) << i;
        // The gradient is compared with tolerances rather than exactly, looser near the upper
        // cap's foot.
        EXPECT_TRUE (near (image.getPixelAt (x + 4, 24), cap.brighter (0.2f), 12)) << i;
        EXPECT_TRUE (near (image.getPixelAt (x + 4, 26), cap.darker (0.2f), 3)) << i;
        EXPECT_EQ (image.getPixelAt (ledCentre (i).x, ledCentre (i).y), ledOff) << i; // 5 lights nothing
        EXPECT_EQ (image.getPixelAt (x + 40, 35).getAlpha(), 0) << i;                 // gap between caps
    }
}

TEST (LedRow, ClickingACapNearItsCentreSelectsItsStep)
{
    OrvSharedLookAndFeel lookAndFeel; // its slider layout leaves 9 pixels at each end of the track
    ControlParams params;
    RecordingDisplay display;
    OrvButtonToggleSlider row (5, juce::Colour (0xfffa8409));
    row.setTopLeftPosition (100, 200);
    row.setVisible (true);
    OrvSliderAttachment attachment (display, params.state, "gamma", row);
    // Five caps of 48 make the row 240 wide at its given position.
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (100, 200, 240, 70));

    for (int cap : { 3, 0, 4, 1, 2 })
    {
        // A press at the LED's x but lower down in the cap, in the row's own coordinates, visiting
        // the caps out of left-to-right order.
        const auto centre = ledCentre (cap).toFloat().withY (40.0f);
        orvtest::pressAndRelease (row, centre, centre);
        EXPECT_EQ (OrvLedRow::litIndex (row.getValue(), 5), cap);
        const auto image = orvtest::render (row);
        EXPECT_EQ (image.getPixelAt (ledCentre (cap).x, ledCentre (cap).y), ledOn) << cap;
    }
    // The parameter ends on the slider's value, so every press went through the attachment.
    EXPECT_NEAR (params.param ("gamma").getValue(), (float) row.getValue(), 1e-6f);
}

TEST (SwitchSliders, AskTheDisplayToShowThemWhenTheMouseEnters)
{
    ControlParams params;
    RecordingDisplay display;
    OrvSwitchSlider lever (2);
    OrvButtonToggleSlider row (3, juce::Colour (0xff43ab8a));
    lever.mouseEnter (orvtest::mouseAt (lever, { 1, 1 })); // no target yet: nothing to report
    OrvSliderAttachment leverAttachment (display, params.state, "alpha", lever);
    OrvSliderAttachment rowAttachment (display, params.state, "beta", row);

    lever.mouseEnter (orvtest::mouseAt (lever, { 1, 1 }));
    row.mouseEnter (orvtest::mouseAt (row, { 1, 1 }));
    // Only two reports, because the enter before any attachment added none.
    ASSERT_EQ (display.reports.size(), 2u);
    EXPECT_EQ (display.reports[0].kind, "touched");
    EXPECT_EQ (display.reports[0].id, "alpha");
    EXPECT_EQ (display.reports[1].kind, "touched");
    EXPECT_EQ (display.reports[1].id, "beta");
}

TEST (ToggleLedButton, LightsWhileOnWhetherByClickOrByItsAttachment)
{
    ControlParams params;
    OrvToggleButton hold (juce::Colour (0xff33ba0f));
    hold.setTopLeftPosition (30, 40);
    hold.setVisible (true);
    // The button sizes itself to 42 by 70.
    EXPECT_EQ (hold.getBounds(), juce::Rectangle<int> (30, 40, 42, 70));
    ButtonBinding attachment (params.state, "alpha", hold);
    // The LED centre of the button, read from a fresh render each time.
    auto ledPixel = [&] { return orvtest::render (hold).getPixelAt (24, 16); };
    EXPECT_EQ (ledPixel(), ledOff);

    orvtest::pressAndRelease (hold, { 20, 30 }, { 20, 30 });
    EXPECT_TRUE (hold.getToggleState());
    EXPECT_FLOAT_EQ (params.param ("alpha").getValue(), 1.0f);
    EXPECT_EQ (ledPixel(), ledOn);

    // Changing the parameter drives the toggle state and the LED back, with no press.
    params.param ("alpha").setValueNotifyingHost (0.0f);
    EXPECT_FALSE (hold.getToggleState());
    EXPECT_EQ (ledPixel(), ledOff);

    params.param ("alpha").setValueNotifyingHost (1.0f);
    EXPECT_EQ (ledPixel(), ledOn);
}
} // namespace
