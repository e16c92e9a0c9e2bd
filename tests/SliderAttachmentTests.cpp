/*
 * Tests OrvSliderAttachment against a recording display: binding copies the parameter into the
 * slider without reporting, hover and showOnDisplay report "touched", slider moves write the
 * parameter and report "changed", writes from another thread arrive through the message loop, and
 * destruction unhooks the slider.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "ui/controls/OrvSliderAttachment.h"
#include <thread>

namespace
{
using orvtest::ControlParams;
using orvtest::RecordingDisplay;

// The smallest control that can be attached.
struct HoverSlider : juce::Slider, OrvShowOnDisplayTarget
{
    // Calls the base handler first so the slider's own mouse handling still runs, then passes
    // itself to reportHover, which is the path the hover tests drive.
    void mouseEnter (const juce::MouseEvent& e) override
    {
        juce::Slider::mouseEnter (e);
        reportHover (this);
    }
};

TEST (SliderAttachment, BindingReportsNothingAndTakesTheParameterValue)
{
    ControlParams params;
    params.param ("alpha").setValueNotifyingHost (0.7f);
    RecordingDisplay display;
    HoverSlider slider;
    OrvSliderAttachment attachment (display, params.state, "alpha", slider);
    // Binding copies the parameter's 0.7 into the slider and registers the attachment as the
    // slider's show-on-display callback, without producing a single report.
    EXPECT_NEAR (slider.getValue(), 0.7, 1e-6);
    EXPECT_TRUE (display.reports.empty());
    EXPECT_EQ (slider.getShowOnDisplayCallback(), &attachment);
}

TEST (SliderAttachment, HoverReportsTheAttachedValueEvenForAnotherSlider)
{
    ControlParams params;
    RecordingDisplay display;
    HoverSlider slider, other;
    OrvSliderAttachment attachment (display, params.state, "beta", slider);
    other.setValue (0.9, juce::dontSendNotification);

    slider.mouseEnter (orvtest::mouseAt (slider, { 1, 1 }));
    // Hover and a direct call naming a different slider each give one touched report for beta; the
    // expected 0.25 is beta's value, not the other slider's 0.9.
    attachment.showOnDisplay (&other);
    ASSERT_EQ (display.reports.size(), 2u);
    for (const auto& r : display.reports)
    {
        EXPECT_EQ (r.kind, "touched");
        EXPECT_EQ (r.id, "beta");
        EXPECT_NEAR (r.value, 0.25f, 1e-6f);
    }
}

TEST (SliderAttachment, SliderChangeMovesTheParameterAndReportsIt)
{
    ControlParams params;
    RecordingDisplay display;
    HoverSlider slider;
    OrvSliderAttachment attachment (display, params.state, "gamma", slider);
    // Synchronous notification runs the attachment's listener at once, so the parameter and the
    // report can be checked with no message loop.
    slider.setValue (0.6, juce::sendNotificationSync);
    EXPECT_NEAR (params.param ("gamma").getValue(), 0.6f, 1e-6f);
    ASSERT_FALSE (display.reports.empty());
    EXPECT_EQ (display.reports.back().kind, "changed");
    EXPECT_EQ (display.reports.back().id, "gamma");
    EXPECT_NEAR (display.reports.back().value, 0.6f, 1e-6f);
}

TEST (SliderAttachment, ChangeOnAnotherThreadReachesTheDisplayOnTheMessageThread)
{
    ControlParams params;
    RecordingDisplay display;
    HoverSlider slider;
    OrvSliderAttachment attachment (display, params.state, "alpha", slider);
    std::thread ([&] { params.param ("alpha").setValueNotifyingHost (0.8f); }).join();
    // The report from the other thread only lands once messages are pumped, so up to 20 rounds of
    // pumpMessages (20) are tried before the check.
    for (int i = 0; i < 20 && display.reports.empty(); ++i)
        orvtest::pumpMessages (20);
    ASSERT_FALSE (display.reports.empty());
    EXPECT_EQ (display.reports.back().id, "alpha");
    EXPECT_NEAR (display.reports.back().value, 0.8f, 1e-6f);
    EXPECT_NEAR (slider.getValue(), 0.8, 1e-6);
}

TEST (SliderAttachment, DestroyingTheAttachmentClearsTheHoverTarget)
{
    ControlParams params;
    RecordingDisplay display;
    HoverSlider slider;
    {
        OrvSliderAttachment attachment (display, params.state, "alpha", slider);
    }
    // Destruction resets the callback to nullptr, so a later hover finds no attachment to report
    // through.
    EXPECT_EQ (slider.getShowOnDisplayCallback(), nullptr);
    slider.mouseEnter (orvtest::mouseAt (slider, { 1, 1 })); // must not reach a dead attachment
    EXPECT_TRUE (display.reports.empty());
}
} // namespace
