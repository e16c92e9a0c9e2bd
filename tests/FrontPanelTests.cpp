/*
 * Checks the editor's front panel at scale 1 with the keyboard shown, inside a headless window so
 * that window hit tests find real components. FrontPanelRig builds that editor, and controlIn
 * turns an Area and an index into one of the panel's controls. The layout tests compare bounds and
 * control kinds with fixed numbers. The binding tests use gesturePoint to pick where to press,
 * ParameterWatch to record every parameter that left its starting value, and movesExactly to join
 * the two. A binding passes only when the click reaches the control and exactly its own parameter
 * moved. Negative cases confirm that this check really tells controls apart.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HeadlessWindow.h"
#include "MouseGesture.h"
#include "TestHome.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/editor/FrontPanelLayout.h"
#include <map>

namespace
{
using orvtest::OpenEditor;

// The editor at scale 1 with the keyboard shown, in a window stand-in so that hit tests work.
struct FrontPanelRig
{
    // Members are initialised in declaration order, so the fresh home is set up before core is
    // constructed, and the window exists before the constructor body adds the editor to it.
    juce::File home = orvtest::useFreshHome();
    OrvCore core;
    std::unique_ptr<OpenEditor> open;
    // The size leaves a 10-pixel margin around the keyboard panel tested below: 10 + 1594 + 10 =
    // 1614 and 826 + 168 + 10 = 1004.
    orvtest::HeadlessWindow window { { 0, 0, 1614, 1004 } };

    // The scale and keyboard settings are written before OpenEditor is constructed, so the editor
    // is built with them rather than changed afterwards.
    FrontPanelRig()
    {
        auto& file = core.settings.getFile();
        file.setValue (ParamIds::scale, 1.0);
        file.setValue (ParamIds::keyboardVisible, true);
        open = std::make_unique<OpenEditor> (core);
        window.addAndMakeVisible (*open->editor);
        // The window is opened after the editor is added, so the editor is showing;
        // KeyboardSitsBesideBothWheels asserts isShowing on this.
        window.open();
    }
    // Members are destroyed in reverse order, so the window goes before open; the editor is
    // detached here so the window is not torn down with a child that open still holds.
    ~FrontPanelRig() { window.removeChildComponent (open->editor.get()); }

    OrvScalableComponent& panel() { return open->panel(); }

    // Every parameter's normalised value, by identifier.
    std::map<juce::String, float> parameterValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : core.getParameters())
            values[dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID] = p->getValue();
        return values;
    }

    // The component the window finds at a point of a control: what a click there reaches.
    juce::Component* hitAt (juce::Component& c, juce::Point<float> local)
    {
        // The point is truncated to int and moved into window coordinates; getComponentAt returns
        // the deepest visible component there, so an overlapping sibling is what comes back.
        return window.getComponentAt (window.getLocalPoint (&c, local.toInt()));
    }
};

// Selects which of the panel's three accessor families an index is passed to.
enum class Area
{
    topBar,
    leftColumn,
    bottomRow
};

// bottomRow breaks out of the switch to the final return, so every path returns a control; any
// Area value not listed also ends up in the bottom row.
juce::Component& controlIn (OrvScalableComponent& panel, Area area, size_t index)
{
    switch (area)
    {
        case Area::topBar: return panel.getTopBarControl (index);
        case Area::leftColumn: return panel.getLeftColumnControl (index);
        case Area::bottomRow: break;
    }
    return panel.getBottomRowControl (index);
}

TEST (FrontPanel, ControlsSitWhereTheLayoutPutsThemAndAreOfTheirKind)
{
    FrontPanelRig rig;
    auto& panel = rig.panel();
    struct Case
    {
        Area area;
        size_t index;
        juce::Rectangle<int> bounds;
    };
    // Expected bounds are in the panel's coordinates at scale 1; each case also requires the
    // control to be a direct child of the panel.
    const Case cases[] = {
        { Area::topBar, FrontPanelLayout::TopBar::panel, { 1534, 10, 60, 30 } },
        { Area::topBar, FrontPanelLayout::TopBar::midiLearn, { 1294, 10, 105, 30 } },
        { Area::topBar, FrontPanelLayout::TopBar::file, { 1013, 9, 36, 32 } },
        { Area::topBar, FrontPanelLayout::TopBar::save, { 1049, 8, 36, 35 } },
        { Area::topBar, FrontPanelLayout::TopBar::redo, { 1125, 9, 30, 36 } },
        { Area::topBar, FrontPanelLayout::TopBar::serviceLock, { 1205, 10, 80, 30 } },
        { Area::topBar, FrontPanelLayout::TopBar::mpe, { 552, 10, 50, 30 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::balance, { 104, 202, 60, 60 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::octave, { 104, 324, 60, 60 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoAmount, { 20, 554, 60, 60 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoMode, { 96, 564, 32, 60 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::voices, { 192, 554, 80, 24 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoTime, { 192, 583, 80, 24 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::pitchDestination, { 70, 698, 32, 60 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::pitchVcf, { 143, 670, 50, 125 } },
        { Area::leftColumn, FrontPanelLayout::LeftColumn::lfoVcf, { 231, 670, 50, 125 } },
        { Area::bottomRow, FrontPanelLayout::BottomRow::panelSwitch, { 304, 723, 96, 70 } },
        { Area::bottomRow, FrontPanelLayout::BottomRow::load, { 405, 741, 36, 36 } },
        { Area::bottomRow, FrontPanelLayout::BottomRow::paste, { 501, 741, 36, 36 } },
        { Area::bottomRow, FrontPanelLayout::BottomRow::keyMode, { 557, 723, 144, 70 } },
        { Area::bottomRow, FrontPanelLayout::BottomRow::holdUpper, { 763, 723, 42, 70 } },
    };
    for (const auto& c : cases)
    {
        auto& control = controlIn (panel, c.area, c.index);
        // The area number and index are streamed into each failure so that it names its case.
        EXPECT_EQ (control.getParentComponent(), &panel) << (int) c.area << "/" << c.index;
        EXPECT_TRUE (control.isVisible()) << (int) c.area << "/" << c.index;
        EXPECT_EQ (control.getBounds(), c.bounds) << (int) c.area << "/" << c.index;
    }
    EXPECT_EQ (panel.getDisplay().getBounds(), juce::Rectangle<int> (20, 414, 254, 100));
    EXPECT_EQ (panel.getPresetBox().getBounds(), juce::Rectangle<int> (607, 10, 400, 30));
    EXPECT_EQ (panel.getTuningNameLabel().getBounds(), juce::Rectangle<int> (10, 10, 200, 30));

    // the kinds: knob frames, switch positions, fader steps, LED caps, momentary buttons
    using namespace FrontPanelLayout;
    // A cast to a reference throws if the control is of another type, so a wrong kind shows up as
    // an exception in the test rather than as a failed expectation.
    for (auto i : { LeftColumn::volume, LeftColumn::balance, LeftColumn::tune, LeftColumn::octave,
                    LeftColumn::portamentoAmount })
        EXPECT_EQ (dynamic_cast<FilmStripKnob&> (panel.getLeftColumnControl (i)).getFrameCount(), 200) << i;
    EXPECT_EQ (dynamic_cast<OrvSwitchSlider&> (panel.getLeftColumnControl (LeftColumn::portamentoMode)).getNumPositions(), 4);
    EXPECT_EQ (dynamic_cast<OrvSwitchSlider&> (panel.getLeftColumnControl (LeftColumn::pitchDestination)).getNumPositions(), 3);
    // pitchVco is the one fader with steps (24); the other three report 0.
    EXPECT_EQ (dynamic_cast<ImageSlider&> (panel.getLeftColumnControl (LeftColumn::pitchVco)).getSteps(), 24);
    for (auto i : { LeftColumn::pitchVcf, LeftColumn::lfoVco, LeftColumn::lfoVcf })
        EXPECT_EQ (dynamic_cast<ImageSlider&> (panel.getLeftColumnControl (i)).getSteps(), 0) << i;
    auto& panelSwitch = dynamic_cast<OrvButtonToggleSlider&> (panel.getBottomRowControl (BottomRow::panelSwitch));
    EXPECT_EQ (panelSwitch.getNumButtons(), 2);
    EXPECT_EQ (panelSwitch.getCapColour(), juce::Colour (0xff3f536c));
    auto& keyMode = dynamic_cast<OrvButtonToggleSlider&> (panel.getBottomRowControl (BottomRow::keyMode));
    EXPECT_EQ (keyMode.getNumButtons(), 3);
    EXPECT_EQ (keyMode.getCapColour(), juce::Colour (0xff43ab8a));
    // A pointer cast is used here, so a wrong type fails the expectation instead of throwing.
    EXPECT_NE (dynamic_cast<OrvToggleButton*> (&panel.getBottomRowControl (BottomRow::holdLower)), nullptr);
    // clear and serviceMode must be momentary; the five buttons in the next loop must latch.
    for (auto i : { TopBar::clear, TopBar::serviceMode })
        EXPECT_TRUE (dynamic_cast<OrvTextButton&> (panel.getTopBarControl (i)).isMomentary()) << i;
    for (auto i : { TopBar::panel, TopBar::lock, TopBar::midiLearn, TopBar::serviceLock, TopBar::mpe })
        EXPECT_FALSE (dynamic_cast<OrvTextButton&> (panel.getTopBarControl (i)).isMomentary()) << i;
    EXPECT_EQ (dynamic_cast<OrvTextButton&> (panel.getTopBarControl (TopBar::serviceLock)).getCaption(), "SC LOCK");
    for (auto i : { BottomRow::load, BottomRow::copy, BottomRow::paste })
        EXPECT_EQ (dynamic_cast<OrvIconButtonComponent&> (panel.getBottomRowControl (i)).getIconColour(),
                   juce::Colour (0xff989898)) << i;
}

TEST (FrontPanel, VoicesBoxShowsEachVoiceCountAsItsItem)
{
    FrontPanelRig rig;
    auto& combo = dynamic_cast<OrvComboBox&> (rig.panel().getLeftColumnControl (FrontPanelLayout::LeftColumn::voices));
    // Item IDs are the voice index plus one, since a JUCE ComboBox uses ID 0 for no selection; 12
    // items cover indices 0..11.
    ASSERT_EQ (combo.getNumItems(), 12);
    auto* voices = rig.core.params->getParameter ("numberofvoices");
    for (int v : { 0, 5, 11 })
    {
        // The index is converted to the normalised value; pumping messages lets the asynchronous
        // parameter update reach the box. For example, index 5 must show "6" with ID 6.
        voices->setValueNotifyingHost (voices->convertTo0to1 ((float) v));
        orvtest::pumpMessages (20);
        EXPECT_EQ (combo.getShownText(), juce::String (v + 1)) << v;
        EXPECT_EQ (combo.getSelectedId(), v + 1) << v;
    }
    // The reverse direction: choosing ID 4 synchronously must set the parameter to index 3.
    combo.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (voices->convertFrom0to1 (voices->getValue()), 3.0f);
}

TEST (FrontPanel, KeyboardSitsBesideBothWheels)
{
    FrontPanelRig rig;
    auto& keyboardPanel = rig.panel().getKeyboardPanel();
    auto& keyboard = keyboardPanel.getKeyboard();
    auto& pitchWheel = keyboardPanel.getPitchWheel();
    auto& modulationWheel = keyboardPanel.getModulationWheel();
    ASSERT_TRUE (keyboardPanel.isShowing());
    EXPECT_EQ (keyboardPanel.getBounds(), juce::Rectangle<int> (10, 826, 1594, 168));
    // The wheels are 26 wide at x 10 and 46, so the modulation wheel ends at 72; the keyboard
    // starts further right, at 108.
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (108, 0, 1486, 168));
    EXPECT_EQ (pitchWheel.getBounds(), juce::Rectangle<int> (10, 10, 26, 148));
    EXPECT_EQ (modulationWheel.getBounds(), juce::Rectangle<int> (46, 10, 26, 148));
    EXPECT_TRUE (pitchWheel.isVisible());
    EXPECT_TRUE (modulationWheel.isVisible());
    EXPECT_EQ (keyboard.getKeyWidth(), 36.0f);
    EXPECT_EQ (keyboard.getScrollButtonWidth(), 22);
    EXPECT_EQ (keyboard.getLowestVisibleKey(), 36);

    // Hiding and showing the modulation wheel lays the panel out again.
    modulationWheel.setVisible (false);
    // With the modulation wheel hidden, the keyboard moves left to 46, the x the wheel occupied.
    EXPECT_EQ (keyboard.getX(), 46);
    modulationWheel.setVisible (true);
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (108, 0, 1486, 168));
}

// What a user does to a control: drag a knob or fader, click a switch or button, press the LED cap
// that is not lit.
enum class Gesture
{
    drag,
    click,
    otherCap
};

// For otherCap, the value is compared with the midpoint of the range. If the high half is lit, cap
// 0 is pressed, otherwise the last cap. Caps are taken as 48 wide, and the point is the cap's
// centre at y 35. Example: keyMode is 144 × 70 with 3 caps; if the low end is lit, cap 2 is
// pressed at x 2 × 48 + 24 = 120, y 35.
juce::Point<float> gesturePoint (juce::Component& control, Gesture gesture)
{
    if (gesture == Gesture::otherCap)
    {
        auto& row = dynamic_cast<OrvButtonToggleSlider&> (control);
        const bool highLit = row.getValue() > (row.getMinimum() + row.getMaximum()) / 2.0;
        const int cap = highLit ? 0 : row.getNumButtons() - 1;
        return { (float) (cap * 48 + 24), 35.0f };
    }
    // Drags and clicks start at the control's centre.
    return control.getLocalBounds().getCentre().toFloat();
}

// Notes every parameter that takes a value other than the one it had when the watch began, even
// for a moment (a momentary button's parameter, or one that its listener sets back at once).
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    // before is indexed in the order of core.getParameters(), which parameterValueChanged relies
    // on when it looks up by index.
    explicit ParameterWatch (OrvCore& c) : core (c)
    {
        for (auto* p : core.getParameters())
        {
            before.push_back (p->getValue());
            p->addListener (this);
        }
    }
    // The listener is removed from every parameter it was added to, so none keeps a pointer to a
    // destroyed watch.
    ~ParameterWatch() override
    {
        for (auto* p : core.getParameters())
            p->removeListener (this);
    }

    // Each value is compared with the starting value rather than the previous one, so a parameter
    // that moves and snaps back is still recorded. addIfNotAlreadyThere keeps each ID at most
    // once.
    void parameterValueChanged (int index, float value) override
    {
        if (value != before[(size_t) index])
            moved.addIfNotAlreadyThere (
                dynamic_cast<juce::AudioProcessorParameterWithID&> (*core.getParameters()[index]).paramID);
    }
    void parameterGestureChanged (int, bool) override {}

    OrvCore& core;
    std::vector<float> before;
    juce::StringArray moved;
};

// Performs the gesture on the control, after checking that a click on the window at that spot
// reaches the control, and succeeds when exactly the given parameter moved.
testing::AssertionResult movesExactly (FrontPanelRig& rig, juce::Component& control, Gesture gesture,
                                       const juce::String& id)
{
    // The hit test runs before any mouse event: if another component covers the point, the gesture
    // is not performed at all.
    const auto at = gesturePoint (control, gesture);
    if (auto* hit = rig.hitAt (control, at); hit != &control)
        return testing::AssertionFailure() << "a click on the control for " << id << " reaches another component";

    // The watch starts after the hit test and just before mouseDown, so only this gesture's
    // changes are counted.
    ParameterWatch watch (rig.core);
    // The drag goes up when the parameter is missing or at most 0.5, and down otherwise, so that
    // it has room to move. For example, a knob at 0.8 is dragged 5 and then 30 pixels downward.
    const bool up = rig.core.params->getParameter (id) == nullptr
                    || rig.core.params->getParameter (id)->getValue() <= 0.5f;
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto downTime = juce::Time::getCurrentTime();
    auto last = at;
    // Events are sent straight to the control; the hit test above stands in for a real click
    // reaching it through the window.
    control.mouseDown (orvtest::mouseAt (control, at, held, at, downTime));
    if (gesture == Gesture::drag)
        for (float dy : { 5.0f, 30.0f })
        {
            // Each step is offset from the press point, not from the previous step, so the drag
            // ends 30 pixels away from it.
            last = at.translated (0.0f, up ? -dy : dy);
            control.mouseDrag (orvtest::mouseAt (control, last, held, at, downTime, 1, true));
        }
    // The release carries no buttons and is flagged as dragged only for drag gestures.
    control.mouseUp (orvtest::mouseAt (control, last, {}, at, downTime, 1, gesture == Gesture::drag));
    orvtest::pumpMessages (5); // the pitch wheel springs back asynchronously

    // The check needs exact equality: nothing moving, or a second parameter moving as well, fails.
    if (watch.moved == juce::StringArray (id))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "a gesture on the control for " << id << " moved: "
                                       << watch.moved.joinIntoString (" ");
}

struct ExpectedBinding
{
    Area area;
    size_t index;
    const char* id;
    Gesture gesture;
};

// Which parameter each front-panel control drives, written out independently of the layout's
// tables (the voices box is checked on its own: a click on it opens a menu).
const ExpectedBinding expectedBindings[] = {
    { Area::topBar, FrontPanelLayout::TopBar::panel, "midipanelmode", Gesture::click },
    { Area::topBar, FrontPanelLayout::TopBar::lock, "midiclock", Gesture::click },
    { Area::topBar, FrontPanelLayout::TopBar::clear, "midiclear", Gesture::click },
    { Area::topBar, FrontPanelLayout::TopBar::midiLearn, "midilearn", Gesture::click },
    { Area::topBar, FrontPanelLayout::TopBar::mpe, "mpeEnabled", Gesture::click },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::volume, "mastervolume", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::balance, "balance", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::tune, "mastertune", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::octave, "masteroctave", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoAmount, "paramportamentoamount", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoMode, "paramportamentomode", Gesture::click },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::portamentoTime, "paramportamentotimemode", Gesture::click },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::pitchVco, "paramvcopitchwheel", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::pitchDestination, "paramvcopitchwheeldest", Gesture::click },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::pitchVcf, "paramvcfpitchwheel", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::lfoVco, "paramlfovcomodwheel", Gesture::drag },
    { Area::leftColumn, FrontPanelLayout::LeftColumn::lfoVcf, "paramlfovcfmodwheel", Gesture::drag },
    { Area::bottomRow, FrontPanelLayout::BottomRow::panelSwitch, "panelmodelowhigh", Gesture::otherCap },
    { Area::bottomRow, FrontPanelLayout::BottomRow::keyMode, "keymode", Gesture::otherCap },
    { Area::bottomRow, FrontPanelLayout::BottomRow::holdLower, "holdLower", Gesture::click },
    { Area::bottomRow, FrontPanelLayout::BottomRow::holdUpper, "holdUpper", Gesture::click },
};

TEST (FrontPanel, AGestureOnEachControlMovesExactlyItsParameter)
{
    // Declared before the rig, so the look-and-feel outlives the editor, which is destroyed first.
    OrvSharedLookAndFeel lookAndFeel;
    FrontPanelRig rig;
    auto& panel = rig.panel();

    // Seeded with the voices box's ID because that box is left out of expectedBindings.
    juce::StringArray expectedIds ("numberofvoices");
    for (const auto& b : expectedBindings)
    {
        expectedIds.add (b.id);
        EXPECT_TRUE (movesExactly (rig, controlIn (panel, b.area, b.index), b.gesture, b.id));
    }
    // every bound control of the front panel is among them
    juce::StringArray bound;
    for (const auto& b : panel.getOwnBindings())
        bound.add (b.parameterId);
    // Both lists are sorted the same way before being joined, so order does not matter but a
    // duplicate or missing binding still shows.
    bound.sort (false);
    expectedIds.sort (false);
    EXPECT_EQ (bound.joinIntoString (" "), expectedIds.joinIntoString (" "));

    // the voices box: a click reaches it, and choosing an item moves its parameter alone
    auto& voices = dynamic_cast<OrvComboBox&> (panel.getLeftColumnControl (FrontPanelLayout::LeftColumn::voices));
    auto* hit = rig.hitAt (voices, voices.getLocalBounds().getCentre().toFloat());
    // A click may land on a child of the combo box, which also counts as reaching it.
    EXPECT_TRUE (hit == &voices || voices.isParentOf (hit));
    const auto before = rig.parameterValues();
    // Toggling between IDs 1 and 2 guarantees that the selection, and so the parameter, changes.
    voices.setSelectedId (voices.getSelectedId() == 1 ? 2 : 1, juce::sendNotificationSync);
    juce::StringArray moved;
    for (const auto& [name, value] : rig.parameterValues())
        if (value != before.at (name))
            moved.add (name);
    EXPECT_EQ (moved, juce::StringArray ("numberofvoices"));

    // the wheels, beside the keyboard
    auto& keyboardPanel = panel.getKeyboardPanel();
    EXPECT_TRUE (movesExactly (rig, keyboardPanel.getPitchWheel(), Gesture::drag, "pitchwheel"));
    // After its drag and release, the pitch wheel must be back at 0.5 once messages are pumped.
    EXPECT_EQ (keyboardPanel.getPitchWheel().getValue(), 0.5) << "springs back";
    EXPECT_TRUE (movesExactly (rig, keyboardPanel.getModulationWheel(), Gesture::drag, "modulationwheel"));
}

TEST (FrontPanel, AControlBoundToTheWrongParameterFailsTheGestureCheck)
{
    // The check above holds each control to its own parameter: the volume knob taken for the
    // balance knob's parameter, or a button for its neighbour's, is caught.
    FrontPanelRig rig;
    auto& panel = rig.panel();
    // Each case pairs a control with a neighbour's parameter and must fail, showing that
    // movesExactly is not satisfied by just any movement.
    EXPECT_FALSE (movesExactly (rig, panel.getLeftColumnControl (FrontPanelLayout::LeftColumn::volume), Gesture::drag, "balance"));
    EXPECT_FALSE (movesExactly (rig, panel.getTopBarControl (FrontPanelLayout::TopBar::lock), Gesture::click, "midipanelmode"));
    EXPECT_FALSE (movesExactly (rig, panel.getBottomRowControl (FrontPanelLayout::BottomRow::holdLower), Gesture::click,
                                "holdUpper"));
}

TEST (FrontPanel, ClicksBesideTheWheelsReachTheKeyboard)
{
    FrontPanelRig rig;
    auto& keyboard = rig.panel().getKeyboardPanel().getKeyboard();
    const auto before = rig.parameterValues();

    // the lowest key, pressed at the left edge of what the scroll button leaves of it, low on the
    // key: it sounds while held
    const int lowest = keyboard.getLowestVisibleKey();
    const auto key = keyboard.getRectangleForKey (lowest);
    // The left scroll button covers part of the lowest key: x is its width plus 2 (24 with a
    // 22-wide button), and y is 12 above the key's bottom.
    const juce::Point<float> edge { (float) keyboard.getScrollButtonWidth() + 2.0f, key.getBottom() - 12.0f };
    ASSERT_TRUE (key.contains (edge));
    ASSERT_EQ (rig.hitAt (keyboard, edge), &keyboard);
    keyboard.mouseDown (orvtest::mouseAt (keyboard, edge, juce::ModifierKeys::leftButtonModifier, edge));
    // Note-on is checked on MIDI channel 1, while the mouse is held.
    EXPECT_TRUE (rig.core.keyboardState.isNoteOn (1, lowest));
    keyboard.mouseUp (orvtest::mouseAt (keyboard, edge, {}, edge));
    EXPECT_FALSE (rig.core.keyboardState.isNoteOn (1, lowest));

    // the left scroll button scrolls the keyboard down an octave
    auto* scrollDown = dynamic_cast<juce::Button*> (rig.hitAt (keyboard, { 11.0f, 84.0f }));
    ASSERT_NE (scrollDown, nullptr);
    ASSERT_EQ (scrollDown->getParentComponent(), &keyboard);
    EXPECT_EQ (scrollDown->getBounds().getRight(), keyboard.getScrollButtonWidth());
    // A drag with no offset acts as a click on the button.
    orvtest::dragGesture (*scrollDown, scrollDown->getLocalBounds().getCentre().toFloat(), {});
    // One octave down: the lowest visible key goes from 36 to 24.
    EXPECT_EQ (keyboard.getLowestVisibleKey(), 24);

    // The whole map is compared, so any parameter moved by the key press or the scroll fails.
    EXPECT_EQ (rig.parameterValues(), before) << "neither moves a parameter";
}
} // namespace
