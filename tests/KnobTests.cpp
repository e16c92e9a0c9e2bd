/*
 * Tests knob drawing and the two knob components. knobPointerAngle maps a value onto a fixed
 * number of pointer positions, and knobPointerLine draws the pointer from near the centre to the
 * face edge. FilmStripKnob takes its position count in its constructor, and OrvKnobComponent is
 * the calibration knob set up by name. Both are driven with mouseAt and dragGesture events and
 * checked for hover reports, drag distance, parameter binding through OrvSliderAttachment and
 * painted pixels.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "MouseGesture.h"
#include "ui/controls/KnobDrawing.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSliderAttachment.h"
#include <cmath>

namespace
{
using orvtest::mouseAt;

struct AngleCase
{
    double value;
    int positions;
    float angle;
    float tolerance;
};

TEST (KnobPointerAngle, QuantisesToThePositionsOfEachSweep)
{
    // `figure` is the tolerance for angles written to four decimals; `exact` is for angles
    // computed from the sweep constants.
    constexpr float exact = 1.0e-6f, figure = 1.0e-4f;
    // The sweep runs from −2.6166668 over 5.2333336 radians. Position i of N sits i/N of the way
    // along, so the last position, N − 1, falls one step short of the end: 199/200 × 5.2333336 −
    // 2.6166668 ≈ 2.5905.
    const AngleCase cases[] = {
        // Ordinary knobs: upright at the middle, the last position one step short of the sweep's end.
        { 0.0, 200, -2.6166668f, exact },
        { 0.5, 200, 0.0f, exact },
        { 1.0, 200, 2.5905f, figure },
        { 0.0025, 200, -2.6166668f, exact },            // below half a step: still the first position
        { 0.0026, 200, -2.6166668f + 5.2333336f / 200, exact },
        { 1.0, 1000, 0.999f * 5.2333336f - 2.6166668f, exact },
        { 1.0, 10000, 0.9999f * 5.2333336f - 2.6166668f, exact },
        { 0.5, 2000, 0.0f, exact },                     // the calibration knob's 2000 positions
        // Four-position selector: narrow sweep, positions switching at 1/6, 1/2 and 5/6.
        { 0.0, 4, -1.0466666f, exact },
        { 1.0 / 6.0 - 1.0e-6, 4, -1.0466666f, exact },
        { 1.0 / 6.0, 4, -0.3140f, figure },
        { 1.0 / 6.0 - 1.0e-9, 4, -0.3140f, figure },    // the sum is rounded to float before the floor
        { 0.5 - 1.0e-6, 4, -0.3140f, figure },
        { 0.5, 4, 0.4187f, figure },
        { 5.0 / 6.0 - 1.0e-6, 4, 0.4187f, figure },
        { 5.0 / 6.0, 4, 1.1513f, figure },
        { 1.0, 4, 1.1513f, figure },
    };
    // The cases agree with position = floor(value × (positions − 1) + 0.5). For example, 0.0025 ×
    // 199 + 0.5 = 0.9975 stays at position 0 while 0.0026 gives 1.0174, and 1/6 × 3 + 0.5 = 1 is
    // the selector's first switch.
    for (const auto& c : cases)
        EXPECT_NEAR (knobPointerAngle (c.value, c.positions), c.angle, c.tolerance)
            << "value " << c.value << ", " << c.positions << " positions";
}

TEST (KnobPointerLine, RunsFromNearTheCentreToTheFaceEdgeInThePointersDirection)
{
    constexpr int width = 60;
    const auto geometry = knobGeometry (width);
    const auto r = geometry.face.getWidth() / 2.0f;
    EXPECT_EQ (geometry.centre, 30);
    // The face radius is 0.85 × 0.86 of half the width, about 21.93 pixels for a 60-pixel knob.
    EXPECT_NEAR (r, 0.85f * 0.86f * width / 2.0f, 1.0e-4f);

    for (const float angle : { 0.0f, 1.0f, -1.0f, 1.56f, 2.5905f, -2.6166668f })
    {
        const auto line = knobPointerLine (width, angle);
        // Screen y points down, so (sin, −cos) makes angle 0 point straight up and positive angles
        // turn clockwise.
        const juce::Point<float> direction { std::sin (angle), -std::cos (angle) };
        const auto centre = juce::Point<float> (30.0f, 30.0f);
        EXPECT_NEAR (line.getEnd().x, centre.x + r * direction.x, 1.0e-3f) << angle;
        EXPECT_NEAR (line.getEnd().y, centre.y + r * direction.y, 1.0e-3f) << angle;
        EXPECT_NEAR (line.getStart().x, centre.x + 0.3f * r * direction.x, 1.0e-3f) << angle;
        EXPECT_NEAR (line.getStart().y, centre.y + 0.3f * r * direction.y, 1.0e-3f) << angle;
    }
}

struct HoverRecorder : OrvShowOnDisplayCallback
{
    std::vector<juce::Slider*> shown;
    void showOnDisplay (juce::Slider* s) override { shown.push_back (s); }
};

TEST (Knobs, HoverReportsToTheTargetOnlyOnceOneIsSet)
{
    FilmStripKnob filmStrip (200);
    OrvKnobComponent calibration;
    calibration.setup ("knob");
    juce::Slider* knobs[] = { &filmStrip, &calibration };
    OrvSetOnDisplay* targets[] = { &filmStrip, &calibration };

    for (int i = 0; i < 2; ++i)
    {
        auto& knob = *knobs[i];
        knob.setBounds (0, 0, 60, 60);
        // With no target set this must report nothing, and must not fail.
        knob.mouseEnter (mouseAt (knob, { 30, 30 })); // no target yet: nothing to report to

        HoverRecorder recorder;
        targets[i]->setShowOnDisplayCallback (&recorder);
        knob.mouseEnter (mouseAt (knob, { 30, 30 }));
        ASSERT_EQ (recorder.shown.size(), 1u);
        EXPECT_EQ (recorder.shown[0], &knob);
        // The target is cleared before the recorder leaves scope.
        targets[i]->setShowOnDisplayCallback (nullptr);
    }
}

struct ListenerCount : juce::Slider::Listener
{
    int changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
};

// A vertical drag on a knob: mouse-down at the centre, then up by `pixels`.
double valueAfterDragUp (juce::Slider& knob, float pixels)
{
    // Presses at the centre of the 60 × 60 knob and drags straight up by `pixels`.
    orvtest::dragGesture (knob, { 30, 30 }, { { 30, 30 - pixels } });
    return knob.getValue();
}

TEST (Knobs, DragUpCoversTheRangeInTheirDragDistance)
{
    FilmStripKnob ordinary (200), selector (4);
    for (auto* knob : { &ordinary, &selector })
        knob->setBounds (0, 0, 60, 60);

    // A full-range drag takes 250 pixels for 200 positions, so 25/250 = 0.1; the 4-position
    // selector takes 100 pixels, so 25/100 = 0.25.
    EXPECT_NEAR (valueAfterDragUp (ordinary, 25), 0.1, 1.0e-9);  // 250 px for the full range
    EXPECT_NEAR (valueAfterDragUp (selector, 25), 0.25, 1.0e-9); // 100 px for the full range
    // The angle the knob stores for its pointer is exactly the one knobPointerAngle gives for its
    // value.
    EXPECT_NEAR (selector.getPointerAngle(), knobPointerAngle (0.25, 4), 0.0f);
    EXPECT_FALSE (ordinary.getWantsKeyboardFocus());
}

TEST (Knobs, CalibrationKnobSetsUpUprightWithoutTellingListeners)
{
    OrvKnobComponent knob;
    ListenerCount listener;
    knob.addListener (&listener);
    // setup names the knob and centres it at 0.5 without notifying, so the listener added before
    // it still counts zero.
    knob.setup ("VCO 1 pitch");
    knob.setBounds (0, 0, 40, 40);

    EXPECT_EQ (knob.getName(), "VCO 1 pitch");
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (knob.getPointerAngle(), 0.0f);
    EXPECT_EQ (listener.changes, 0);

    // 200 px for the full range, in steps fine enough for a single pixel to count.
    orvtest::dragGesture (knob, { 20, 20 }, { { 20, 19 } });
    // A full range over 200 pixels makes one pixel 0.005.
    EXPECT_NEAR (knob.getValue(), 0.505, 1.0e-9);
    orvtest::dragGesture (knob, { 20, 20 }, { { 20, 0 } });
    // The next 20-pixel drag starts from 0.505, so 0.505 + 20 × 0.005 = 0.605, with one listener
    // change per drag.
    EXPECT_NEAR (knob.getValue(), 0.605, 1.0e-9);
    EXPECT_EQ (listener.changes, 2);
    knob.removeListener (&listener);
}

struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

TEST (Knobs, BoundKnobDragMovesTheHostParameterAndReportsToTheDisplay)
{
    orvtest::ControlParams params;
    orvtest::RecordingDisplay display;
    GestureRecorder gestures;
    params.param ("alpha").addListener (&gestures);

    FilmStripKnob knob (200);
    knob.setBounds (0, 0, 60, 60);
    {
        // The attachment is scoped, so it is gone before the gesture listener is removed below.
        OrvSliderAttachment attachment (display, params.state, "alpha", knob);
        knob.mouseEnter (mouseAt (knob, { 30, 30 }));

        // Two drag steps, 10 and then 15 pixels, make up one gesture, so exactly one begin and one
        // end are expected.
        orvtest::dragGesture (knob, { 30, 30 }, { { 30, 20 }, { 30, 5 } });

        EXPECT_NEAR (params.param ("alpha").getValue(), 0.35f, 1.0e-6f); // 0.25 + 25 px of 250
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);

        ASSERT_GE (display.reports.size(), 2u);
        // The hover reports a touch at the starting value of 0.25, and the last report is a change
        // at the value after the drag.
        EXPECT_EQ (display.reports.front().kind, "touched");
        EXPECT_EQ (display.reports.front().id, "alpha");
        EXPECT_NEAR (display.reports.front().value, 0.25f, 1.0e-6f);
        EXPECT_EQ (display.reports.back().kind, "changed");
        EXPECT_EQ (display.reports.back().id, "alpha");
        EXPECT_NEAR (display.reports.back().value, 0.35f, 1.0e-6f);
    }
    params.param ("alpha").removeListener (&gestures);
}

TEST (KnobPaint, PointerPointsUpAtTheMiddleValueAndOnlyTheFilmStripKnobCastsAShadow)
{
    const auto pointerColour = juce::Colour (0xffe87517);
    for (const bool calibration : { false, true })
    {
        FilmStripKnob filmStrip (200);
        OrvKnobComponent small;
        small.setup ("knob");
        // One loop checks both kinds of knob at the same size and value.
        juce::Slider& knob = calibration ? static_cast<juce::Slider&> (small) : filmStrip;
        knob.setBounds (0, 0, 60, 60);
        knob.setValue (0.5, juce::dontSendNotification);

        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        // Pixel (30, 15) lies 15 pixels above the centre, on the pointer when it points up; (30,
        // 45) is the mirror point below the centre, on the face.
        EXPECT_EQ (image.getPixelAt (30, 15), pointerColour) << calibration; // on the pointer, above the centre
        EXPECT_NE (image.getPixelAt (30, 45), pointerColour) << calibration; // the face below the centre
        // Below the body only the film-strip knob casts a shadow.
        EXPECT_EQ (image.getPixelAt (30, 57).getAlpha() > 0, ! calibration) << calibration;
    }
}
} // namespace
