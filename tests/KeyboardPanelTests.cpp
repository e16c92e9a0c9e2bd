/*
 * Tests the keyboard panel, which is an on-screen keyboard with a pitch wheel and a modulation
 * wheel, in two settings. PanelRig binds the panel to a bare keyboard state and a two-parameter
 * tree, and ProcessorPanel binds it to a processor that renders audio. Pure layout functions
 * (KeyboardLayout, WheelGeometry) are checked first, then the placed components after resizes and
 * wheel visibility changes. Interaction tests call mouse handlers directly on the wheels and keys,
 * then read back parameter values, gesture counts and the reports kept by RecordingDisplay. Paint
 * tests compare snapshot pixels, and processor tests render blocks so that notes and controller
 * messages pass between the keyboard state, the audio and the wheels.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "HeadlessWindow.h"
#include "RenderTestSupport.h"
#include "ui/controls/KeyboardPanelGeometry.h"
#include "ui/controls/OrvKeyboardComponent.h"

#include <thread>

namespace
{
using orvtest::RecordingDisplay;

// The panel's design size: at this width the layout tests expect 44 white keys of 36 pixels each.
constexpr int designWidth = 1594;
constexpr int designHeight = 168;

// A keyboard panel on its own keyboard state and a small parameter tree holding the two wheels.
struct PanelRig
{
    // The wheel tests read these two identifiers back, so they are the parameters the panel's
    // wheels move.
    orvtest::ControlParams params { "pitchwheel", "modulationwheel" };
    juce::MidiKeyboardState keyboardState;
    RecordingDisplay display;
    // Members are built in declaration order, so the panel is constructed after the parameters,
    // keyboard state and display it is handed.
    OrvKeyboardComponent panel { keyboardState, params.state, display };

    // A width other than the design width lets a test start elsewhere, so that a later setSize to
    // the design width is a real change and lays the panel out again.
    explicit PanelRig (bool showModulationWheel = true, int width = designWidth)
    {
        // Visibility is settled before the bounds, so the first layout already knows whether the
        // modulation wheel takes space.
        panel.getModulationWheel().setVisible (showModulationWheel);
        panel.setVisible (true); // hit tests on the keys need a visible hierarchy
        // The offset never enters an expectation, because every check reads bounds relative to the
        // panel or pixels in a component's own coordinates.
        panel.setBounds (10, 826, width, designHeight);
    }
};

// A left-button event whose current point and mouse-down point are both `at`.
juce::MouseEvent press (juce::Component& c, juce::Point<float> at)
{
    return orvtest::mouseAt (c, at, juce::ModifierKeys::leftButtonModifier, at);
}

// Keeps `from` as the mouse-down point while the event sits at `to`, so the wheel sees the whole
// distance of the drag from where it was pressed.
juce::MouseEvent dragTo (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    return orvtest::mouseAt (c, to, juce::ModifierKeys::leftButtonModifier, from, juce::Time::getCurrentTime(), 1, true);
}

// Where to click a white key: low on the key, below the black keys.
juce::Point<float> lowOnKey (OrvMidiKeyboardComponent& keyboard, int note)
{
    // The rectangle is in the keyboard's coordinates, so the returned point is in the same
    // coordinates and should be used with keyboard events and snapshots.
    const auto key = keyboard.getRectangleForKey (note);
    return { key.getCentreX(), key.getBottom() - 12.0f };
}

juce::Colour pixelOf (juce::Component& c, juce::Point<float> at)
{
    // Renders a fresh snapshot on every call, so the colour reflects the current state with no
    // repaint needed; the coordinates are truncated to whole pixels.
    auto image = c.createComponentSnapshot (c.getLocalBounds());
    return image.getPixelAt ((int) at.x, (int) at.y);
}

// Counts the begin and end of change gestures on one parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Registers itself on construction and removes itself on destruction, so it must be declared
    // after the rig whose parameter it watches; it is then destroyed first.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// Checks the pure layout functions before any component uses them.
TEST (KeyboardPanel, LayoutNumbersFollowThePanelWidth)
{
    struct Case
    {
        int width, whiteKeys, keyWidth, scrollButton;
    };
    // The rows show that 18 pixels is the narrowest width that still fits one key: at 17 the
    // count, the key width and the button width all drop to zero.
    const Case cases[] = {
        { designWidth, 44, 36, 22 }, { 1000, 28, 35, 21 }, { 53, 1, 53, 33 }, { 18, 1, 18, 11 },
        { 17, 0, 0, 0 },             { 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (KeyboardLayout::whiteKeyCount (c.width), c.whiteKeys) << c.width;
        EXPECT_EQ (KeyboardLayout::keyWidth (c.width), c.keyWidth) << c.width;
        // A width with no key has no scroll button to size, so the button width is only checked
        // when a key exists.
        if (c.keyWidth > 0)
        {
            EXPECT_EQ (KeyboardLayout::scrollButtonWidth (c.keyWidth), c.scrollButton) << c.width;
        }
    }
    // With the modulation wheel the keys start at 108, and without it they start at 46; the
    // keyboard takes the rest of the width, for example 1594 − 108 = 1486.
    EXPECT_EQ (KeyboardLayout::keyboardBounds (designWidth, designHeight, true), juce::Rectangle<int> (108, 0, 1486, 168));
    EXPECT_EQ (KeyboardLayout::keyboardBounds (designWidth, designHeight, false), juce::Rectangle<int> (46, 0, 1548, 168));
    // A 30-pixel panel still starts the keys at 108, and their width stops at zero instead of
    // going negative.
    EXPECT_EQ (KeyboardLayout::keyboardBounds (30, 10, true), juce::Rectangle<int> (108, 0, 0, 10));
    // The wheels are inset 10 pixels top and bottom, so 168 − 20 = 148; the modulation wheel sits
    // one gap after the pitch wheel, at 10 + 26 + 10 = 46.
    EXPECT_EQ (KeyboardLayout::pitchWheelBounds (designHeight), juce::Rectangle<int> (10, 10, 26, 148));
    EXPECT_EQ (KeyboardLayout::modulationWheelBounds (designHeight), juce::Rectangle<int> (46, 10, 26, 148));
    // At height 12 the insets would leave −8, and the height is held at zero.
    EXPECT_EQ (KeyboardLayout::pitchWheelBounds (12).getHeight(), 0);
}

TEST (KeyboardPanel, ResizeLaysOutKeysAndWheelsAndScrollsBackToC2)
{
    struct Case
    {
        int width;
        bool modulationWheel;
        int keyboardX, keyWidth, scrollButton;
    };
    const Case cases[] = {
        { designWidth, true, 108, 36, 22 },
        { designWidth, false, 46, 36, 22 },
        { 1000, true, 108, 35, 21 },
        { 600, true, 108, 35, 21 },
    };
    for (const auto& c : cases)
    {
        // Starting at 1200 makes every setSize below, the design width included, a real resize.
        PanelRig rig (c.modulationWheel, 1200);
        auto& keyboard = rig.panel.getKeyboard();
        // Scrolled away from 36, so the check on getLowestVisibleKey shows that a resize scrolls
        // back to C2, note 36.
        keyboard.setLowestVisibleKey (60); // the user scrolled
        rig.panel.setSize (c.width, designHeight);
        const juce::String what = juce::String (c.width) + (c.modulationWheel ? " with" : " without");
        EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (c.keyboardX, 0, c.width - c.keyboardX, designHeight)) << what;
        EXPECT_EQ (keyboard.getKeyWidth(), (float) c.keyWidth) << what;
        EXPECT_EQ (keyboard.getScrollButtonWidth(), c.scrollButton) << what;
        EXPECT_EQ (keyboard.getLowestVisibleKey(), 36) << what;
        EXPECT_EQ (rig.panel.getPitchWheel().getBounds(), juce::Rectangle<int> (10, 10, 26, 148)) << what;
        EXPECT_EQ (rig.panel.getModulationWheel().getBounds(), juce::Rectangle<int> (46, 10, 26, 148)) << what;
        // The drag sensitivity follows the wheel's height of 148 pixels.
        EXPECT_EQ (rig.panel.getPitchWheel().getMouseDragSensitivity(), 148) << what;
    }
}

TEST (KeyboardPanel, ShowingOrHidingTheModulationWheelLaysThePanelOutAgain)
{
    // This rig was laid out while the wheel was hidden, so the two setVisible calls below are the
    // only things that can move the keyboard.
    PanelRig rig (false); // placed while the modulation wheel is hidden, as the panel is built
    auto& keyboard = rig.panel.getKeyboard();
    auto& wheel = rig.panel.getModulationWheel();
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (46, 0, 1548, 168));

    wheel.setVisible (true);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (108, 0, 1486, 168));
    EXPECT_EQ (wheel.getBounds(), juce::Rectangle<int> (46, 10, 26, 148));
    // The keyboard and the modulation wheel never overlap: 46 + 26 = 72 ends before the keys start
    // at 108.
    EXPECT_FALSE (keyboard.getBounds().intersects (wheel.getBounds()));
    EXPECT_EQ (keyboard.getKeyWidth(), 36.0f);

    wheel.setVisible (false);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (46, 0, 1548, 168));
}

TEST (KeyboardPanel, BuiltForMousePlayOnly)
{
    PanelRig rig;
    auto& keyboard = rig.panel.getKeyboard();
    EXPECT_FALSE (keyboard.getWantsKeyboardFocus());
    EXPECT_FALSE (keyboard.getMouseClickGrabsKeyboardFocus());
    EXPECT_EQ (keyboard.getWhiteNoteText (36), "C2");
    EXPECT_TRUE (rig.panel.getPitchWheel().springsBackOnRelease());
    EXPECT_FALSE (rig.panel.getModulationWheel().springsBackOnRelease());
    EXPECT_TRUE (rig.display.reports.empty()); // binding reports nothing

    // A second panel is built on the hidden rig's state and skips PanelRig's setup, so its
    // visibility is what a freshly built panel has before its owner acts.
    PanelRig hidden (false);
    OrvKeyboardComponent fresh (hidden.keyboardState, hidden.params.state, hidden.display);
    EXPECT_FALSE (fresh.getModulationWheel().isVisible()); // the owner shows it
    EXPECT_TRUE (fresh.getPitchWheel().isVisible());
}

TEST (KeyboardPanel, TinySizesKeepTheKeyWidthAndSkipEmptyShadows)
{
    PanelRig rig;
    auto& keyboard = rig.panel.getKeyboard();
    // Sweeps every width up to 40 and heights down to zero, which covers the range where
    // whiteKeyCount is zero (below 18 pixels).
    for (int width = 0; width <= 40; ++width)
    {
        for (int height : { 0, 1, 3, 12, 25 })
        {
            rig.panel.setSize (width, height);
            if (KeyboardLayout::whiteKeyCount (width) == 0)
            {
                EXPECT_EQ (keyboard.getKeyWidth(), 36.0f) << width; // kept from the design size
            }
            // The snapshot carries no expectation; it is taken only so that painting runs at each
            // non-empty size.
            if (width > 0 && height > 0)
                rig.panel.createComponentSnapshot (rig.panel.getLocalBounds());
        }
    }

    // The keyboard on its own, at sizes whose quarter-size shadow images would be empty.
    juce::MidiKeyboardState state;
    // The keyboard alone, with its key width forced to the component width, so one key fills the
    // tiny component.
    OrvMidiKeyboardComponent small (state);
    for (int width = 1; width <= 9; ++width)
    {
        for (int height = 1; height <= 9; ++height)
        {
            small.setKeyWidth ((float) width);
            small.setSize (width, height);
            // The quarter-size shadow is only valid when both sides are at least 4 pixels, because
            // 4 × 0.25 = 1 pixel is the least an image can hold.
            EXPECT_EQ (small.getKeyboardShadow().isValid(), width >= 4 && height >= 4) << width << "x" << height;
            // The black-key shadow needs a whole pixel in both directions. For example, height 4
            // gives 4 × 0.6 × 1.4 × 0.25 = 0.84 and no shadow, while height 5 gives 1.05 and a
            // valid one.
            EXPECT_EQ (small.getBlackKeyShadow().isValid(), small.getRectangleForKey (1).getWidth() * 0.75f >= 1.0f
                                                                && (float) height * 0.6f * 1.4f * 0.25f >= 1.0f)
                << width << "x" << height;
            small.createComponentSnapshot (small.getLocalBounds());
        }
    }
}

TEST (KeyboardPanel, WheelThumbGeometry)
{
    struct Case
    {
        double value;
        float height, top;
    };
    // A 148-pixel wheel: the thumb rests 2 pixels above the bottom at 0 and 2 below the top at 1.
    const Case cases[] = { { 0.0, 10.0f, 136.0f }, { 0.5, 18.0f, 65.0f }, { 1.0, 10.0f, 2.0f }, { 0.25, 14.0f, 99.5f } };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (WheelGeometry::thumbHeight (c.value), c.height) << c.value;
        EXPECT_FLOAT_EQ (WheelGeometry::thumbTop (148, c.value), c.top) << c.value;
        // The thumb is inset 2 pixels on each side of the 26-pixel wheel, giving x 2 and width 22.
        EXPECT_EQ (WheelGeometry::thumbArea (26, 148, c.value), juce::Rectangle<float> (2.0f, c.top, 22.0f, c.height));
    }
    EXPECT_EQ (WheelGeometry::dragSensitivity (148), 148);
    // A zero-height wheel falls back to a sensitivity of 100 rather than zero.
    EXPECT_EQ (WheelGeometry::dragSensitivity (0), 100);
}

TEST (KeyboardPanel, ReleasingThePitchWheelReturnsItAndItsParameterToTheMiddleAndEndsTheGesture)
{
    PanelRig rig;
    auto& wheel = rig.panel.getPitchWheel();
    GestureCounter gestures (rig.params.param ("pitchwheel"));
    // x 13 is the middle of the 26-pixel-wide wheel.
    const juce::Point<float> start { 13.0f, 100.0f };

    wheel.mouseDown (press (wheel, start));
    // The expected values here and in the next two tests follow 0.25 plus the pixels dragged over
    // 148: 0.25 + 74/148 = 0.75.
    wheel.mouseDrag (dragTo (wheel, start, start.translated (0.0f, -74.0f))); // half the wheel's height
    EXPECT_NEAR (wheel.getValue(), 0.75, 1e-6);
    EXPECT_NEAR (rig.params.param ("pitchwheel").getValue(), 0.75f, 1e-6f);

    // On release the value goes back to 0.5, the parameter follows, and the single gesture begun
    // by the press is ended.
    wheel.mouseUp (dragTo (wheel, start, start.translated (0.0f, -74.0f)));
    EXPECT_EQ (wheel.getValue(), 0.5);
    EXPECT_NEAR (rig.params.param ("pitchwheel").getValue(), 0.5f, 1e-6f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}

TEST (KeyboardPanel, ModulationWheelKeepsItsValueOnRelease)
{
    PanelRig rig;
    auto& wheel = rig.panel.getModulationWheel();
    GestureCounter gestures (rig.params.param ("modulationwheel"));
    const juce::Point<float> start { 13.0f, 140.0f };

    wheel.mouseDown (press (wheel, start));
    // 37 pixels is a quarter of 148, so the value reaches 0.25 + 0.25 = 0.5 and stays there after
    // release.
    wheel.mouseDrag (dragTo (wheel, start, start.translated (0.0f, -37.0f)));
    wheel.mouseUp (dragTo (wheel, start, start.translated (0.0f, -37.0f)));
    EXPECT_NEAR (wheel.getValue(), 0.5, 1e-6); // 0.25 plus a quarter of the range
    EXPECT_NEAR (rig.params.param ("modulationwheel").getValue(), 0.5f, 1e-6f);
    EXPECT_EQ (gestures.ended, gestures.begun);
}

TEST (KeyboardPanel, WheelReportsToTheDisplayOnHoverAndEveryDragStep)
{
    PanelRig rig;
    auto& wheel = rig.panel.getPitchWheel();
    const juce::Point<float> start { 13.0f, 100.0f };
    wheel.mouseEnter (orvtest::mouseAt (wheel, start));
    wheel.mouseDown (press (wheel, start));
    // The second −10 step repeats the first, so the wheel's value does not move on it.
    for (float dy : { -5.0f, -10.0f, -10.0f }) // the last step changes nothing
        wheel.mouseDrag (dragTo (wheel, start, start.translated (0.0f, dy)));

    int touched = 0;
    // Every report must name the pitch wheel, and the last one must be a touch carrying the value
    // after the final 10-pixel step.
    for (const auto& r : rig.display.reports)
    {
        EXPECT_EQ (r.id, "pitchwheel");
        touched += r.kind == "touched" ? 1 : 0;
    }
    EXPECT_EQ (touched, 4);
    EXPECT_EQ (rig.display.reports.back().kind, "touched");
    EXPECT_NEAR (rig.display.reports.back().value, 0.25f + 10.0f / 148.0f, 1e-5f);
}

TEST (KeyboardPanel, PaintsItsFrontPanelColours)
{
    PanelRig rig;
    // The background is asserted to an exact colour so that the pixel comparisons below can use
    // equality.
    const juce::Colour background = juce::Colour (0xff211f1e).darker (0.1f);
    ASSERT_EQ (background, juce::Colour (0xff1d1c1b));
    rig.panel.setColours (juce::Colour (0xff989898), background);
    // Pushes the colours set just before onto the keyboard; the scroll buttons' background is one
    // of the results checked.
    rig.panel.updateKeyboardColours();
    auto& keyboard = rig.panel.getKeyboard();
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::upDownButtonBackgroundColourId), juce::Colour (0xff31302f));

    EXPECT_EQ (pixelOf (rig.panel, { 90.0f, 5.0f }), background); // between the wheels and the keys
    // One pixel below the keyboard's top edge.
    EXPECT_EQ (pixelOf (keyboard, { 700.0f, 1.0f }), juce::Colour (0xff2c2b2a)); // the keyboard's top edge

    auto& wheel = rig.panel.getModulationWheel();
    wheel.setColours (juce::Colour (0xff989898), background);
    wheel.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (pixelOf (wheel, { 13.0f, 20.0f }), juce::Colour (0xff353534));  // the track
    EXPECT_EQ (pixelOf (wheel, { 13.0f, 141.0f }), juce::Colour (0xff989898)); // the thumb at the bottom
}

TEST (KeyboardPanel, BlackKeyLosesItsShadowWhilePressed)
{
    PanelRig rig;
    auto& keyboard = rig.panel.getKeyboard();
    const auto key = keyboard.getRectangleForKey (61);
    // 4 pixels below the black key, where its shadow falls on the white keys while the key is up.
    const juce::Point<float> belowKey { key.getCentreX(), key.getBottom() + 4.0f };
    const auto released = pixelOf (keyboard, belowKey);
    rig.keyboardState.noteOn (1, 61, 1.0f);
    const auto pressed = pixelOf (keyboard, belowKey);
    EXPECT_NE (released, pressed);
    // The pressed pixel is brighter because the shadow is gone.
    EXPECT_GT (pressed.getBrightness(), released.getBrightness());
    rig.keyboardState.noteOff (1, 61, 0.0f);
}

// The panel on a real processor: the keyboard plays into it, and MIDI it receives shows.
struct ProcessorPanel
{
    orvtest::RenderRig rig;
    RecordingDisplay display;
    std::unique_ptr<OrvKeyboardComponent> panel;

    ProcessorPanel()
    {
        // The sound is set up and prerolled before the panel exists, so the first renderPeak
        // measures a silent, settled voice.
        rig.plainSaw();
        rig.preroll();
        // Bound to the processor's own keyboard state and parameter tree, so the panel and the
        // audio share one note state.
        panel = std::make_unique<OrvKeyboardComponent> (rig.core->keyboardState, *rig.core->params->valueTreeState,
                                                        display);
        panel->getModulationWheel().setVisible (true);
        panel->setVisible (true);
        panel->setBounds (10, 826, designWidth, designHeight);
    }

    // Renders one block and returns its peak.
    float renderPeak()
    {
        return orvtest::peakOf (rig.render (rig.block));
    }
};

TEST (KeyboardPanel, PressingAnOnScreenKeySoundsTheNoteInTheNextBlock)
{
    ProcessorPanel p;
    auto& keyboard = p.panel->getKeyboard();
    // Silent before any key is pressed.
    EXPECT_LT (p.renderPeak(), 1.0e-6f);

    const auto at = lowOnKey (keyboard, 60);
    // The panel is put in an opened window before the press, so the keyboard is showing when it
    // resolves the key under the mouse.
    orvtest::HeadlessWindow window ({ 0, 0, 1614, 1004 });
    window.addAndMakeVisible (*p.panel);
    window.open();
    keyboard.mouseDown (press (keyboard, at));
    EXPECT_TRUE (p.rig.core->keyboardState.isNoteOn (1, 60));
    // The note set by the press sounds in the very next rendered block.
    EXPECT_GT (p.renderPeak(), 0.01f);

    // A mouse-up with no buttons held releases the note.
    keyboard.mouseUp (orvtest::mouseAt (keyboard, at, {}, at));
    EXPECT_FALSE (p.rig.core->keyboardState.isNoteOn (1, 60));
}

TEST (KeyboardPanel, MidiNoteOnLightsItsKey)
{
    ProcessorPanel p;
    auto& keyboard = p.panel->getKeyboard();
    const auto at = lowOnKey (keyboard, 64);
    const auto unlit = pixelOf (keyboard, at);

    // The note comes in as MIDI through a render, not by mouse; the render puts it into the shared
    // keyboard state on channel 1.
    p.rig.noteOn (0, 64, 0.8f);
    p.rig.render (p.rig.block);
    EXPECT_TRUE (p.rig.core->keyboardState.isNoteOn (1, 64));
    // Calls the keyboard's timer directly, so the redraw from the state happens now instead of on
    // a later tick.
    keyboard.timerCallback();
    EXPECT_NE (pixelOf (keyboard, at), unlit);
    // The neighbouring key, 65, is sampled in the same way, so an unlit key must match the lit
    // key's earlier colour.
    EXPECT_EQ (pixelOf (keyboard, lowOnKey (keyboard, 65)), unlit); // the neighbour stays dark

    p.rig.noteOff (p.rig.position, 64);
    p.rig.render (p.rig.block);
    keyboard.timerCallback();
    EXPECT_EQ (pixelOf (keyboard, at), unlit);
}

TEST (KeyboardPanel, WheelsFollowMidiPitchBendAndModulation)
{
    ProcessorPanel p;
    auto& pitch = p.panel->getPitchWheel();
    auto& modulation = p.panel->getModulationWheel();
    EXPECT_EQ (pitch.getValue(), 0.5);
    EXPECT_EQ (modulation.getValue(), 0.0);

    // 16383 is the top 14-bit pitch-bend value, and 127 is the top value for controller 1, so both
    // wheels should end at 1.0.
    p.rig.schedule (0, juce::MidiMessage::pitchWheel (1, 16383));
    p.rig.schedule (0, juce::MidiMessage::controllerEvent (1, 1, 127));
    std::thread ([&] { p.rig.render (p.rig.block); }).join(); // as the audio thread would
    // The wheels update asynchronously after the audio-thread render, so messages are pumped up to
    // 20 times until both wheels arrive.
    for (int i = 0; i < 20 && (pitch.getValue() != 1.0 || modulation.getValue() != 1.0); ++i)
        orvtest::pumpMessages (20);
    EXPECT_NEAR (pitch.getValue(), 1.0, 1e-6);
    EXPECT_NEAR (modulation.getValue(), 1.0, 1e-6);

    // A host or MIDI change made on the message thread arrives at once.
    p.rig.set ("pitchwheel", 0.25f);
    EXPECT_NEAR (pitch.getValue(), 0.25, 1e-6);
}
} // namespace
