/*
 * Checks the fader from its pure drag logic up to a bound, painted control. FaderDragLogic starts
 * each gesture with begin() and then gets offsets from the mouse-down point. It settles once on
 * undecided, fine or normal mode, and only fine mode returns a value from drag(). FaderGeometry
 * maps a value to the thumb's top pixel. ImageSlider is then driven through an OrvSliderAttachment
 * by orvtest::dragGesture, and its effect is read from the host parameter, its gesture
 * notifications, the display's reports and snapshot pixels.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "MouseGesture.h"
#include "ui/controls/FaderGeometry.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvSliderAttachment.h"
#include <cmath>
#include <tuple>
#include <vector>

namespace
{
using Mode = FaderDragLogic::Mode;
using orvtest::mouseAt;

// One drag call of a case: the offset from the mouse-down point and the mode the logic must be in
// right after it.
struct DragStep
{
    juce::Point<float> offset;
    Mode mode;
};

struct ModeCase
{
    const char* name;
    std::vector<DragStep> steps;
};

// The cases show the rule: offsets round half to even, a gesture turns fine only when the
// horizontal distance passes 10 px while the vertical is still 0, and it turns normal once either
// distance passes 10 px otherwise. For example, 11.5 by 0.5 rounds to 12 by 0, so it is fine,
// while 11 by 1.5 rounds to 11 by 2, so it is normal.
TEST (FaderDragLogic, ModeIsDecidedByTheFirstClearMovement)
{
    const ModeCase cases[] = {
        { "11 px purely sideways is fine", { { { 11, 0 }, Mode::fine } } },
        { "leftwards too", { { { -11, 0 }, Mode::fine } } },
        { "fine holds through later vertical movement",
          { { { 11, 0 }, Mode::fine }, { { 11, 30 }, Mode::fine }, { { -40, -20 }, Mode::fine } } },
        { "within 10 px nothing is decided",
          { { { 10, 0 }, Mode::undecided }, { { 3, 10 }, Mode::undecided } } },
        { "a vertical pixel when reaching 11 sideways means never fine",
          { { { 0, 1 }, Mode::undecided }, { { 11, 1 }, Mode::normal }, { { 11, 0 }, Mode::normal },
            { { 30, 0 }, Mode::normal } } },
        { "vertical movement within 10 px still leaves the choice open",
          { { { 0, 3 }, Mode::undecided }, { { 11, 0 }, Mode::fine } } },
        { "more than 10 px vertically is normal for good",
          { { { 0, -11 }, Mode::normal }, { { 0, 0 }, Mode::normal }, { { 11, 0 }, Mode::normal } } },
        { "halves round to even: 10.5 is 10", { { { 10.5f, 0 }, Mode::undecided } } },
        { "halves round to even: half a pixel up is none", { { { 11.5f, 0.5f }, Mode::fine } } },
        { "halves round to even: 1.5 px down is 2", { { { 11, 1.5f }, Mode::normal } } },
    };
    // Each case gets a fresh logic, so a mode decided in one case cannot leak into the next.
    for (const auto& c : cases)
    {
        FaderDragLogic logic;
        logic.begin (0.5f);
        for (const auto& step : c.steps)
        {
            const auto fine = logic.drag (step.offset);
            EXPECT_EQ (logic.getMode(), step.mode) << c.name << " at " << step.offset.toString();
            // The optional from drag() must be present exactly when the mode is fine, at every
            // step and not only at the last.
            EXPECT_EQ (fine.has_value(), step.mode == Mode::fine) << c.name;
        }
    }
}

// A decided mode belongs to one gesture: begin() must clear it, or a vertical drag after a fine
// gesture would still be read as fine.
TEST (FaderDragLogic, MouseDownStartsEveryGestureUndecided)
{
    FaderDragLogic logic;
    logic.begin (0.5f);
    logic.drag ({ 20, 0 });
    ASSERT_EQ (logic.getMode(), Mode::fine);
    logic.begin (0.5f);
    EXPECT_EQ (logic.getMode(), Mode::undecided);
    // 20 px straight down passes 10 px vertically, so the new gesture becomes normal and yields no
    // fine value.
    EXPECT_FALSE (logic.drag ({ 0, 20 }).has_value());
}

struct FineCase
{
    // Zero means a fader without steps.
    int steps;
    float valueAtMouseDown;
    float dx;
    float expected;
};

TEST (FaderDragLogic, FineValueStartsFromTheRoundedValueAndMovesPerPixel)
{
    const FineCase cases[] = {
        { 0, 0.4567f, 11, 0.471f },         // starts from 0.46, 0.001 per pixel
        { 0, 0.4567f, 40, 0.5f },
        { 0, 0.4567f, -20, 0.44f },
        { 0, 0.4567f, 12.5f, 0.472f },      // 12.5 px rounds to 12
        { 0, 0.4567f, 600, 1.0f },          // limited to the range
        { 0, 0.4567f, -600, 0.0f },
        { 0, 0.125f, 11, 0.141f },          // the start rounds halves away from zero: 0.13
        { 24, 0.3f, 12, 0.3005f },          // 24 steps: 1/24000 per pixel
        { 24, 0.30003f, 24, 0.301f },       // start rounded to 1/2400
        { 24, 0.99f, 600, 1.0f },
    };
    for (const auto& c : cases)
    {
        FaderDragLogic logic;
        // The steps are set before begin(), because begin() rounds the starting value on the grid
        // those steps give.
        logic.setSteps (c.steps);
        logic.begin (c.valueAtMouseDown);
        const auto value = logic.drag ({ c.dx, 0 });
        // Every dx rounds to more than 10 px with no vertical part, so the first drag already
        // settles on fine mode.
        ASSERT_TRUE (value.has_value());
        EXPECT_NEAR (*value, c.expected, 1.0e-6f)
            << c.steps << " steps from " << c.valueAtMouseDown << ", dx " << c.dx;
    }
}

TEST (FaderDragLogic, SnapGoesToTheNearestStepWithHalvesAwayFromZero)
{
    FaderDragLogic logic;
    // With no steps set, snap returns its input exactly, so EXPECT_EQ rather than a near
    // comparison is enough.
    EXPECT_EQ (logic.snap (0.51), 0.51); // no steps: unchanged
    logic.setSteps (24);
    // 0.51 × 24 = 12.24 gives step 12, and 0.5/24 is exactly half a step, which goes up to step 1.
    // Further down, 0.01 × 24 = 0.24 goes to 0.
    EXPECT_DOUBLE_EQ (logic.snap (0.51), 12.0 / 24.0);
    EXPECT_DOUBLE_EQ (logic.snap (0.5 / 24.0), 1.0 / 24.0);
    EXPECT_DOUBLE_EQ (logic.snap (1.0), 1.0);
    EXPECT_DOUBLE_EQ (logic.snap (0.01), 0.0);
}

// The thumb is 32 px tall, so a 125 px fader leaves 93 px of travel. The expected tops are 93 × (1
// − value) rounded down: 0.5 gives 46.5, hence 46, and 0.99 gives 0.93, hence 0. A 40 px fader
// leaves 8.
TEST (FaderGeometry, ThumbTopRunsFromHeightLess32DownToZero)
{
    struct Case { int height; float value; int top; };
    const Case cases[] = {
        { 125, 0.0f, 93 }, { 125, 1.0f, 0 }, { 125, 0.5f, 46 }, { 125, 0.99f, 0 }, { 40, 0.0f, 8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FaderGeometry::thumbTop (c.height, c.value), c.top) << c.height << " " << c.value;
}

// Counts the parameter's gesture begin and end notifications and ignores its value changes.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    // The conditional picks which counter to increment.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

TEST (Fader, BoundDragsMoveTheHostParameterInBothModesAndReportToTheDisplay)
{
    orvtest::ControlParams params;
    orvtest::RecordingDisplay display;
    GestureRecorder gestures;
    auto& beta = params.param ("beta");
    // The listener must be removed again before gestures goes out of scope, since it is destroyed
    // before params.
    beta.addListener (&gestures);

    ImageSlider fader;
    fader.setBounds (0, 0, 50, 125);
    {
        // The attachment is scoped so it is destroyed before the listener is removed at the end.
        OrvSliderAttachment attachment (display, params.state, "beta", fader);
        // Hovering alone reports "touched" for the parameter once, before any drag.
        fader.mouseEnter (mouseAt (fader, { 25, 60 }));
        ASSERT_EQ (display.reports.size(), 1u);
        EXPECT_EQ (display.reports[0].kind, "touched");
        EXPECT_EQ (display.reports[0].id, "beta");

        // A click on the slot far from the thumb does not jump; 20 px up adds 0.2.
        orvtest::dragGesture (fader, { 25, 120 }, {});
        // A press with no movement leaves the value where it was instead of jumping the thumb to
        // the click.
        EXPECT_NEAR (fader.getValue(), 0.25, 1.0e-6);
        // The drag moves from y 120 to y 100, which is 20 px up at 0.01 per pixel and adds 0.2, so
        // 0.25 becomes 0.45.
        orvtest::dragGesture (fader, { 25, 120 }, { { 25, 110 }, { 25, 100 } });
        EXPECT_NEAR (beta.getValue(), 0.45f, 1.0e-6f);
        EXPECT_EQ (fader.getDragMode(), Mode::normal);

        // Sideways first: fine mode, which ignores the later vertical movement.
        orvtest::dragGesture (fader, { 25, 60 }, { { 40, 60 }, { 40, 20 }, { 10, 0 } });
        EXPECT_EQ (fader.getDragMode(), Mode::fine);
        EXPECT_NEAR (beta.getValue(), 0.435f, 1.0e-6f); // 0.45 less 15 px of 0.001

        // Three gestures, counting the bare click, each begin and end the host gesture exactly
        // once.
        EXPECT_EQ (gestures.begins, 3);
        EXPECT_EQ (gestures.ends, 3);
        EXPECT_EQ (display.reports.back().kind, "changed");
        EXPECT_EQ (display.reports.back().id, "beta");
        EXPECT_NEAR (display.reports.back().value, 0.435f, 1.0e-6f);
    }
    beta.removeListener (&gestures);
}

TEST (Fader, ShiftSnapsANormalDragOfASteppedFaderToItsSteps)
{
    orvtest::ControlParams params;
    orvtest::RecordingDisplay display;
    ImageSlider stepped, plain;
    stepped.setBounds (0, 0, 50, 125);
    plain.setBounds (0, 0, 50, 125);
    stepped.setSteps (24);
    OrvSliderAttachment steppedAttachment (display, params.state, "alpha", stepped);
    OrvSliderAttachment plainAttachment (display, params.state, "gamma", plain);

    int unsnapped = 0;
    // The loop runs nine drags of 1, 8, 15 … 57 px upward from 0.25.
    for (int pixels = 1; pixels <= 60; pixels += 7)
    {
        const juce::Point<float> start { 25, 100 }, end { 25, 100.0f - (float) pixels };
        params.param ("alpha").setValueNotifyingHost (0.25f);
        orvtest::dragGesture (stepped, start, { end }, juce::ModifierKeys::shiftModifier);
        const auto steps = stepped.getValue() * 24.0;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-5) << pixels << " px";
        // Shift snaps to a multiple of 1/24 that is at most half a step from the unsnapped value
        // 0.25 + pixels/100.
        EXPECT_NEAR (stepped.getValue(), 0.25 + pixels / 100.0, 0.5 / 24.0 + 1.0e-6) << pixels << " px";

        params.param ("alpha").setValueNotifyingHost (0.25f);
        orvtest::dragGesture (stepped, start, { end });
        // Without shift the same stepped fader follows the drag exactly, so the steps only act
        // together with the modifier.
        EXPECT_NEAR (stepped.getValue(), 0.25 + pixels / 100.0, 1.0e-6) << pixels << " px, no shift";

        // A fader without steps never snaps.
        params.param ("gamma").setValueNotifyingHost (0.25f);
        orvtest::dragGesture (plain, start, { end }, juce::ModifierKeys::shiftModifier);
        EXPECT_NEAR (plain.getValue(), 0.25 + pixels / 100.0, 1.0e-6) << pixels << " px, no steps";
        const auto plainSteps = plain.getValue() * 24.0;
        // Counts plain results that are off the 1/24 grid, such as 0.26 × 24 = 6.24 for 1 px. At
        // least one must be, or the no-snap check would prove nothing.
        unsnapped += std::abs (plainSteps - std::round (plainSteps)) > 1.0e-3 ? 1 : 0;
    }
    EXPECT_GT (unsnapped, 0);
}

// The grip line sits 10.5 to 13.5 px below the thumb's top and is light grey; the slot is black.
bool gripDrawnAt (const juce::Image& image, int thumbTop)
{
    // Column 24 is the fader's middle, and 12 px down falls inside the grip band.
    return image.getPixelAt (24, thumbTop + 12).getBrightness() > 0.6f;
}

TEST (FaderPaint, ThumbIsBlittedAtItsTopForTheValue)
{
    ImageSlider fader;
    fader.setBounds (0, 0, 50, 125);
    // Each value is paired with its own thumb top and the opposite end's top, which must not show
    // a grip.
    for (const auto& [value, top, otherTop] : { std::tuple { 0.0, 93, 0 }, std::tuple { 1.0, 0, 93 } })
    {
        fader.setValue (value, juce::dontSendNotification);
        // The snapshot is taken at scale 1, so image pixels equal component pixels.
        const auto image = fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (gripDrawnAt (image, top)) << value;
        EXPECT_FALSE (gripDrawnAt (image, otherTop)) << value;
        // Only the alpha byte is masked: the slot must be fully opaque, whatever its colour.
        EXPECT_EQ (image.getPixelAt (24, 60).getARGB() & 0xff000000u, 0xff000000u) << value; // the slot
        // x = 2 lies outside the slot and its shadow, so it must stay fully transparent.
        EXPECT_EQ (image.getPixelAt (2, 60).getAlpha(), 0) << value; // beside the slot's shadow
    }
}

// A fader with zero width, zero height or both must paint nothing at all, even though it first had
// a full size.
TEST (FaderPaint, FaderWithoutAreaMakesNoImagesAndDrawsNothing)
{
    using Size = juce::Point<int>;
    for (const auto size : { Size { 0, 0 }, Size { 50, 0 }, Size { 0, 125 } })
    {
        ImageSlider fader;
        fader.setBounds (0, 0, 50, 125);
        fader.setSize (size.x, size.y);
        // The canvas is cleared to transparent zero, so any drawing at the sampled points would
        // show as a nonzero pixel.
        juce::Image canvas (juce::Image::ARGB, 50, 125, true);
        juce::Graphics g (canvas);
        fader.paint (g);
        EXPECT_EQ (canvas.getPixelAt (24, 60).getARGB(), 0u) << size.toString();
        EXPECT_EQ (canvas.getPixelAt (24, 105).getARGB(), 0u) << size.toString();
    }
}
} // namespace
