/*
 * Tests the plugin editor built through OpenEditor: every parameter but one is bound to a control,
 * the editor is sized from the stored scale and its clamps, the keyboard panel toggles and is
 * remembered, resizing stores the scale, and a refused settings save is reported once per editor.
 * Tests that read settings start from useFreshHome so stored values from other tests do not leak
 * in. Other cases check which layer panel panelmodelowhigh shows, that the shared look and feel
 * stays the default only while some editor exists, the logo's width, and front-panel snapshots
 * written to the gallery.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "GalleryOutput.h"
#include "PresetMenuTestSupport.h"
#include "TestHome.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvLayerComponent.h"
#include "ui/editor/OrvScalableComponent.h"
#include <set>

namespace
{
using orvtest::OpenEditor;

TEST (Editor, EveryParameterButEngineOffIsBoundAndEveryBoundIdExists)
{
    OrvCore core;
    OpenEditor open (core);
    std::set<juce::String> bound;
    // Each binding must name an existing parameter and have a control.
    for (const auto& b : open.panel().getAllBindings())
    {
        EXPECT_NE (core.params->getParameter (b.parameterId), nullptr) << b.parameterId;
        EXPECT_NE (b.control, nullptr) << b.parameterId;
        bound.insert (b.parameterId);
    }
    int parameters = 0;
    for (auto* p : core.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID;
        ++parameters;
        // engineoff has no control; every other parameter id must appear among the bindings.
        if (id == "engineoff")
            EXPECT_EQ (bound.count (id), 0u);
        else
            EXPECT_EQ (bound.count (id), 1u) << id << " has no control";
    }
    // Total parameter count, so an added or removed parameter fails here.
    EXPECT_EQ (parameters, 156);
}

TEST (Editor, FirstOpeningWithoutSettingsHidesTheKeyboardAtTheDefaultScale)
{
    orvtest::useFreshHome();
    OrvCore core;
    OpenEditor open (core);
    // Default scale 0.75 with the keyboard hidden: panel height 824, editor 1210 x 618.
    EXPECT_EQ (open.editor->getWidth(), 1210);
    EXPECT_EQ (open.editor->getHeight(), 618);
    EXPECT_EQ (open.panel().getHeight(), 824);
    // The toggle being on means the keyboard is hidden, and the caption offers to show it.
    EXPECT_TRUE (open.editor->getKeyboardButton().getToggleState());
    EXPECT_EQ (open.editor->getKeyboardButton().getCaption(), "SHOW KEYB");
    EXPECT_FALSE (open.panel().getKeyboardPanel().isVisible());
    // opening the editor writes no settings
    EXPECT_FALSE (core.settings.getFile().containsKey (ParamIds::scale));
    EXPECT_FALSE (core.settings.getSettingsFile().exists());
}

TEST (Editor, StoredScaleSizesTheEditorWithinItsLimits)
{
    struct Case
    {
        const char* stored;
        int width, height; // keyboard hidden
    };
    // At scale 1 the design is 1614 x 824, so 0.5 gives 807 x 412.
    const Case cases[] = {
        { "0.5", 807, 412 },
        { "1", 1614, 824 },
        { "nan", 1210, 618 },      // not a number: the default scale
        { "inf", 1210, 618 },      // not finite: the default scale
        { "1e9", 2000, 1021 },     // clamped to 10, then to the size limits at the aspect ratio
        { "0.01", 394, 201 },      // clamped to 0.1 (161 x 82), then to the minimum height
    };
    for (const auto& c : cases)
    {
        orvtest::useFreshHome();
        {
            // The inner scope writes the stored scale and ends the settings object before the core
            // reads it.
            PluginSettings settings;
            ASSERT_TRUE (settings.set (ParamIds::scale, c.stored).wasOk());
        }
        OrvCore core;
        const auto settingsFile = core.settings.getSettingsFile();
        // File text before opening, to show the editor wrote nothing.
        const auto before = settingsFile.loadFileAsString();
        OpenEditor open (core);
        EXPECT_NEAR (open.editor->getWidth(), c.width, 1) << c.stored;
        EXPECT_NEAR (open.editor->getHeight(), c.height, 1) << c.stored;
        // the editor only shows the stored scale while it is built; it writes nothing
        EXPECT_EQ (core.settings.getFile().getValue (ParamIds::scale), c.stored);
        EXPECT_EQ (settingsFile.loadFileAsString(), before) << c.stored;
    }
}

TEST (Editor, ScaleHelpers)
{
    // editorSize scales the design width and the given panel height: 0.75 of 824 is 618 and of
    // 1004 is 753.
    EXPECT_EQ (OrvComponent::editorSize (0.75, 824), juce::Point<int> (1210, 618));
    EXPECT_EQ (OrvComponent::editorSize (0.75, 1004), juce::Point<int> (1210, 753));
    // usableScale returns the fallback when the second argument is false or the value is NaN, and
    // otherwise clamps to 0.1 to 10; the lower bound is the float 0.1, as clampScale's exact
    // double shows.
    EXPECT_DOUBLE_EQ (OrvComponent::usableScale (0.3, false, 0.75), 0.75);
    EXPECT_DOUBLE_EQ (OrvComponent::usableScale (std::numeric_limits<double>::quiet_NaN(), true, 0.75), 0.75);
    EXPECT_DOUBLE_EQ (OrvComponent::usableScale (1e9, true, 0.75), 10.0);
    EXPECT_DOUBLE_EQ (OrvComponent::usableScale (-3.0, true, 0.75), (double) 0.1f);
    EXPECT_DOUBLE_EQ (PluginSettings::clampScale (0.05), 0.10000000149011612);
}

TEST (Editor, KeyboardToggleKeepsTheWidthAndIsRemembered)
{
    orvtest::useFreshHome();
    OrvCore core;
    {
        OpenEditor open (core);
        auto& button = open.editor->getKeyboardButton();
        // Turning the toggle off shows the keyboard; the panel grows to 1004 while the width stays
        // 1210.
        button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (open.editor->getWidth(), 1210);
        // no scale was stored by opening the editor: the default scale sizes it
        EXPECT_EQ (open.editor->getHeight(), OrvComponent::editorSize (0.75, 1004).y);
        EXPECT_EQ (open.panel().getHeight(), 1004);
        EXPECT_TRUE (open.panel().getKeyboardPanel().isVisible());
        EXPECT_EQ (button.getCaption(), "HIDE KEYB");
        EXPECT_TRUE (core.settings.getFile().getBoolValue (ParamIds::keyboardVisible));
    }
    // A new editor on the same core reads the remembered keyboard setting.
    OpenEditor reopened (core);
    EXPECT_EQ (reopened.panel().getHeight(), 1004);
    EXPECT_EQ (reopened.editor->getWidth(), 1210);
}

TEST (Editor, ResizingStoresTheScale)
{
    orvtest::useFreshHome();
    OrvCore core;
    OpenEditor open (core);
    // 807 x 412 is scale 0.5, which is stored and applied as the panel transform.
    open.editor->setSize (807, 412);
    EXPECT_NEAR (core.settings.getFile().getDoubleValue (ParamIds::scale), 0.5, 1e-6);
    EXPECT_FLOAT_EQ (open.panel().getTransform().mat00, 0.5f);
}

// The keyboard button and resizing save to the settings file like the preset menu does: a save
// refused because the file cannot be read is told once per editor, with the file and the reason,
// however many saves follow, and the editor changes all the same. A readable file tells nothing.
TEST (Editor, RefusedSettingSavesAreToldOncePerEditor)
{
    // Settings file holding a scale; the unreadable case drops its last 20 characters so the XML
    // is cut short.
    const juce::String document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                  "  <VALUE name=\"scale\" val=\"0.5\"/>\n</PROPERTIES>\n";
    for (const bool readable : { true, false })
    {
        SCOPED_TRACE (readable ? "readable settings file" : "settings file cut short");
        const auto file = orvtest::useFreshHome().getChildFile (".config/Brenwick/ORV-Q-7.xml");
        file.replaceWithText (readable ? document : document.dropLastCharacters (20));
        OrvCore core;

        // each editor gets stand-in dialogs of its own; a resize is a drag of several steps
        const auto useStandIns = [] (OpenEditor& open)
        {
            // Ownership passes to the chooser; the test keeps a raw pointer to read the recorded
            // errors.
            auto standIn = std::make_unique<orvtest::StandInDialogs>();
            auto* dialogs = standIn.get();
            open.panel().getPresetBox().getChooser()->setDialogs (std::move (standIn));
            return dialogs;
        };
        const auto drag = [] (OrvComponent& editor, std::initializer_list<int> widths)
        {
            for (const int width : widths)
                editor.setSize (width, width * OrvComponent::heightWithKeyboard / OrvComponent::designWidth);
        };
        const auto expectTold = [&] (const orvtest::StandInDialogs& dialogs)
        {
            // Exactly one error for an unreadable file, none for a readable one.
            ASSERT_EQ (dialogs.errors.size(), readable ? 0u : 1u);
            if (readable)
                return;
            EXPECT_EQ (dialogs.errors.front().title, "Setting not saved");
            EXPECT_TRUE (dialogs.errors.front().message.startsWith (file.getFullPathName()
                                                                    + ": the settings file cannot be read"))
                << dialogs.errors.front().message;
        };

        OpenEditor open (core);
        auto* dialogs = useStandIns (open);
        // The keyboard still appears although its save was refused.
        open.editor->getKeyboardButton().setToggleState (false, juce::sendNotificationSync);
        EXPECT_TRUE (open.panel().getKeyboardPanel().isVisible());
        expectTold (*dialogs);
        drag (*open.editor, { 900, 1000, 1100, 1210 });
        EXPECT_EQ (open.editor->getWidth(), 1210);
        open.editor->getKeyboardButton().setToggleState (true, juce::sendNotificationSync);
        EXPECT_FALSE (open.panel().getKeyboardPanel().isVisible());
        // Still one error after the toggle, four resize steps and a second toggle.
        expectTold (*dialogs);

        // another editor tells again, once
        OpenEditor second (core);
        // The second editor gets its own recorder, so its report is counted apart from the
        // first's.
        auto* secondDialogs = useStandIns (second);
        drag (*second.editor, { 1000, 900 });
        expectTold (*secondDialogs);
        // The first editor's count stays at one after the second editor reports.
        expectTold (*dialogs);
    }
}

TEST (Editor, PanelSwitchShowsOneLayerPanel)
{
    OrvCore core;
    auto* panelMode = core.params->getParameter ("panelmodelowhigh");
    for (float value : { 1.0f, 0.5f, 0.0f })
    {
        // Values above 0.5 show layer 2, others layer 1, so 0.5 itself shows layer 1; the hidden
        // layer panel has no parent.
        panelMode->setValueNotifyingHost (value);
        OpenEditor open (core);
        auto* shown = open.panel().getShownLayerPanel();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown, open.panel().getLayerPanel (value > 0.5f ? 2 : 1)) << value;
        EXPECT_EQ (open.panel().getLayerPanel (value > 0.5f ? 1 : 2)->getParentComponent(), nullptr);
    }
}

TEST (Editor, ManyEditorsKeepTheSharedLookAndFeel)
{
    OrvCore first, second;
    // a outlives b, so the look and feel survives b's deletion and stops being the default only
    // when a goes too.
    auto a = std::make_unique<OpenEditor> (first);
    {
        OpenEditor b (second);
        EXPECT_NE (dynamic_cast<OrvLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
    EXPECT_NE (dynamic_cast<OrvLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    a.reset();
    EXPECT_EQ (dynamic_cast<OrvLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (Editor, LogoStaysLeftOfTheRule)
{
    // Look and feel in place while the logo font is measured.
    OrvSharedLookAndFeel lookAndFeel;
    const auto font = OrvScalableComponent::logoFont();
    // The logo fits its width limit with half a pixel of slack, is stretched at most 1.8 times,
    // and is wider than 200.
    EXPECT_LE (font.getStringWidthFloat (OrvScalableComponent::logoText), OrvScalableComponent::logoMaxWidth + 0.5f);
    EXPECT_LE (font.getHorizontalScale(), 1.8f);
    EXPECT_GT (font.getStringWidthFloat (OrvScalableComponent::logoText), 200.0f);
}

TEST (Editor, FrontPanelPictures)
{
    orvtest::useFreshHome();
    OrvCore core;
    auto* panelMode = core.params->getParameter ("panelmodelowhigh");
    for (int layer : { 1, 2 })
    {
        panelMode->setValueNotifyingHost (layer == 2 ? 1.0f : 0.0f);
        for (bool keyboard : { false, true })
        {
            // Set before opening, since the editor reads it as it is built.
            core.settings.getFile().setValue (ParamIds::keyboardVisible, keyboard);
            OpenEditor open (core);
            auto& panel = open.panel();
            // Calls the display's timer callback once before the snapshot.
            panel.getDisplay().timerCallback();
            const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (image.getHeight(), keyboard ? 1004 : 824);
            // The pixel at (3, 300) must be the palette's c0 colour.
            EXPECT_EQ (image.getPixelAt (3, 300), PanelPalette().c0);
            EXPECT_TRUE (orvtest::writeGalleryImage (image, "front-panel-layer" + juce::String (layer)
                                                                + (keyboard ? "-keyboard" : "") + ".png"));
        }
    }
}
} // namespace
