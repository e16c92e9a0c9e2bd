/*
 * Tests the preset browser at two levels: the pure layout functions of PresetBrowserLayout,
 * checked against exact pixel values, and a live browser driven like a user would drive it.
 * BrowserFixture writes a preset tree into a fresh home, builds the browser over a plain parent
 * component, and rescans, so its helpers read scanned rows and chips. The helpers click chips,
 * type into the search field and pump messages. Later tests open a full editor on an OrvCore to
 * check that loading writes the whole program or a single layer into the core. Others scan folders
 * holding a symbolic link loop, a pipe and a raw-byte file name.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ControlTestSupport.h"
#include "GalleryOutput.h"
#include "ProgramFixtures.h"
#include "TestHome.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvScalableComponent.h"
#include "ui/presets/OrvPresetBrowserComponent.h"
#include "ui/presets/PresetBrowserLayout.h"

namespace
{
// A loader that records the paths it is asked to load.
struct RecordingLoader : IOrvLoadPresetLoader
{
    // Paths are kept in call order, so tests can check both how many loads a sequence of
    // selections caused and which row each load came from.
    juce::StringArray paths;
    void loadPreset (const juce::String& path) override { paths.add (path); }
};

// A preset folder in a fresh home holding a program file at each relative path.
juce::File makePresetFolder (const juce::StringArray& relativePaths)
{
    // Each call starts from a fresh home, so files written by an earlier test never appear in this
    // scan.
    auto folder = orvtest::useFreshHome().getChildFile (".config/Brenwick/ORV-Q-7/presets");
    for (auto& path : relativePaths)
    {
        // The parent directory is created first because a file in a new subfolder cannot be
        // written otherwise; every file gets the same minimal version 5 program, since listing
        // tests only look at paths.
        auto file = folder.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (orvtest::programDocument ({ { "version", "5" } }));
    }
    return folder;
}

// The paths cover the sorting and naming cases: a root file with no pack, "Sub 2" against "Sub 10"
// for natural order, and Bass and BASS as two spellings of one category. They also cover the
// one-letter folders X and K, which give no chip, and "Mono/Poly Lead", a pack with no category
// folder.
const juce::StringArray sampleTree { "Default.pq7k",         "Factory/Bass/Sub 10.pq7k",
                                     "Factory/Bass/Sub 2.pq7k", "Factory/Pads/Glass.pq7k",
                                     "Extra/BASS/Deep.pq7k",   "Extra/Lead/Saw.pq7k",
                                     "Extra/K/Odd.pq7k",       "X/Solo.pq7k",
                                     "Mono/Poly Lead.pq7k" };

// The browser standing alone over a front panel stand-in of the design size.
struct BrowserFixture
{
    // Members are built in declaration order, so the folder exists before the browser scans it.
    // The browser, declared last, is destroyed first, while the loader and front it was given
    // still exist.
    juce::File folder;
    juce::Component front;
    RecordingLoader loader;
    std::unique_ptr<OrvPresetBrowserComponent> browser;

    explicit BrowserFixture (const juce::StringArray& tree = sampleTree, int height = 1004)
        : folder (makePresetFolder (tree))
    {
        // The width matches the one passed to geometryFor in the layout tests, so fixture chip
        // positions can be compared with those expected values.
        front.setSize (1614, height);
        browser = std::make_unique<OrvPresetBrowserComponent> (loader, &front, folder.getFullPathName(),
                                                               ParamIds::presetExtension);
        front.addAndMakeVisible (*browser);
        // The browser holds no rows or chips until this scan runs.
        browser->rescanPresets();
    }

    // Bank chips are searched before category chips, so if a pack and a category share a name the
    // pack chip is returned; the result is null when no chip carries the text.
    FilterComponent* chip (const juce::String& text)
    {
        for (auto* list : { &browser->getBankChips(), &browser->getCategoryChips() })
            for (auto* c : *list)
                if (c->text == text)
                    return c;
        return nullptr;
    }

    void click (const juce::String& text)
    {
        auto* c = chip (text);
        ASSERT_NE (c, nullptr) << text;
        // A click is simulated as a mouse-up at a point inside the chip. Pending messages on the
        // chip are then dispatched, so the filter update runs before the caller asserts. A failed
        // ASSERT here returns only from click, not from the test.
        c->mouseUp (orvtest::mouseAt (*c, { 5.0f, 5.0f }));
        c->dispatchPendingMessages();
    }

    void type (const juce::String& text)
    {
        browser->getSearchField().setText (text, true);
        orvtest::pumpMessages (20); // the field reports text changes asynchronously
    }

    // The chips of one kind that are shown, as "Text" or "[Text]" when on.
    juce::String shownChips (const juce::OwnedArray<FilterComponent>& chips) const
    {
        // Only chips still parented to the browser and visible are listed, so chips hidden by a
        // pack filter or dropped for lack of room are left out.
        juce::StringArray result;
        for (auto* c : chips)
            if (c->getParentComponent() == browser.get() && c->isVisible())
                result.add (c->selected ? "[" + c->text + "]" : c->text);
        return result.joinIntoString (",");
    }
    juce::String packs() const { return shownChips (browser->getBankChips()); }
    juce::String categories() const { return shownChips (browser->getCategoryChips()); }

    juce::String shownNames() const
    {
        juce::StringArray names;
        for (auto& row : browser->getList().shownRows)
            names.add (row.name);
        return names.joinIntoString (",");
    }
};

std::vector<PresetBrowserLayout::ChipSlot> slots (std::initializer_list<int> widths)
{
    std::vector<PresetBrowserLayout::ChipSlot> result;
    for (int w : widths)
        result.push_back ({ std::abs (w), 32, w > 0 }); // a negative width marks an unavailable chip
    return result;
}

juce::String places (const std::vector<std::optional<juce::Point<int>>>& placed)
{
    juce::StringArray result;
    for (auto& p : placed)
        result.add (p ? juce::String (p->x) + ":" + juce::String (p->y) : "-");
    return result.joinIntoString (" ");
}

void press (juce::Button& button)
{
    // Switching the toggle on and then off with synchronous notification fires the button's
    // listeners immediately, without pumping messages.
    button.setToggleState (true, juce::sendNotificationSync);
    button.setToggleState (false, juce::sendNotificationSync);
}

using orvtest::OpenEditor;
} // namespace

TEST (PresetBrowser, GeometryFollowsThePanelHeight)
{
    struct Case
    {
        int height;
        int banksTop, categoriesTop, listHeight, buttonsY;
        int packsHeadingY, categoriesHeadingY, packLimit, categoryLimit;
    };
    // Horizontal positions are the same at both heights; only the vertical values and the chip
    // limits change with the panel height.
    const Case cases[] = {
        { 1004, 182, 557, 966, 944, 142, 517, 375, 387 },
        { 824, 149, 457, 786, 764, 109, 417, 308, 307 },
    };
    for (const auto& c : cases)
    {
        const auto g = PresetBrowserLayout::geometryFor (1614, c.height, 1.0f);
        EXPECT_EQ (g.banksTop, c.banksTop);
        EXPECT_EQ (g.categoriesTop, c.categoriesTop);
        EXPECT_EQ (g.list, juce::Rectangle<int> (520, 19, 1074, c.listHeight));
        EXPECT_EQ (g.closeButton, juce::Rectangle<int> (20, c.buttonsY, 120, 40));
        EXPECT_EQ (g.openFolderButton, juce::Rectangle<int> (160, c.buttonsY, 200, 40));
        EXPECT_EQ (g.reloadButton, juce::Rectangle<int> (380, c.buttonsY, 120, 40));
        EXPECT_EQ (g.searchField, juce::Rectangle<int> (65, 20, 425, 30));
        EXPECT_EQ (g.packsHeading.getY(), c.packsHeadingY);
        EXPECT_EQ (g.categoriesHeading.getY(), c.categoriesHeadingY);
        EXPECT_EQ (g.packChipLimit, c.packLimit);
        EXPECT_EQ (g.categoryChipLimit, c.categoryLimit);

        // the panel lays itself out over its front panel, whatever size it was given
        BrowserFixture f ({ "A/Bass/One.pq7k" }, c.height);
        // The requested 10 by 10 bounds are overridden: the browser lays itself out to cover its
        // parent at the parent's full size.
        f.browser->setBounds (0, 0, 10, 10);
        EXPECT_EQ (f.browser->getBounds(), juce::Rectangle<int> (0, 0, 1614, c.height));
        EXPECT_EQ (f.browser->getList().getBounds(), g.list);
        EXPECT_EQ (f.browser->getCloseButton().getBounds(), g.closeButton);
        EXPECT_EQ (f.browser->getSearchField().getBounds(), g.searchField);
        // "Bass" is the only category in this tree, so it is the first chip and sits at the left
        // edge on the categories row.
        EXPECT_EQ (f.chip ("Bass")->getPosition(), juce::Point<int> (20, c.categoriesTop));
    }
    EXPECT_EQ (PresetBrowserLayout::geometryFor (0, 0, 1.0f).banksTop, 18); // a panel without height counts as 100
}

TEST (PresetBrowser, ChipsFlowInRowsWithinTheirArea)
{
    struct Case
    {
        std::initializer_list<int> widths;
        int maxHeight;
        const char* expected;
    };
    // Worked example: chips start at x 20 with 2 pixels between them, so 20+100+2 gives 122 and
    // 122+200+2 gives 324. The third chip then ends at 324+196=520, the right edge of a 500-wide
    // area. At 197 it would end at 521, so it wraps to y 86, one 32-high row plus a 4-pixel gap
    // below 50. The cases show that a maxHeight of 72 holds two rows and 71 holds only one.
    const Case cases[] = {
        { { 100, 200, 196 }, 400, "20:50 122:50 324:50" },            // ends exactly at 520
        { { 100, 200, 197 }, 400, "20:50 122:50 20:86" },             // one more pixel wraps
        { { 100, -200, 300 }, 400, "20:50 - 122:50" },                // unavailable chips close up
        { { 300, 300, 300, 300 }, 72, "20:50 20:86 - -" },            // two rows fit, the rest not
        { { 300, 300, 300 }, 71, "20:50 - -" },
        { { 40, 600, 40 }, 400, "20:50 20:86 20:122" },               // wider than the area: a row of its own
        { {}, 400, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (places (PresetBrowserLayout::flowChips (slots (c.widths), 50, 500, c.maxHeight, 1.0f)), c.expected)
            << c.expected;

    // The text width 50.2 gives a chip 91 wide; at scale 2 a 50-wide text gives 130 by 64, so the
    // height doubles with the scale.
    EXPECT_EQ (PresetBrowserLayout::chipSize (50.2f, 1.0f), juce::Point<int> (91, 32));
    EXPECT_EQ (PresetBrowserLayout::chipSize (900.0f, 1.0f).x, 500); // never wider than the area
    EXPECT_EQ (PresetBrowserLayout::chipSize (50.0f, 2.0f), juce::Point<int> (130, 64));
}

TEST (PresetBrowser, ScanMakesOneChipPerPackAndCategory)
{
    OrvSharedLookAndFeel lookAndFeel;
    BrowserFixture f ({ "Default.pq7k", "Factory/Bass/Sub 10.pq7k", "Factory/Bass/Sub 2.pq7k",
                        "Factory/Pads/Glass.pq7k", "extra/BASS/Deep.pq7k", "Extra/Lead/Saw.pq7k",
                        "Extra/K/Odd.pq7k", "X/Solo.pq7k", "Mono/Poly Lead.pq7k", "Mono/notes.txt" });
    // natural path order, ignoring case; one-letter folders and "." give no chip; the first
    // spelling met names a chip
    EXPECT_EQ (f.shownNames(), "Default,Deep,Odd,Saw,Sub 2,Sub 10,Glass,Poly Lead,Solo");
    EXPECT_EQ (f.packs(), "extra,Factory,Mono");
    EXPECT_EQ (f.categories(), "BASS,Lead,Pads");
    EXPECT_EQ (f.browser->getList().banks.joinIntoString (","), "extra,Factory,Mono");

    // chips stand in one row under each heading
    EXPECT_EQ (f.chip ("extra")->getPosition(), juce::Point<int> (20, 182));
    EXPECT_EQ (f.chip ("Factory")->getX(), f.chip ("extra")->getRight() + 2);
    EXPECT_EQ (f.chip ("BASS")->getPosition(), juce::Point<int> (20, 557));
    EXPECT_EQ (f.chip ("BASS")->getHeight(), 32);

    // RELOAD after changes on disk: new rows, new chips, all off, every row shown
    f.click ("Factory");
    f.type ("sub");
    EXPECT_EQ (f.shownNames(), "Sub 2,Sub 10");
    f.folder.getChildFile ("Mono").deleteRecursively();
    f.folder.getChildFile ("Keys/Organ").createDirectory();
    // Drawbar holds plain text rather than a program, yet it still shows up as a row, so the scan
    // lists files without reading their contents.
    f.folder.getChildFile ("Keys/Organ/Drawbar.pq7k").replaceWithText ("x");
    f.browser->getReloadButton().triggerClick();
    orvtest::pumpMessages (20);
    EXPECT_EQ (f.packs(), "extra,Factory,Keys");
    // Organ comes after Pads because chips follow the order in which categories are first met
    // along the sorted paths, not alphabetical order.
    EXPECT_EQ (f.categories(), "BASS,Lead,Pads,Organ");
    EXPECT_EQ (f.shownNames(), "Default,Deep,Odd,Saw,Sub 2,Sub 10,Glass,Drawbar,Solo");
    EXPECT_TRUE (f.browser->getList().selectedBanks.isEmpty());
}

TEST (PresetBrowser, PackChipsLeaveOnlyTheirCategoriesAndFilterWithTheSearch)
{
    OrvSharedLookAndFeel lookAndFeel;
    BrowserFixture f;
    EXPECT_EQ (f.categories(), "BASS,Lead,Pads");

    struct Step
    {
        const char* action; // "chip:<text>" or "type:<text>"
        const char* packs;
        const char* categories;
        const char* rows;
    };
    // The steps build on each other: each one holds the chips and rows after its action is applied
    // to the previous state. Factory holds only Bass and Pads, so Lead is hidden and its selection
    // is dropped. In the last step, "LEAD" matches Poly Lead by its name; Saw is not matched even
    // though it is filed under Lead.
    const Step steps[] = {
        { "chip:Lead", "Extra,Factory,Mono", "BASS,[Lead],Pads", "Saw" },
        // a pack without "Lead" hides the chip and switches it off; the same category spelled
        // in two cases is one chip
        { "chip:Factory", "Extra,[Factory],Mono", "BASS,Pads", "Sub 2,Sub 10,Glass" },
        { "chip:Extra", "[Extra],[Factory],Mono", "BASS,Lead,Pads", "Deep,Odd,Saw,Sub 2,Sub 10,Glass" },
        { "chip:BASS", "[Extra],[Factory],Mono", "[BASS],Lead,Pads", "Deep,Sub 2,Sub 10" },
        { "type:2", "[Extra],[Factory],Mono", "[BASS],Lead,Pads", "Sub 2" },
        { "type:", "[Extra],[Factory],Mono", "[BASS],Lead,Pads", "Deep,Sub 2,Sub 10" },
        { "chip:Extra", "Extra,[Factory],Mono", "[BASS],Pads", "Sub 2,Sub 10" },
        { "chip:Factory", "Extra,Factory,Mono", "[BASS],Lead,Pads", "Deep,Sub 2,Sub 10" },
        { "type:LEAD", "Extra,Factory,Mono", "[BASS],Lead,Pads", "" },
        { "chip:BASS", "Extra,Factory,Mono", "BASS,Lead,Pads", "Poly Lead" }, // the name only
    };
    for (const auto& step : steps)
    {
        const juce::String action (step.action);
        // The text after the first colon is the chip name or the search text; "type:" with nothing
        // after it clears the search.
        if (action.startsWith ("chip:"))
            f.click (action.fromFirstOccurrenceOf (":", false, false));
        else
            f.type (action.fromFirstOccurrenceOf (":", false, false));
        EXPECT_EQ (f.packs(), step.packs) << step.action;
        EXPECT_EQ (f.categories(), step.categories) << step.action;
        EXPECT_EQ (f.shownNames(), step.rows) << step.action;
    }

    // the category chips close up after a pack hides one
    f.type ("");
    f.click ("Factory");
    // With only Factory selected, Lead is hidden and Pads moves up to sit 2 pixels after BASS.
    EXPECT_EQ (f.chip ("Pads")->getX(), f.chip ("BASS")->getRight() + 2);
}

TEST (PresetBrowser, SelectionLoadsAndDoubleClickOrCloseLeaves)
{
    OrvSharedLookAndFeel lookAndFeel;
    BrowserFixture f;
    auto& list = f.browser->getList();
    const auto& rows = list.shownRows;

    // Selecting a row loads that preset at once through the loader, and the browser stays open.
    list.table.selectRow (1);
    list.dispatchPendingMessages();
    EXPECT_EQ (f.loader.paths.joinIntoString ("|"), rows[1].fullPath);
    EXPECT_EQ (f.browser->getParentComponent(), &f.front);

    // a double-click loads, clears the selection and closes; the deselection loads nothing
    list.table.selectRow (2);
    // Afterwards there are two loads in total, the first selection and row 2. So selecting row 2
    // and then double-clicking it loads that preset only once, and the deselection that follows
    // loads nothing.
    list.cellDoubleClicked (2, presetNameColumn, orvtest::mouseAt (list, {}));
    list.dispatchPendingMessages();
    list.dispatchPendingMessages();
    EXPECT_EQ (f.loader.paths.size(), 2);
    EXPECT_EQ (f.loader.paths[1], rows[2].fullPath);
    EXPECT_EQ (f.browser->getParentComponent(), nullptr);
    EXPECT_EQ (list.table.getNumSelectedRows(), 0);
    EXPECT_FALSE (list.doubleClicked);

    // CLOSE with a row selected: the selection goes, nothing more is loaded
    f.front.addAndMakeVisible (*f.browser);
    list.table.selectRow (0);
    list.dispatchPendingMessages();
    f.browser->getCloseButton().triggerClick();
    orvtest::pumpMessages (20);
    EXPECT_EQ (f.loader.paths.size(), 3);
    EXPECT_EQ (f.browser->getParentComponent(), nullptr);
    EXPECT_EQ (list.table.getNumSelectedRows(), 0);

    // OPEN FOLDER... hands the scanned folder to the opener
    juce::Array<juce::File> opened;
    // Replacing openFolder with this lambda records the folder the button passes, instead of
    // performing the default action.
    f.browser->openFolder = [&opened] (const juce::File& folder) { opened.add (folder); };
    f.browser->getOpenFolderButton().triggerClick();
    orvtest::pumpMessages (20);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], f.folder);
}

TEST (PresetBrowser, LoadsThroughTheFrontPanelWholeOrIntoTheShownLayer)
{
    OrvSharedLookAndFeel lookAndFeel;
    const auto folder = makePresetFolder ({});
    // The two filter cutoffs and the master volume each get a distinct value, so the test can tell
    // whether a whole program or a single layer was loaded.
    const auto layered = orvtest::programDocument ({ { "version", "5" },
                                                     { "panelmodelowhigh", "1" },
                                                     { "paramfiltercutoff1", "0.125" },
                                                     { "paramfiltercutoff2", "0.875" },
                                                     { "mastervolume", "0.25" } });
    for (auto path : { "Pack/Bass/Alpha.pq7k", "Pack/Pads/Beta.pq7k" })
    {
        folder.getChildFile (path).getParentDirectory().createDirectory();
        folder.getChildFile (path).replaceWithText (layered);
    }
    // Gone is written as a normal file so the scan lists it; it is turned into a pipe only after
    // the scan.
    folder.getChildFile ("Pack/Pads/Gone.pq7k").replaceWithText (layered);

    OrvCore core;
    OpenEditor open (core);
    auto& panel = open.panel();
    auto* browser = panel.getPresetBrowser();
    auto& list = browser->getList();
    auto select = [&] (const juce::String& name) {
        for (int i = 0; i < list.shownRows.size(); ++i)
            if (list.shownRows[i].name == name)
                list.table.selectRow (i);
        list.dispatchPendingMessages();
    };

    // the file icon opens the browser over everything, scanned once
    press (panel.getActionButton (OrvScalableComponent::Action::file));
    EXPECT_EQ (browser->getParentComponent(), &panel);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_FALSE (browser->needsRescan);
    EXPECT_EQ (list.shownRows.size(), 3);

    select ("Alpha");
    EXPECT_EQ (core.params->programName.get(), "Alpha");
    EXPECT_EQ (core.getCurrentPresetPath(), folder.getChildFile ("Pack/Bass/Alpha.pq7k").getFullPathName());
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "paramfiltercutoff1"), 0.125f);
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, ParamIds::masterVolume), 0.25f);

    // a file replaced by a pipe since the scan is not opened (reading it would wait for ever)
    const auto gone = folder.getChildFile ("Pack/Pads/Gone.pq7k");
    gone.deleteFile();
    // mkfifo returns 0 on success. The snapshot taken next lets the test prove that selecting the
    // pipe changes no parameter and keeps Alpha as the current path.
    ASSERT_EQ (::mkfifo (gone.getFullPathName().toRawUTF8(), 0644), 0);
    const auto before = orvtest::snapshot (core);
    select ("Gone");
    EXPECT_EQ (orvtest::snapshot (core), before);
    EXPECT_EQ (core.getCurrentPresetPath(), folder.getChildFile ("Pack/Bass/Alpha.pq7k").getFullPathName());
    press (browser->getCloseButton());
    EXPECT_EQ (browser->getParentComponent(), nullptr);

    // the LOAD icon loads one layer of the preset into the layer shown, lower here
    orvtest::setParam (core, "panelmodelowhigh", 0.0f);
    orvtest::setParam (core, "paramfiltercutoff1", 0.5f);
    orvtest::setParam (core, "paramfiltercutoff2", 0.5f);
    orvtest::setParam (core, ParamIds::masterVolume, 0.75f);
    press (panel.getActionButton (OrvScalableComponent::Action::load));
    EXPECT_EQ (browser->getParentComponent(), &panel);
    EXPECT_EQ (list.table.getNumSelectedRows(), 0);
    select ("Beta");
    // The preset's upper cutoff, 0.875, lands in the shown lower layer. The check shows the upper
    // layer, master volume, program name and current path are left untouched.
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "paramfiltercutoff1"), 0.875f); // the preset's upper layer
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "paramfiltercutoff2"), 0.5f);
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, ParamIds::masterVolume), 0.75f);
    EXPECT_EQ (core.params->programName.get(), "Alpha");
    EXPECT_EQ (core.getCurrentPresetPath(), folder.getChildFile ("Pack/Bass/Alpha.pq7k").getFullPathName());

    // showing the keyboard lays the open browser out for the taller panel
    open.editor->getKeyboardButton().setToggleState (false, juce::sendNotificationSync);
    // 1004 and 944 are the panel height and button row of the first geometry case, so the open
    // browser is laid out again when the panel grows.
    EXPECT_EQ (panel.getHeight(), 1004);
    EXPECT_EQ (browser->getHeight(), 1004);
    EXPECT_EQ (browser->getCloseButton().getY(), 944);
}

TEST (PresetBrowser, HostileFolderNeitherHangsNorCrashes)
{
    OrvSharedLookAndFeel lookAndFeel;
    juce::StringArray tree;
    // Because 30 divides 300, category i%300 fixes pack i%30. Each category therefore lies in
    // exactly one pack, and each pack holds 10 categories and 100 presets. For example, Pack 7
    // holds Cat 7, 37, and so on up to 277.
    for (int i = 0; i < 3000; ++i)
        tree.add ("Pack " + juce::String (i % 30) + "/Cat " + juce::String (i % 300) + "/P" + juce::String (i)
                  + ".pq7k");
    BrowserFixture f (tree);
    const auto raw = f.folder.getFullPathName().toStdString();
    // The link points back at the preset folder itself, forming a loop; the row count staying at
    // 3000 shows the scan does not walk through it again.
    ASSERT_TRUE (f.folder.createSymbolicLink (f.folder.getChildFile ("Pack 1/Cat 1/up"), true));
    ASSERT_EQ (::mkfifo ((raw + "/Pack 2/pipe.pq7k").c_str(), 0644), 0);
    const int fd = ::open ((raw + "/Pack 3/\xff\xfe.pq7k").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE (fd, 0);
    ::close (fd);

    f.browser->getReloadButton().triggerClick();
    orvtest::pumpMessages (20);
    // The pipe and the raw-byte file both carry the preset extension, yet the count stays at 3000,
    // so the scan adds no row for either.
    EXPECT_EQ (f.browser->getList().allRows.size(), 3000);
    EXPECT_EQ (f.browser->getBankChips().size(), 30);
    EXPECT_EQ (f.browser->getCategoryChips().size(), 300);

    // chips past their area are not shown, and none reaches the buttons
    int shown = 0;
    // Chips that do not fit in their area have no parent, so counting parented chips counts
    // exactly the ones on screen.
    for (auto* chip : f.browser->getCategoryChips())
        if (chip->getParentComponent() != nullptr)
        {
            ++shown;
            EXPECT_LE (chip->getBottom(), f.browser->getCloseButton().getY());
        }
    EXPECT_GT (shown, 0);
    EXPECT_LT (shown, 300);

    f.click ("Pack 7");
    EXPECT_EQ (f.browser->getList().shownRows.size(), 100);
    EXPECT_EQ (f.categories(), "Cat 7,Cat 37,Cat 67,Cat 97,Cat 127,Cat 157,Cat 187,Cat 217,Cat 247,Cat 277");
}

TEST (PresetBrowser, Picture)
{
    OrvSharedLookAndFeel lookAndFeel;
    const auto folder = makePresetFolder ({});
    const char* packs[] = { "Factory", "Analog Classics", "Drones & Textures", "Keys and Organs" };
    const char* categories[] = { "Bass",    "Pads",      "Leads",   "Brass",
                                 "Strings", "Arpeggios", "Effects", "Sequences" };
    for (int i = 0; i < 64; ++i)
    {
        // Pack i%4 and category (i/2)%8 spread the 64 files so every pack has presets in several
        // categories.
        const juce::String category (categories[(i / 2) % 8]);
        auto file = folder.getChildFile (juce::String (packs[i % 4]) + "/" + category + "/" + category + " "
                                         + juce::String (i + 1) + ".pq7k");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (orvtest::programDocument ({ { "version", "5" } }));
    }

    OrvCore core;
    // Making the keyboard visible gives the editor the taller 1004-pixel panel that the image
    // height check expects.
    core.settings.getFile().setValue (ParamIds::keyboardVisible, true);
    OpenEditor open (core);
    auto& panel = open.panel();
    press (panel.getActionButton (OrvScalableComponent::Action::file));
    auto* browser = panel.getPresetBrowser();
    for (auto* chip : browser->getBankChips())
        if (chip->text == "Factory" || chip->text == "Keys and Organs")
        {
            chip->mouseUp (orvtest::mouseAt (*chip, {}));
            chip->dispatchPendingMessages();
        }
    browser->getSearchField().setText ("s", true);
    orvtest::pumpMessages (20);
    browser->getList().table.selectRow (2);
    browser->getList().dispatchPendingMessages();

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getHeight(), 1004);
    // The pixel sits in the gap between the chip area and the list, where only the browser
    // background should be painted.
    EXPECT_EQ (image.getPixelAt (510, 300), juce::Colour (PresetBrowserLayout::background)); // between chips and list
    // The snapshot is written to the gallery, and the write must succeed for the test to pass.
    EXPECT_TRUE (orvtest::writeGalleryImage (image, "preset-browser.png"));
}
