/*
 * Checks the preset name bar: a PresetComponent on a panel of the design width, its chooser box
 * showing the program name, and two arrow buttons that step through the preset files. BarFixture
 * writes the requested presets with rising master volumes before the processor starts, then sets
 * up the bar; press, release and click drive the arrows through their mouse handlers. Tests read
 * back bounds, the name shown, the arrow parameters and which program was loaded.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "GalleryOutput.h"
#include "PresetMenuTestSupport.h"
#include "params/ParamIds.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/presets/PresetBoxLayout.h"
#include "ui/presets/PresetComponent.h"

using namespace orvtest;

namespace
{
const PanelPalette palette;

// A processor in a fresh home and the name bar set up on a front panel of the design width.
struct BarFixture
{
    juce::File home;
    std::unique_ptr<OrvCore> core;
    juce::Component panel;
    PresetComponent bar;

    // `presets`: files to put in the preset folder before the processor starts.
    explicit BarFixture (const juce::StringArray& presets = {})
    {
        home = useFreshHome();
        // Volumes rise by 0.125 in list order, so the loaded volume tells which file is current:
        // in the stepping test "Bass/b.pq7k", third, carries 0.375.
        float volume = 0.0f;
        for (const auto& path : presets)
            writePreset (presetFolder(), path, volume += 0.125f);
        core = std::make_unique<OrvCore>();
        panel.setSize (1614, 824);
        // The bar is centred on the 1614-wide panel: (1614 − 400) / 2 = 607, as the layout test
        // checks.
        bar.setup (*core, panel, {});
    }

    juce::String currentName() const { return core->params->programName.get(); }

    void press (OrvArrowButton& arrow)
    {
        // (10, 10) lies inside the 30×30 arrow, so the press counts as on the button.
        const juce::Point<float> inside { 10.0f, 10.0f };
        arrow.mouseDown (mouseAt (arrow, inside, {}, inside));
    }
    void release (OrvArrowButton& arrow)
    {
        const juce::Point<float> inside { 10.0f, 10.0f };
        arrow.mouseUp (mouseAt (arrow, inside, {}, inside));
    }
    void click (OrvArrowButton& arrow)
    {
        press (arrow);
        release (arrow);
    }
};
} // namespace

TEST (PresetNameBox, BarIsLaidOutAtTheTopCentreWithTheNameBoxOnTop)
{
    BarFixture f;
    auto* chooser = f.bar.getChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (f.bar.getParentComponent(), &f.panel);
    EXPECT_TRUE (f.bar.isVisible());
    EXPECT_EQ (f.bar.getBounds(), juce::Rectangle<int> (607, 10, 400, 30));
    EXPECT_EQ (f.bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    EXPECT_EQ (f.bar.getNextButton().getBounds(), juce::Rectangle<int> (370, 0, 30, 30));
    // The chooser overlaps each arrow by one pixel and is the last child, so it is drawn on top of
    // both.
    EXPECT_EQ (chooser->getBounds(), juce::Rectangle<int> (29, 0, 342, 30));
    EXPECT_EQ (f.bar.getIndexOfChildComponent (chooser), f.bar.getNumChildComponents() - 1);
    EXPECT_TRUE (f.bar.getPreviousButton().pointsLeft());
    EXPECT_FALSE (f.bar.getNextButton().pointsLeft());
    EXPECT_EQ (f.bar.getNextButton().getLightColour(), palette.c4);
    EXPECT_EQ (PresetBoxLayout::barBounds (1000).getX(), 300);
}

TEST (PresetNameBox, FollowsTheProgramNameWhenAsked)
{
    BarFixture f;
    auto& chooser = *f.bar.getChooser();
    EXPECT_EQ (chooser.getProgramName(), "Startup") << "shown from the start";
    // updateProgramName reports whether the shown name changed; with nothing new it returns false.
    EXPECT_FALSE (chooser.updateProgramName());

    f.core->params->programName.set ("Brass");
    EXPECT_EQ (chooser.getProgramName(), "Startup") << "only an update takes the name over";
    EXPECT_TRUE (chooser.updateProgramName());
    EXPECT_EQ (chooser.getProgramName(), "Brass");
    EXPECT_FALSE (chooser.updateProgramName());

    // A change of letter case alone still counts as a change.
    f.core->params->programName.set ("BRASS");
    EXPECT_TRUE (chooser.updateProgramName());
    EXPECT_EQ (chooser.getProgramName(), "BRASS");
}

TEST (PresetNameBox, PaintsTheBlendedFillBehindTheName)
{
    OrvSharedLookAndFeel lookAndFeel;
    BarFixture f;
    auto& chooser = *f.bar.getChooser();
    f.core->params->programName.set ("A name far too long to fit into the preset name box");
    chooser.updateProgramName();

    const auto fill = PresetBoxLayout::nameBoxFill (palette.c4, palette.c0);
    EXPECT_EQ (fill, palette.c4.interpolatedWith (palette.c0, 0.8f));
    const auto image = chooser.createComponentSnapshot (chooser.getLocalBounds());
    // All four corners show the fill, so even a name too long for the box does not cover them.
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 341, 0 }, std::pair { 0, 29 }, std::pair { 341, 29 } })
        EXPECT_EQ (image.getPixelAt (x, y), fill) << x << ", " << y;

    // Drawn at twice the scale with a 10-pixel margin and written to the gallery; the check is
    // only that writing worked.
    const auto bar = f.panel.createComponentSnapshot (f.bar.getBounds().expanded (10), true, 2.0f);
    EXPECT_TRUE (writeGalleryImage (bar, "preset-name-bar.png"));
}

TEST (PresetNameBox, ArrowsStepThroughThePresetFilesInNaturalOrderWithoutWrapping)
{
    BarFixture f ({ "p 10.pq7k", "P 2.pq7k", "Bass/b.pq7k", "p 1.pq7k" });
    auto& previous = f.bar.getPreviousButton();
    auto& next = f.bar.getNextButton();
    auto& chooser = *f.bar.getChooser();
    auto* up = f.core->params->getParameter (ParamIds::presetUp);
    auto* down = f.core->params->getParameter (ParamIds::presetDown);

    // no current preset: back does nothing, forward loads the first file
    f.click (previous);
    EXPECT_EQ (f.currentName(), "Startup");
    EXPECT_EQ (f.core->getCurrentPresetPath(), "");

    // holding an arrow steps once; its parameter is 1 while held and 0 after
    f.press (next);
    EXPECT_EQ (up->getValue(), 1.0f);
    EXPECT_EQ (f.currentName(), "b");
    f.release (next);
    EXPECT_EQ (up->getValue(), 0.0f);
    EXPECT_EQ (f.currentName(), "b");
    // The parameters already hold "b"; the box shows it only after updateProgramName.
    EXPECT_TRUE (chooser.updateProgramName());
    EXPECT_EQ (chooser.getProgramName(), "b");

    // At the last file a further step forward stays on "p 10" rather than wrapping to the first.
    for (const char* expected : { "p 1", "P 2", "p 10", "p 10" })
    {
        f.click (next);
        EXPECT_EQ (f.currentName(), expected);
    }
    EXPECT_EQ (f.core->getCurrentPresetPath(), presetFolder().getChildFile ("p 10.pq7k").getFullPathName());

    f.press (previous);
    EXPECT_EQ (down->getValue(), 1.0f);
    f.release (previous);
    EXPECT_EQ (down->getValue(), 0.0f);
    EXPECT_EQ (f.currentName(), "P 2");
    // At the first file, "b", a further step back stays there.
    for (const char* expected : { "p 1", "b", "b" })
    {
        f.click (previous);
        EXPECT_EQ (f.currentName(), expected);
    }
    EXPECT_FLOAT_EQ (valueOf (*f.core, ParamIds::masterVolume), 0.375f) << "the file's program is loaded";
}

TEST (PresetNameBox, ClosingTheBarReleasesTheArrowsFirst)
{
    BarFixture f;
    // A second bar on the same panel, so it can be destroyed while the fixture and its processor
    // live on.
    auto bar = std::make_unique<PresetComponent>();
    bar->setup (*f.core, f.panel, {});
    f.click (bar->getNextButton());
    bar.reset();
    // the parameters are no longer bound: setting them touches no deleted button
    f.core->params->getParameter (ParamIds::presetUp)->setValueNotifyingHost (1.0f);
    f.core->params->getParameter (ParamIds::presetUp)->setValueNotifyingHost (0.0f);
    // Delivers any queued asynchronous messages, so a listener still registered on a deleted
    // button would run here.
    pumpMessages();
    SUCCEED();
}
