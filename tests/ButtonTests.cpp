/*
 * Tests the panel's buttons by calling their mouse and key handlers directly, then reading back
 * toggle states, recorded clicks, bound parameter values and rendered pixels. Three momentary
 * button kinds share one table-driven test. The other tests cover the text toggle and its
 * parameter binding, icon dimming, fitting and bad input, the arrow's drawing and key handling,
 * and the flat button's 200 ms light. Helpers from WidgetTestSupport build mouse events, render
 * components to images and record clicks.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "ui/controls/ParameterBinding.h"
#include "ui/controls/OrvButtonLook.h"
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvIcons.h"
#include "ui/controls/OrvLookAndFeel.h"
#include <functional>

namespace
{
using orvtest::ClickRecorder;
using orvtest::ControlParams;

const PanelPalette palette;
// outside has a negative x, so it lies beyond every button's bounds here; inside at (10, 10) lies
// within all of them, the smallest being 20 x 30.
const juce::Point<float> inside { 10.0f, 10.0f }, outside { -40.0f, 70.0f };

// One square icon that covers the middle of its 24 x 24 box, so its colour is easy to read back.
const char* const squareIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path d="M0 0h24v24H0z" fill="none"/><path d="M4 4h16v16H4z"/></svg>)";

// Holds a label for failure messages and a factory, so each case gets a fresh button with no state
// left over from another case.
struct MomentaryCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Button>()> make;
};

// The three kinds the test expects to act momentarily: the text button set up with true, the icon
// button and the arrow button.
const MomentaryCase momentaryButtons[] = {
    { "text", [] {
         auto b = std::make_unique<OrvTextButton>();
         b->setup ("CLEAR", true);
         return std::unique_ptr<juce::Button> (std::move (b));
     } },
    { "icon", [] {
         return std::unique_ptr<juce::Button> (
             std::make_unique<OrvIconButtonComponent> (OrvIcons::svgText (OrvIcons::Icon::save), palette.c4));
     } },
    { "arrow", [] {
         auto b = std::make_unique<OrvArrowButton>();
         b->setDirection (1);
         return std::unique_ptr<juce::Button> (std::move (b));
     } },
};

TEST (MomentaryButtons, ClickOnAtPressAndOffAtReleaseEvenOutside)
{
    for (const auto& c : momentaryButtons)
    {
        auto button = c.make();
        juce::Component& component = *button;
        button->setBounds (0, 0, 40, 30);
        button->setVisible (true);
        ClickRecorder clicks;
        button->addListener (&clicks);

        // Pressing turns the button on at once and records one click with state true, before any
        // release.
        component.mouseDown (orvtest::mouseAt (component, inside, {}, inside));
        EXPECT_TRUE (button->getToggleState()) << c.name;
        EXPECT_EQ (clicks.clickStates, std::vector<bool> { true }) << c.name;

        const auto now = juce::Time::getCurrentTime();
        // The drag and the release both happen beyond the 40 x 30 bounds, yet the release still
        // turns the button off with a second click.
        component.mouseDrag (orvtest::mouseAt (component, outside, {}, inside, now, 1, true));
        component.mouseUp (orvtest::mouseAt (component, outside, {}, inside));
        EXPECT_FALSE (button->getToggleState()) << c.name;
        EXPECT_EQ (clicks.clickStates, (std::vector<bool> { true, false })) << c.name;

        // a second press: two more clicks, one more action
        orvtest::pressAndRelease (*button, inside, inside);
        // Each press-and-release pair adds a true and a false click but only one action, so two
        // pairs give 2 actions.
        EXPECT_EQ (clicks.clickStates, (std::vector<bool> { true, false, true, false })) << c.name;
        EXPECT_EQ (clicks.actions, 2) << c.name;
        button->removeListener (&clicks);
    }
}

TEST (TextButton, ToggleFlipsOnReleaseOverItOnlyAndTakesNoFocus)
{
    OrvTextButton lock ("LOCK");
    lock.setBounds (0, 0, 50, 30);
    lock.setVisible (true);
    EXPECT_FALSE (lock.isMomentary());
    EXPECT_FALSE (lock.getWantsKeyboardFocus());
    EXPECT_EQ (lock.getButtonText(), "LOCK");
    ClickRecorder clicks;
    lock.addListener (&clicks);

    // Released outside, the toggle neither flips nor records a click, unlike the momentary
    // buttons.
    orvtest::pressAndRelease (lock, inside, outside);
    EXPECT_FALSE (lock.getToggleState());
    EXPECT_TRUE (clicks.clickStates.empty());

    // Each release inside flips the state and records one click carrying the new state.
    orvtest::pressAndRelease (lock, inside, inside);
    EXPECT_TRUE (lock.getToggleState());
    orvtest::pressAndRelease (lock, inside, inside);
    EXPECT_FALSE (lock.getToggleState());
    EXPECT_EQ (clicks.clickStates, (std::vector<bool> { true, false }));
    lock.removeListener (&clicks);
}

TEST (TextButton, ButtonAttachmentMovesItsParameter)
{
    ControlParams params;
    OrvTextButton toggle ("MPE");
    OrvTextButton momentary;
    momentary.setup ("SC", true);
    for (auto* b : { &toggle, &momentary })
    {
        b->setBounds (0, 0, 50, 30);
        b->setVisible (true);
    }
    // Binds alpha to the toggle and beta to the momentary button through the shared parameter
    // state.
    ButtonBinding toggleAttachment (params.state, "alpha", toggle);
    ButtonBinding momentaryAttachment (params.state, "beta", momentary);

    orvtest::pressAndRelease (toggle, inside, inside);
    EXPECT_FLOAT_EQ (params.param ("alpha").getValue(), 1.0f);
    orvtest::pressAndRelease (toggle, inside, inside);
    EXPECT_FLOAT_EQ (params.param ("alpha").getValue(), 0.0f);

    // held at 1 while pressed, back to 0 on release
    momentary.mouseDown (orvtest::mouseAt (momentary, inside, {}, inside));
    // While held, beta reads 1; the release, even outside, brings it back to 0.
    EXPECT_FLOAT_EQ (params.param ("beta").getValue(), 1.0f);
    momentary.mouseUp (orvtest::mouseAt (momentary, outside, {}, inside));
    EXPECT_FLOAT_EQ (params.param ("beta").getValue(), 0.0f);

    // and the parameter moves the button
    params.param ("alpha").setValueNotifyingHost (1.0f);
    // The binding works both ways: setting alpha notifies the button and turns it on.
    EXPECT_TRUE (toggle.getToggleState());
}

TEST (TextButton, LookFollowsTheToggleStateAndAnEmptyCaptionDrawsOnlyTheBox)
{
    OrvSharedLookAndFeel lookAndFeel;
    for (const auto* caption : { "", "CLEAR" })
    {
        for (bool on : { false, true })
        {
            OrvTextButton button (caption);
            button.setBounds (0, 0, 80, 30);
            button.setToggleState (on, juce::dontSendNotification);
            // The expected box colour is c4 when on, and otherwise c4 moved 80% toward c0.
            const auto fill = on ? palette.c4 : palette.c4.interpolatedWith (palette.c0, 0.8f);
            const auto image = orvtest::render (button);

            // Counts pixels in the inner 76 x 26 area, two in from each edge, that differ from the
            // fill; an empty caption must leave none, and a caption must leave more than 30 for
            // its text.
            int other = 0;
            for (int y = 2; y < 28; ++y)
                for (int x = 2; x < 78; ++x)
                    other += image.getPixelAt (x, y) == fill ? 0 : 1;
            if (*caption == 0)
                EXPECT_EQ (other, 0) << on;
            else
                EXPECT_GT (other, 30) << on;
            // The top-left pixel is mostly transparent because the box corners are rounded.
            EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x80) << caption << on; // the rounded corner
        }
    }
}

TEST (IconButton, ShowsExactlyOneDrawingDimmedWhilePressedOrDisabled)
{
    juce::Component parent;
    OrvIconButtonComponent icon (OrvIcons::svgText (OrvIcons::Icon::undo), palette.c4);
    parent.addAndMakeVisible (icon);
    icon.setBounds (0, 0, 30, 30);
    EXPECT_FALSE (icon.getWantsKeyboardFocus());
    // Checks that exactly one of the two drawings is visible, then returns whether it is the
    // dimmed one.
    auto dimmed = [&] {
        EXPECT_NE (icon.getNormalImage().isVisible(), icon.getDimmedImage().isVisible());
        return icon.getDimmedImage().isVisible();
    };

    EXPECT_FALSE (dimmed());
    icon.mouseDown (orvtest::mouseAt (icon, inside, {}, inside));
    EXPECT_TRUE (icon.isPressed());
    EXPECT_TRUE (dimmed());
    icon.mouseUp (orvtest::mouseAt (icon, inside, {}, inside));
    EXPECT_FALSE (dimmed());

    // Once disabled, the icon stays dimmed even through a press and release.
    icon.setEnabled (false);
    EXPECT_TRUE (dimmed());
    orvtest::pressAndRelease (icon, inside, inside);
    EXPECT_TRUE (dimmed());
    icon.setEnabled (true);
    EXPECT_FALSE (dimmed());

    // Disabling only the parent dims the icon too.
    parent.setEnabled (false);
    EXPECT_TRUE (dimmed());
    parent.setEnabled (true);
    EXPECT_FALSE (dimmed());
}

TEST (IconButton, DrawsInItsColourAndDimsToFiveSevenths)
{
    struct Case
    {
        juce::uint32 colour, dimmed;
    };
    // Each channel is multiplied by 5/7 and truncated: 0x98 = 152 gives 108.57, so 0x6c; 0xff =
    // 255 gives 182.14, so 0xb6; 0x07 gives 5 and 0x01 gives 0, while alpha is kept.
    const Case cases[] = {
        { 0xff989898, 0xff6c6c6c }, // c4, the colour of every front-panel icon
        { 0xffffffff, 0xffb6b6b6 },
        { 0x80ff0701, 0x80b60500 }, // alpha kept, channels truncated
        { 0xff000000, 0xff000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OrvButtonLook::dimmedIconColour (juce::Colour (c.colour)), juce::Colour (c.dimmed))
            << std::hex << c.colour;

    OrvIconButtonComponent icon (squareIcon, palette.c4);
    icon.setBounds (0, 0, 48, 48);
    icon.setVisible (true);
    // The square spans 4 to 20 of the 24 box, which becomes 8 to 40 once scaled to 48, so (24, 24)
    // falls inside it and (4, 4) outside.
    EXPECT_EQ (orvtest::render (icon).getPixelAt (24, 24), palette.c4);
    EXPECT_EQ (orvtest::render (icon).getPixelAt (4, 4).getAlpha(), 0); // outside the square: nothing
    icon.setEnabled (false);
    // Disabled, the same square is drawn in c4 dimmed to five sevenths, 0x6c per channel.
    EXPECT_EQ (orvtest::render (icon).getPixelAt (24, 24), juce::Colour (0xff6c6c6c));
}

TEST (IconButton, DrawingsFitTheViewBoxAndAZeroSizeGetsNoTransform)
{
    OrvIconButtonComponent icon (OrvIcons::svgText (OrvIcons::Icon::copy), palette.c4);
    icon.setBounds (0, 0, 60, 30);
    for (const auto* image : { &icon.getNormalImage(), &icon.getDimmedImage() })
    {
        // Both drawings span the whole component, and the centring offset is (60 - 30) / 2 = 15,
        // so the box corners land at x 15 and x 45.
        EXPECT_EQ (image->getBounds(), juce::Rectangle<int> (0, 0, 60, 30));
        // the 24 x 24 box scaled to 30 x 30, centred across the 60
        const auto t = image->getTransform();
        const auto topLeft = juce::Point<float> (0, 0).transformedBy (t);
        const auto bottomRight = juce::Point<float> (24, 24).transformedBy (t);
        EXPECT_NEAR (topLeft.x, 15.0f, 1e-4f);
        EXPECT_NEAR (topLeft.y, 0.0f, 1e-4f);
        EXPECT_NEAR (bottomRight.x, 45.0f, 1e-4f);
        EXPECT_NEAR (bottomRight.y, 30.0f, 1e-4f);
    }

    // With zero width there is nothing to fit, so the bounds are empty and the transform is left
    // as identity.
    icon.setBounds (0, 0, 0, 30);
    for (const auto* image : { &icon.getNormalImage(), &icon.getDimmedImage() })
    {
        EXPECT_TRUE (image->getBounds().isEmpty());
        EXPECT_TRUE (image->getTransform().isIdentity());
    }
}

TEST (IconButton, TextThatIsNotSvgGivesEmptyDrawingsAndAWorkingButton)
{
    // Empty text, plain text, a truncated tag and non-svg markup each parse to an empty drawing;
    // the button still clicks and draws nothing at its centre.
    for (const auto* text : { "", "not svg at all", "<svg", "<html/>" })
    {
        OrvIconButtonComponent icon (text, palette.c4);
        icon.setBounds (0, 0, 30, 30);
        icon.setVisible (true);
        EXPECT_TRUE (icon.getNormalImage().getDrawableBounds().isEmpty()) << text;
        EXPECT_TRUE (icon.getNormalImage().isVisible()) << text;
        ClickRecorder clicks;
        icon.addListener (&clicks);
        orvtest::pressAndRelease (icon, inside, inside);
        EXPECT_EQ (clicks.actions, 1) << text;
        icon.removeListener (&clicks);
        EXPECT_EQ (orvtest::render (icon).getPixelAt (15, 15).getAlpha(), 0) << text;
    }
}

TEST (ArrowButton, ReturnKeyIsNotConsumedAndClicksNothing)
{
    OrvArrowButton arrow;
    arrow.setDirection (0);
    arrow.setBounds (0, 0, 20, 30);
    arrow.setVisible (true);
    // The arrow takes keyboard focus, yet keyPressed returns false for return, space and a letter,
    // and no click shows up even after orvtest::pumpMessages (30).
    EXPECT_TRUE (arrow.getWantsKeyboardFocus());
    ClickRecorder clicks;
    arrow.addListener (&clicks);

    using Key = juce::KeyPress;
    for (const auto& key : { Key (Key::returnKey), Key (Key::spaceKey), Key ('a') })
        EXPECT_FALSE (arrow.keyPressed (key)) << key.getTextDescription();
    orvtest::pumpMessages (30);
    EXPECT_TRUE (clicks.clickStates.empty());
    EXPECT_FALSE (arrow.getToggleState());
    arrow.removeListener (&clicks);
}

TEST (ArrowButton, RoundsOnlyItsOuterEndAndContrastsWhileHeld)
{
    // Directions 1 and 0 mirror the layout across the 30-pixel width, so the outer, inner and tip
    // columns are 0 and 29, 27 and 2, and 8 and 21.
    for (int direction : { 1, 0 })
    {
        OrvArrowButton arrow;
        arrow.setDirection (direction);
        arrow.setLightColour (palette.c4);
        arrow.setBounds (0, 0, 30, 30);
        arrow.setVisible (true);
        // The body colour is the light colour moved 80% toward c0, the same blend as an off text
        // button.
        const auto body = palette.c4.interpolatedWith (palette.c0, 0.8f);
        // the outer end's top corner is cut round; 2 pixels from the inner end the top edge is straight
        const int outerX = direction == 1 ? 0 : 29, innerX = direction == 1 ? 27 : 2;
        const int tipX = direction == 1 ? 8 : 21; // inside the triangle near its tip

        auto image = orvtest::render (arrow);
        EXPECT_LT (image.getPixelAt (outerX, 0).getAlpha(), 0x80) << direction;
        EXPECT_EQ (image.getPixelAt (innerX, 0), body) << direction;
        // contrasting by 0 is the light colour itself, give or take the framework's rounding
        EXPECT_EQ (image.getPixelAt (tipX, 15), palette.c4.contrasting (0.0f)) << direction;
        EXPECT_LE (std::abs (image.getPixelAt (tipX, 15).getRed() - palette.c4.getRed()), 1) << direction;

        // While the arrow is held, the triangle uses the light colour contrasted by 0.3 instead of
        // by 0.
        arrow.mouseDown (orvtest::mouseAt (arrow, inside, {}, inside));
        image = orvtest::render (arrow);
        EXPECT_EQ (image.getPixelAt (tipX, 15), palette.c4.contrasting (0.3f)) << direction;
        arrow.mouseUp (orvtest::mouseAt (arrow, inside, {}, inside));
    }
}

TEST (FlatButton, EachClickReachesTheOwnerAndLightsItFor200Milliseconds)
{
    OrvSimpleTextButtonComponent close ("CLOSE");
    close.setBounds (0, 0, 140, 34);
    close.setVisible (true);
    // A button built with only a caption reports the name "no name".
    EXPECT_EQ (close.getName(), "no name");
    EXPECT_FALSE (close.getWantsKeyboardFocus());
    ClickRecorder clicks;
    close.addListener (&clicks);
    // Lit is 0xaaaaaa, and idle is lit moved 80% toward 0x121212; both are sampled at (6, 17),
    // inside the 140 x 34 bounds.
    const juce::Colour lit (0xffaaaaaa), idle = lit.interpolatedWith (juce::Colour (0xff121212), 0.8f);
    auto background = [&] { return orvtest::render (close).getPixelAt (6, 17); };
    EXPECT_EQ (background(), idle);

    orvtest::pressAndRelease (close, inside, inside);
    EXPECT_EQ (clicks.clickStates.size(), 1u);
    EXPECT_TRUE (close.isTimerRunning());
    // Each click starts a 200 ms timer and lights the background.
    EXPECT_EQ (close.getTimerInterval(), 200);
    EXPECT_EQ (background(), lit);

    // a second click inside the 200 ms also reaches the owner and restarts the 200 ms
    orvtest::pressAndRelease (close, inside, inside);
    EXPECT_EQ (clicks.clickStates.size(), 2u);
    EXPECT_TRUE (close.getToggleState());
    EXPECT_TRUE (close.isTimerRunning());

    // Called directly instead of waiting 200 ms: the timer stops, the state clears and the
    // background returns to idle.
    close.timerCallback();
    EXPECT_FALSE (close.isTimerRunning());
    EXPECT_FALSE (close.getToggleState());
    EXPECT_EQ (background(), idle);

    // After the timer has run, a further click is counted and lights the background again.
    orvtest::pressAndRelease (close, inside, inside);
    EXPECT_EQ (clicks.clickStates.size(), 3u);
    EXPECT_EQ (background(), lit);
    close.removeListener (&clicks);
}

} // namespace
