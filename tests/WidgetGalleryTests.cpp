/*
 * Builds one component that lays out the widget kit's controls in several states, with a caption
 * under most of them, then snapshots it, spot-checks two solid fills and writes the image to the
 * gallery folder. Every control goes through place(), which takes ownership, shows it, sets its
 * bounds and records its caption strip. paint() draws only the background and those captions, and
 * the controls paint themselves on top.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "GalleryOutput.h"
#include "processor/OrvCore.h"
#include "params/Params.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvButtons.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvIcons.h"
#include "ui/controls/OrvKeyboardComponent.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/controls/OrvSwitches.h"
#include "ui/controls/PanelPalette.h"

namespace
{
// Every control of the widget kit in several states on one sheet, written to the gallery folder
// so a person can look at the whole kit at once.
struct WidgetSheet : juce::Component
{
    // Declared before display and keyboard because both are built from it, and members are
    // initialised in declaration order.
    OrvCore core;
    orvtest::RecordingDisplay reports;
    PanelPalette palette;
    // Owns every control handed to place() and deletes them with the sheet.
    juce::OwnedArray<juce::Component> controls;
    juce::StringArray captions;
    // Parallel to captions: entry i of each belongs to the same control, and only controls with a
    // non-empty caption add to either.
    juce::Array<juce::Rectangle<int>> captionAreas;
    OrvDisplay display { core };
    OrvKeyboardComponent keyboard { core.keyboardState, *core.params->valueTreeState, reports };

    WidgetSheet()
    {
        setSize (1200, 860);
        setOpaque (true);

        // The comma operator places each control and then moves x on by 80. So the four knobs sit
        // at x 20, 100, 180 and 260, the 4-position knobs at 340, 420 and 500, and the calibration
        // knob at 580.
        int x = 20;
        for (float v : { 0.0f, 0.25f, 0.5f, 1.0f })
            place (makeSlider<FilmStripKnob> (200, v), { x, 40, 60, 60 }, "knob " + juce::String (v)), x += 80;
        for (float v : { 0.0f, 0.4f, 0.9f })
            place (makeSlider<FilmStripKnob> (4, v), { x, 40, 60, 60 }, "4-pos " + juce::String (v)), x += 80;
        auto* calibration = new OrvKnobComponent();
        calibration->setup ("cal");
        place (calibration, { x, 40, 60, 60 }, "calibration");

        x = 20;
        for (float v : { 0.0f, 0.5f, 1.0f })
        {
            auto* fader = new ImageSlider();
            place (fader, { x, 140, 50, 125 }, "fader " + juce::String (v));
            fader->setValue (v, juce::dontSendNotification);
            x += 70;
        }
        // x carries on from the faders (20 + 3 * 70 = 230). Nine levers follow, 44 px apart.
        for (int n : { 2, 3, 4 })
            for (int k = 0; k < n; ++k)
            {
                // k / (n - 1) spreads the positions evenly from 0 to 1; for n = 3 that gives 0,
                // 0.5 and 1.
                auto* lever = makeSlider<OrvSwitchSlider> (n, (float) k / (float) (n - 1));
                place (lever, { x, 160, 32, n == 2 ? 30 : 60 }, juce::String (n) + ":" + juce::String (k));
                x += 44;
            }

        int y = 300;
        // The number of LEDs, an ARGB colour and the value to show; each row is n * 48 px wide.
        struct Row { int n; juce::uint32 colour; float value; };
        for (const auto& row : { Row { 4, 0xffa5a483, 0.0f }, Row { 5, 0xfffa8409, 0.5f }, Row { 4, 0xffbfc036, 1.0f } })
        {
            auto* leds = new OrvButtonToggleSlider (row.n, juce::Colour (row.colour));
            place (leds, { 20, y, row.n * 48, 70 }, "LED row " + juce::String (row.value));
            leds->setValue (row.value, juce::dontSendNotification);
            y += 90;
        }
        x = 300;
        for (bool on : { false, true })
        {
            auto* toggle = new OrvToggleButton (juce::Colour (0xffbfc036));
            place (toggle, { x, 300, 42, 70 }, on ? "toggle on" : "toggle off");
            toggle->setToggleState (on, juce::dontSendNotification);
            x += 60;
        }

        x = 300;
        for (bool on : { false, true })
        {
            auto* button = new OrvTextButton (on ? "SYNC" : "MIDI LEARN");
            place (button, { x, 400, 105, 30 }, on ? "text on" : "text off");
            button->setToggleState (on, juce::dontSendNotification);
            x += 120;
        }
        x = 300;
        using OrvIcons::Icon;
        for (auto icon : { Icon::file, Icon::save, Icon::undo, Icon::redo, Icon::copy, Icon::paste })
        {
            auto* button = new OrvIconButtonComponent (OrvIcons::svgText (icon), palette.c4);
            // An empty caption adds no caption strip, so only the dimmed pair below is labelled.
            place (button, { x, 460, 36, 34 }, {});
            x += 40;
        }
        for (auto icon : { Icon::undo, Icon::redo })
        {
            auto* button = new OrvIconButtonComponent (OrvIcons::svgText (icon), palette.c4);
            place (button, { x, 460, 36, 34 }, "dimmed");
            button->setEnabled (false);
            x += 40;
        }
        auto* left = new OrvArrowButton();
        left->setDirection (1);
        place (left, { 300, 520, 30, 30 }, {});
        auto* right = new OrvArrowButton();
        right->setDirection (0);
        place (right, { 340, 520, 30, 30 }, "arrows");
        place (new OrvSimpleTextButtonComponent ("OPEN FOLDER..."), { 400, 520, 160, 30 }, "flat");

        auto* combo = new OrvComboBox();
        // Item IDs start at 1, so ID 5 selects "12".
        combo->addItemList ({ "1", "2", "4", "8", "12" }, 1);
        combo->applyPanelLook();
        place (combo, { 300, 580, 80, 24 }, "combo");
        combo->setSelectedId (5, juce::dontSendNotification);
        // No item is selected here, which is the "none" state its caption names.
        auto* empty = new OrvComboBox();
        empty->addItemList ({ "TRIGGER", "HOST", "MIDI CLK", "EXT 15" }, 1);
        empty->applyPanelLook();
        place (empty, { 400, 580, 110, 24 }, "combo, none");
        auto* lcd = new OrvLcdInfoLabelComponent();
        lcd->setText ("-0.5000", juce::dontSendNotification);
        place (lcd, { 530, 580, 90, 22 }, "LCD label");
        auto* lcdPercent = new OrvLcdInfoLabelComponent();
        lcdPercent->setText ("150.0 %", juce::dontSendNotification);
        place (lcdPercent, { 630, 580, 90, 22 }, {});

        addAndMakeVisible (display);
        display.setBounds (750, 40, 254, 100);
        // Calling the timer callback directly makes the display take in the touched parameter now,
        // before the snapshot, rather than on a later tick.
        display.parameterTouched ("paramfiltercutoff1", 0.62f);
        display.timerCallback();

        addAndMakeVisible (keyboard);
        keyboard.getModulationWheel().setVisible (true);
        keyboard.setBounds (10, 660, 1180, 180);
        keyboard.updateKeyboardColours();
        // This note is released in the destructor so that the shared keyboard state does not keep
        // it held.
        core.keyboardState.noteOn (1, 64, 0.8f);
        core.params->getParameter ("pitchwheel")->setValueNotifyingHost (0.8f);
        core.params->getParameter ("modulationwheel")->setValueNotifyingHost (0.3f);
        orvtest::pumpMessages (60);
    }

    // Releases the note that the constructor put on channel 1.
    ~WidgetSheet() override { core.keyboardState.allNotesOff (1); }

    template <typename Control>
    static Control* makeSlider (int n, float value)
    {
        auto* control = new Control (n);
        control->setValue (value, juce::dontSendNotification);
        return control;
    }

    void place (juce::Component* c, juce::Rectangle<int> bounds, const juce::String& caption)
    {
        controls.add (c);
        addAndMakeVisible (c);
        c->setBounds (bounds);
        if (caption.isNotEmpty())
        {
            captions.add (caption);
            // A 14 px strip starting 2 px below the control, widened by 20 px on each side so that
            // captions longer than narrow controls still fit: a 32 px lever gets a 72 px strip.
            captionAreas.add (bounds.withY (bounds.getBottom() + 2).withHeight (14).expanded (20, 0));
        }
    }

    void paint (juce::Graphics& g) override
    {
        // Nothing is placed at the sheet's top-left corner, so the test can read this fill at (5,
        // 5).
        g.fillAll (palette.c0);
        g.setColour (palette.c3);
        g.setFont (juce::Font ("dejavubold", 11.0f, juce::Font::plain));
        for (int i = 0; i < captions.size(); ++i)
            g.drawText (captions[i], captionAreas[i], juce::Justification::centredTop, false);
    }
};

TEST (WidgetGallery, RendersEveryControlOfTheKit)
{
    // Declared before the sheet, so it is destroyed after the sheet and its controls.
    OrvSharedLookAndFeel lookAndFeel;
    WidgetSheet sheet;
    // Scale 1 with children included, so image pixels match component coordinates.
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);

    // Spot checks on solid fills only: the sheet's background and the display's LCD fill.
    EXPECT_EQ (image.getPixelAt (5, 5), PanelPalette().c0);
    // (752, 42) lies 2 px inside the display's bounds at (750, 40).
    EXPECT_EQ (image.getPixelAt (752, 42), OrvDisplay::lcdFillColour());
    EXPECT_TRUE (orvtest::writeGalleryImage (image, "widget-gallery.png"));
}
} // namespace
