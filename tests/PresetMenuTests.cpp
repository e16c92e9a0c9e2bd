/*
 * Exercises the preset chooser's popup menu and the actions behind its items against real files in
 * a fresh home. describe() flattens a built menu into one text line per entry, so a whole menu
 * compares as a string array, and treeOf() drops the fixed items to leave only the folder tree.
 * Each test builds the menu through ChooserFixture, then feeds item ids to handleMenuResult or
 * presetMenuCallback and checks the processor, the stored settings and the files on disk. Dialog
 * answers come from f.dialogs, which also records every save, open and folder request.
 * FolderOpener tests put a script named xdg-open first on PATH and read back the arguments it was
 * given.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "PresetMenuTestSupport.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"
#include "ui/presets/FolderOpener.h"

#include <array>
#include <set>
#include <limits>

using namespace orvtest;

namespace
{
// One line per menu entry, submenu contents indented below their entry:
// "<id> <text>", then " [x]" when ticked and " (disabled)" when disabled; "---" for a separator;
// submenus as "> <text>".
void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator walks only this menu's own items; submenu contents come from the recursive call
    // below.
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.add (indent + "---");
            continue;
        }
        // A submenu heading shows no id, only "> " and its text; any other item shows its id and a
        // space, e.g. item 13 inside Microtuning becomes "  13 Load *.tun file...".
        auto line = indent + (item.subMenu != nullptr ? juce::String ("> ") : juce::String (item.itemID) + " ") + item.text;
        if (item.isTicked)
            line << " [x]";
        if (! item.isEnabled)
            line << " (disabled)";
        lines.add (line);
        // Recursing right after adding the heading keeps a submenu's items directly below it,
        // indented two more spaces per level.
        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, indent + "  ");
    }
}

juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    describe (menu, lines);
    return lines;
}

// Must equal the number of lines describe() gives for the fixed items, submenu items included, as
// the allOff list in the first test spells out; a change to the fixed menu needs a change here, or
// every tree comparison shifts.
constexpr int fixedLines = 15;  // the fixed part of the menu, separators included

// The tree part of the menu: every line after the fixed items.
juce::StringArray treeOf (const juce::PopupMenu& menu)
{
    auto lines = describe (menu);
    // Only the first fixedLines lines are dropped, so index 0 of the result is the first tree
    // entry.
    lines.removeRange (0, fixedLines);
    return lines;
}

// Every file below the home folder except the settings folder's own files.
juce::Array<juce::File> filesWritten (const juce::File& home)
{
    // A recursive search over the whole home, so a save that lands anywhere but the expected
    // folder still shows up in the count.
    juce::Array<juce::File> files;
    // Files under .config are the processor's own settings and are left out, except those inside
    // presetFolder(), which count wherever that folder lies.
    for (const auto& file : home.findChildFiles (juce::File::findFiles, true, "*"))
        if (! file.isAChildOf (home.getChildFile (".config")) || file.isAChildOf (presetFolder()))
            files.add (file);
    return files;
}

void makeLink (const juce::File& link, const juce::File& target)
{
    // symlink takes the target first and the link second; an ASSERT in a void helper returns only
    // from the helper, so the calling test carries on after a failure.
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}
} // namespace

TEST (PresetMenu, FixedItemsShowTheSwitchesOfTheProcessor)
{
    // With the preset folder deleted, the menu holds the fixed items alone, so the whole
    // describe() output can be compared.
    ChooserFixture f;
    presetFolder().deleteRecursively();

    const juce::StringArray allOff {
        "1 Save Preset...", "2 Load Preset...", "> Microtuning", "  13 Load *.tun file...", "  14 Reset tuning",
        "  3 Lock tuning", "7 Move Presets Location...", "4 Save as Default Preset", "9 Disable MIDI Prg Change",
        "17 Disable MIDI output", "18 Disable audio output", "---", "5 Show Presets Folder...",
        "15 Restore original plug-in size", "---"
    };
    f.core.midiProgramChangeDisabled = false;
    EXPECT_EQ (describe (f.chooser.buildMenu()), allOff) << "a missing preset folder adds nothing";

    f.core.lockTuning = true;
    f.core.midiProgramChangeDisabled = true;
    f.core.midiOutputDisabled = true;
    f.core.params->getParameter (ParamIds::engineOff)->setValue (0.3f);
    auto allOn = allOff;
    // Indexes 5, 8, 9 and 10 of allOff are Lock tuning, Disable MIDI Prg Change, Disable MIDI
    // output and Disable audio output; an engineOff value of 0.3, neither 0 nor 1, already ticks
    // the audio switch.
    for (const auto index : { 5, 8, 9, 10 })
        allOn.set (index, allOn[index] + " [x]");
    EXPECT_EQ (describe (f.chooser.buildMenu()), allOn);
}

TEST (PresetMenu, TreeListsFilesBeforeFoldersInNaturalOrderWithDepthFirstIds)
{
    ChooserFixture f;
    // Files are listed before folders, names sort naturally regardless of letter case ("B 2"
    // before "b 10"), the extension match ignores case, hidden names are kept, and other
    // extensions are left out.
    const auto root = presetFolder();
    writePreset (root, "b 10.pq7k");
    writePreset (root, "B 2.pq7k");
    writePreset (root, "a.pq7k");
    writePreset (root, ".hidden.pq7k");
    writePreset (root, "notes.txt");
    writePreset (root, "upper.PQ7K");
    writePreset (root, "Bass/x.pq7k");
    writePreset (root, "Bass 2/deep/z.pq7k");
    const auto current = writePreset (root, "Bass 2/Y.pq7k");
    writePreset (root, "Pads/a.pq7k");  // a name that repeats across folders
    root.getChildFile ("empty").createDirectory();

    // the current preset in other letter case: the file is ticked, the folders are not
    f.core.params->presetPath.set (current.getFullPathName().toUpperCase());
    // Ids count from 100 depth first: the five top files take 100 to 104, Bass/x 105, Bass 2/Y
    // 106, Bass 2/deep/z 107, Pads/a 108; inside "Bass 2" the file Y comes before the folder deep,
    // and a folder with no presets is disabled.
    const juce::StringArray untickedFolders {
        "100 .hidden", "101 a",       "102 B 2",  "103 b 10",  "104 upper",          "> Bass", "  105 x",
        "> Bass 2",    "  106 Y [x]", "  > deep", "    107 z", "> empty (disabled)", "> Pads", "  108 a",
    };
    EXPECT_EQ (treeOf (f.chooser.buildMenu()), untickedFolders);

    // in its own letter case the folders on the way are ticked too, and so is "Bass", whose path
    // is a leading part of the path of "Bass 2"
    f.core.params->presetPath.set (current.getFullPathName());
    const auto lines = treeOf (f.chooser.buildMenu());
    EXPECT_EQ (lines[5], "> Bass [x]");
    EXPECT_EQ (lines[7], "> Bass 2 [x]");
    EXPECT_EQ (lines[8], "  106 Y [x]");
    EXPECT_EQ (lines[9], "  > deep");

    // getPresetPathForItem answers with the full path for tree ids only; 109, one past the last
    // tree item, and 5, a fixed item, both give an empty string.
    EXPECT_EQ (f.chooser.getPresetPathForItem (104), root.getChildFile ("upper.PQ7K").getFullPathName());
    EXPECT_EQ (f.chooser.getPresetPathForItem (106), current.getFullPathName());
    EXPECT_EQ (f.chooser.getPresetPathForItem (108), root.getChildFile ("Pads/a.pq7k").getFullPathName());
    EXPECT_EQ (f.chooser.getPresetPathForItem (109), "");
    EXPECT_EQ (f.chooser.getPresetPathForItem (5), "");

    // nothing current: nothing ticked
    f.core.params->presetPath.set ({});
    // An empty path is a leading part of any path, yet no folder may be ticked when no preset is
    // current.
    EXPECT_FALSE (treeOf (f.chooser.buildMenu()).joinIntoString ("\n").contains ("[x]"));
}

TEST (PresetMenu, FoldersPastTheVisitCapAreListedEmpty)
{
    ChooserFixture f;
    const auto root = presetFolder();
    // Two folders past the cap, so one folder at the limit is scanned and the two beyond it are
    // not.
    constexpr int folders = PresetChooser::maxFolderVisitsBefore + 2;
    for (int i = 1; i <= folders; ++i)
        writePreset (root, "f" + juce::String (i) + "/p.pq7k");

    const auto lines = treeOf (f.chooser.buildMenu());
    // the root is visit 0, folder i visit i: folders up to 1000 are scanned
    ASSERT_EQ (lines.size(), 2 * 1000 + 2);
    EXPECT_EQ (lines[0], "> f1");
    EXPECT_EQ (lines[1], "  100 p");
    // Natural order keeps f1 to f1000 in numeric order, so f1000 is the 1000th heading at index
    // 1998 and its file takes id 100 + 999.
    EXPECT_EQ (lines[2 * 999], "> f1000");
    EXPECT_EQ (lines[2 * 999 + 1], "  1099 p");
    EXPECT_EQ (lines[2000], "> f1001 (disabled)");
    EXPECT_EQ (lines[2001], "> f1002 (disabled)");
}

TEST (PresetMenu, LinksAreFollowedButEachRealFolderIsListedOnce)
{
    ChooserFixture f;
    const auto root = presetFolder();
    writePreset (root, "A/a.pq7k");
    // Three links lead back into folders already on the way: the root, A itself, and A again under
    // another name.
    makeLink (root.getChildFile ("A/loop"), root);                     // back to the root
    makeLink (root.getChildFile ("A/self"), root.getChildFile ("A"));  // to itself
    makeLink (root.getChildFile ("Z second way"), root.getChildFile ("A"));
    // Links whose targets do not exist give no entry at all, not even a disabled one.
    makeLink (root.getChildFile ("dangling.pq7k"), root.getChildFile ("missing.pq7k"));
    makeLink (root.getChildFile ("dangling folder"), root.getChildFile ("missing"));
    const auto outside = f.home.getChildFile ("shared sounds");
    writePreset (outside, "s.pq7k");
    makeLink (root.getChildFile ("Shared"), outside);
    makeLink (root.getChildFile ("link.pq7k"), root.getChildFile ("A/a.pq7k"));

    // "Z second way" leads to A, which natural order lists first, so it is dropped; "Shared" leads
    // outside the preset folder and is still followed; link.pq7k is listed even though its target
    // a.pq7k is too, since only real folders are listed once.
    const juce::StringArray expected { "100 link", "> A", "  101 a", "> Shared", "  102 s" };
    EXPECT_EQ (treeOf (f.chooser.buildMenu()), expected);
    // the next opening lists the same
    EXPECT_EQ (treeOf (f.chooser.buildMenu()), expected);
}

TEST (PresetMenu, UnusualEntriesNeitherHangNorBreakTheTree)
{
    ChooserFixture f;
    const auto root = presetFolder();
    writePreset (root, "good.pq7k");
    const auto unreadable = writePreset (root, "locked.pq7k");
    // A file with no permissions is still listed, as its name alone decides that.
    chmod (unreadable.getFullPathName().toRawUTF8(), 0);
    const auto lockedFolder = root.getChildFile ("locked folder");
    writePreset (lockedFolder, "inside.pq7k");
    chmod (lockedFolder.getFullPathName().toRawUTF8(), 0);
    // A FIFO named like a preset; opening it for reading would block with no writer, and the
    // expected tree leaves it out.
    ASSERT_EQ (mkfifo (root.getChildFile ("pipe.pq7k").getFullPathName().toRawUTF8(), 0600), 0);

    // names that are not UTF-8
    const auto rootBytes = root.getFullPathName().toStdString();
    juce::File (rootBytes + "/ok").createDirectory();
    // Names that are not valid UTF-8: the file at the top and the one inside "ok" are both left
    // out, which leaves "ok" listed as an empty, disabled folder.
    for (const std::string name : { "/bad\xff.pq7k", "/ok/over\xc0\x80long.pq7k" })
    {
        auto* out = std::fopen ((rootBytes + name).c_str(), "w");
        ASSERT_NE (out, nullptr);
        std::fclose (out);
    }
    // A folder whose name is not valid UTF-8 is left out of the tree entirely.
    ASSERT_EQ (mkdir ((rootBytes + "/bad\xfe folder").c_str(), 0700), 0);

    const auto lines = treeOf (f.chooser.buildMenu());
    const bool asRoot = geteuid() == 0;  // the superuser reads the locked entries all the same
    juce::StringArray expected { "100 good", "101 locked", "> locked folder" };
    if (asRoot)
        expected.add ("  102 inside");
    else
        expected.set (2, "> locked folder (disabled)");
    expected.add ("> ok (disabled)");
    EXPECT_EQ (lines, expected);

    // Modes are given back so the file and folder can be read and removed again afterwards.
    chmod (lockedFolder.getFullPathName().toRawUTF8(), 0700);
    chmod (unreadable.getFullPathName().toRawUTF8(), 0600);
}

TEST (PresetMenu, ThousandsOfFilesBuildQuickly)
{
    ChooserFixture f;
    const auto root = presetFolder();
    // Only the root files carry a program document; the folder files are created empty, and they
    // are still listed, so the tree does not parse file contents.
    const auto text = programDocument ({ { "version", "5" } });
    for (int i = 0; i < 3000; ++i)
        root.getChildFile ("p" + juce::String (i) + ".pq7k").replaceWithText (text);
    for (int folder = 0; folder < 40; ++folder)
        for (int i = 0; i < 25; ++i)
            root.getChildFile ("f" + juce::String (folder) + "/q" + juce::String (i) + ".pq7k").create();

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto lines = treeOf (f.chooser.buildMenu());
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    // 3000 root files, 40 folder headings and 40 × 25 folder files give 4040 tree lines.
    EXPECT_EQ (lines.size(), 3000 + 40 + 40 * 25);
    // Natural order puts p2 right after p1 and p10 at index 10, not after p1 as plain text order
    // would.
    EXPECT_EQ (lines[0], "100 p0");
    EXPECT_EQ (lines[2], "102 p2");
    EXPECT_EQ (lines[10], "110 p10");
    // The last id is 100 + 3000 + 1000 − 1 = 4099, the 25th file of the 40th folder, f39/q24 in
    // natural order.
    EXPECT_EQ (f.chooser.getPresetPathForItem (100 + 3999), root.getChildFile ("f39/q24.pq7k").getFullPathName());
    EXPECT_LT (elapsed, 5000.0);
}

TEST (PresetMenu, ChoosingATreeItemLoadsItsFile)
{
    ChooserFixture f;
    const auto root = presetFolder();
    // The third argument is stored as the master volume, so the checks below can tell which file
    // was loaded.
    const auto lead = writePreset (root, "Leads/Bright.pq7k", 0.25f);
    const auto gone = writePreset (root, "Leads/Gone.pq7k", 0.75f);
    // getPresetPathForItem answers from the menu last built, so it is built once before the ids
    // are used.
    f.chooser.buildMenu();
    ASSERT_EQ (f.chooser.getPresetPathForItem (100), lead.getFullPathName());

    presetMenuCallback (100, &f.chooser);
    EXPECT_EQ (f.core.getCurrentPresetPath(), lead.getFullPathName());
    EXPECT_FLOAT_EQ (valueOf (f.core, ParamIds::masterVolume), 0.25f);
    EXPECT_EQ (f.chooser.getProgramName(), "Bright") << "the box shows the new name at once";

    // ids of no item, and the dismissed menu, change nothing
    const auto before = snapshot (f.core);
    // 0 is a dismissed menu, 6 no fixed item, 102 past the two tree items, and −1 out of range;
    // none may change the processor.
    for (const int id : { 0, 6, 102, -1 })
        f.chooser.handleMenuResult (id);
    // A callback without a chooser is ignored.
    presetMenuCallback (101, nullptr);
    EXPECT_EQ (snapshot (f.core), before);

    // a file deleted after the menu was built: it becomes the current path, nothing loads
    gone.deleteFile();
    // The path recorded when the menu was built is still taken as current even though loading it
    // fails, while the parameters and the name box keep the previous preset.
    f.chooser.handleMenuResult (101);
    EXPECT_EQ (f.core.getCurrentPresetPath(), gone.getFullPathName());
    EXPECT_FLOAT_EQ (valueOf (f.core, ParamIds::masterVolume), 0.25f);
    EXPECT_EQ (f.chooser.getProgramName(), "Bright");
}

TEST (PresetMenuActions, SaveKeepsTypedNamesInTheChosenFolderWithOneExtension)
{
    struct Case
    {
        const char* typed;
        const char* fileName;  // in the chosen folder; empty: nothing is saved
    };
    // Path separators, both slash and backslash, are removed from the typed name and dots are
    // kept, so "../../evil" becomes "....evil.pq7k"; ".pq7k" is added unless the name already ends
    // in it in any letter case, and a name that comes out empty or as a bare ".pq7k" saves
    // nothing.
    const Case cases[] = {
        { "My Lead", "My Lead.pq7k" },
        { "x.pq7k", "x.pq7k" },
        { "X.PQ7K", "X.PQ7K" },
        { "song.txt", "song.txt.pq7k" },
        { "../../evil", "....evil.pq7k" },
        { "a/b", "ab.pq7k" },
        { "..\\up", "..up.pq7k" },
        { "", "" },
        { "/", "" },
        { ".pq7k", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ChooserFixture f;
        // createDirectory also makes the missing parent "chosen".
        const auto folder = f.home.getChildFile ("chosen/inner");
        folder.createDirectory();
        f.dialogs->saveAnswer = PresetDialogs::SaveChoice { folder, c.typed };
        const auto before = snapshot (f.core);

        f.chooser.handleMenuResult (PresetChooser::savePresetId);

        // Any file written besides the one expected fails the single-file check below.
        const auto written = filesWritten (f.home);
        if (juce::String (c.fileName).isEmpty())
        {
            EXPECT_TRUE (written.isEmpty());
            EXPECT_EQ (snapshot (f.core), before);
            continue;
        }
        // After a save the file's name without extension becomes the program name, both in the
        // parameters and in the name box, and its path becomes the current preset.
        const auto expected = folder.getChildFile (c.fileName);
        ASSERT_EQ (written.size(), 1);
        EXPECT_EQ (written.getFirst(), expected);
        const auto name = expected.getFileNameWithoutExtension();
        EXPECT_EQ (f.core.params->programName.get(), name);
        EXPECT_EQ (f.chooser.getProgramName(), name);
        EXPECT_EQ (f.core.getCurrentPresetPath(), expected.getFullPathName());

        // the file is the program document, carrying the new name and the path before the save
        auto document = juce::parseXML (expected);
        auto* program = ProgramXml::programOf (document.get());
        ASSERT_NE (program, nullptr);
        EXPECT_EQ (program->getStringAttribute ("programname"), name);
        EXPECT_EQ (program->getStringAttribute ("path"), "");
        // The saved document uses CRLF line ends.
        EXPECT_TRUE (expected.loadFileAsString().contains ("\r\n"));
    }
}

TEST (PresetMenuActions, SaveDialogStartsInTheCurrentPresetsFolderWithTheProgramName)
{
    ChooserFixture f;
    const auto root = presetFolder();
    // The suggested start file goes through the same name cleaning as a save: "../Lead/One"
    // becomes "..LeadOne.pq7k" in the preset folder.
    f.core.params->programName.set ("../Lead/One");

    // No saveAnswer is set, so the dialog is cancelled and nothing is written.
    f.chooser.handleMenuResult (PresetChooser::savePresetId);  // cancelled
    ASSERT_EQ (f.dialogs->requests.size(), 1u);
    const auto& first = f.dialogs->requests.back();
    EXPECT_EQ (first.kind, "save");
    EXPECT_EQ (first.title, "Save preset.");
    EXPECT_EQ (first.pattern, "*.pq7k");
    EXPECT_EQ (first.start, root.getChildFile ("..LeadOne.pq7k"));
    EXPECT_TRUE (filesWritten (f.home).isEmpty());

    const auto current = writePreset (root, "Pads/Warm.pq7k");
    PresetFiles::load (current, f.core);
    f.chooser.handleMenuResult (PresetChooser::savePresetId);
    // With a current preset the dialog starts on that very file in its own folder.
    EXPECT_EQ (f.dialogs->requests.back().start, root.getChildFile ("Pads/Warm.pq7k"));

    // a current preset that no longer exists: the preset folder again
    current.deleteFile();
    f.chooser.handleMenuResult (PresetChooser::savePresetId);
    // The folder is the preset folder again, but the suggested name still comes from the program
    // name "Warm".
    EXPECT_EQ (f.dialogs->requests.back().start, root.getChildFile ("Warm.pq7k"));

    // the front panel's save icon takes the same path
    f.dialogs->saveAnswer = PresetDialogs::SaveChoice { root, "Icon" };
    bool done = false;
    // The callback runs after the save, and the file lands in the folder and under the name the
    // dialog answered.
    savePresetWithDialog (f.core, f.chooser.getDialogs(), [&done] { done = true; });
    EXPECT_TRUE (done);
    EXPECT_TRUE (root.getChildFile ("Icon.pq7k").existsAsFile());

    // an empty name suggests a visible file, not the hidden ".pq7k"
    f.core.params->programName.set ({});
    f.dialogs->saveAnswer.reset();
    f.chooser.handleMenuResult (PresetChooser::savePresetId);
    EXPECT_EQ (f.dialogs->requests.back().start, root.getChildFile ("Not Saved.pq7k"));
}

TEST (PresetMenuActions, SaveAsDefaultKeepsNameAndPathAndReplacesTheFile)
{
    ChooserFixture f;
    const auto root = presetFolder();
    const auto current = writePreset (root, "Keys/Piano.pq7k");
    PresetFiles::load (current, f.core);
    // An existing Default.pq7k that is not a valid document must be replaced, not merged.
    root.getChildFile ("Default.pq7k").replaceWithText ("old");

    f.chooser.handleMenuResult (PresetChooser::saveDefaultPresetId);
    const auto document = juce::parseXML (root.getChildFile ("Default.pq7k"));
    auto* program = ProgramXml::programOf (document.get());
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->getStringAttribute ("programname"), "Piano");
    EXPECT_EQ (f.core.params->programName.get(), "Piano");
    // Saving the default leaves the program name and the current preset path as they were, not
    // pointing at Default.pq7k.
    EXPECT_EQ (f.core.getCurrentPresetPath(), current.getFullPathName());

    // a preset folder removed meanwhile is made again
    root.deleteRecursively();
    f.chooser.handleMenuResult (PresetChooser::saveDefaultPresetId);
    EXPECT_TRUE (root.getChildFile ("Default.pq7k").existsAsFile());
}

TEST (PresetMenuActions, LoadPresetDialogLoadsTheChosenFile)
{
    ChooserFixture f;
    const auto root = presetFolder();
    // The chosen file lies outside the preset folder and is still loaded; its volume 0.125 shows
    // it was.
    const auto chosen = writePreset (f.home.getChildFile ("elsewhere"), "Far.pq7k", 0.125f);

    f.dialogs->fileAnswer = chosen;
    f.chooser.handleMenuResult (PresetChooser::loadPresetId);
    const auto& request = f.dialogs->requests.back();
    EXPECT_EQ (request.kind, "open");
    EXPECT_EQ (request.title, "Please choose a valid preset.");
    EXPECT_EQ (request.start, root);
    EXPECT_EQ (request.pattern, "*.pq7k");
    EXPECT_EQ (request.parent, &f.panel);
    EXPECT_FLOAT_EQ (valueOf (f.core, ParamIds::masterVolume), 0.125f);
    EXPECT_EQ (f.chooser.getProgramName(), "Far");

    // cancelled, or a file that cannot be opened: nothing changes
    const auto before = snapshot (f.core);
    // A cancelled dialog, a file that does not exist and a folder instead of a file: each leaves
    // the parameters and the current path of Far.pq7k as they were.
    for (const auto& answer : { std::optional<juce::File>(), std::optional<juce::File> (root.getChildFile ("none.pq7k")),
                                std::optional<juce::File> (root) })
    {
        f.dialogs->fileAnswer = answer;
        f.chooser.handleMenuResult (PresetChooser::loadPresetId);
        EXPECT_EQ (snapshot (f.core), before);
        EXPECT_EQ (f.core.getCurrentPresetPath(), chosen.getFullPathName());
    }
}

TEST (PresetMenuActions, SwitchesInvertAndAreWrittenToTheSettingsFileAtOnce)
{
    ChooserFixture f;
    f.core.midiProgramChangeDisabled = true;
    f.core.midiOutputDisabled = false;

    struct Step
    {
        int id;
        const char* key;
        const char* stored;
    };
    // Program change starts disabled, so the first toggle stores "false"; the two keys are stored
    // in different forms, "true"/"false" for one and "1"/"0" for the other, and each toggle is
    // written before handleMenuResult returns.
    const Step steps[] = {
        { PresetChooser::disableProgramChangeId, ParamIds::midiProgramChangeDisabled, "false" },
        { PresetChooser::disableProgramChangeId, ParamIds::midiProgramChangeDisabled, "true" },
        { PresetChooser::disableMidiOutputId, ParamIds::midiOutputDisabled, "1" },
        { PresetChooser::disableMidiOutputId, ParamIds::midiOutputDisabled, "0" },
    };
    for (const auto& step : steps)
    {
        f.chooser.handleMenuResult (step.id);
        EXPECT_EQ (storedSetting (step.key).value_or ("absent"), step.stored) << step.key;
    }
    // Two toggles of program change bring it back to disabled; MIDI output stands at "0", so one
    // more toggle below turns it on.
    EXPECT_TRUE (f.core.midiProgramChangeDisabled);
    f.chooser.handleMenuResult (PresetChooser::disableMidiOutputId);
    EXPECT_TRUE (f.core.midiOutputDisabled);
    EXPECT_TRUE (f.core.readMidiOutputDisabledWithoutWaiting()) << "the audio side reads the stored key";

    // a new processor starts with the stored switches
    OrvCore next;
    EXPECT_TRUE (next.midiProgramChangeDisabled);
    EXPECT_TRUE (next.midiOutputDisabled);
}

TEST (PresetMenuActions, AudioOutputSwitchTogglesEngineOff)
{
    ChooserFixture f;
    auto* engineOff = f.core.params->getParameter (ParamIds::engineOff);
    // Any value other than 0 counts as on, so 0.3 toggles to 0 just like 1 does.
    for (const auto& [before, after] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.3f, 0.0f } })
    {
        engineOff->setValue (before);
        f.chooser.handleMenuResult (PresetChooser::disableAudioOutputId);
        EXPECT_FLOAT_EQ (engineOff->getValue(), after);
    }
}

TEST (PresetMenuActions, TuningResetAndLock)
{
    ChooserFixture f;
    auto& state = engineState (f.core);
    // Each note 1 % sharper than its number, so the tuning is plainly not the identity before the
    // reset.
    std::array<float, 128> stretched {};
    for (int n = 0; n < 128; ++n)
        stretched[(size_t) n] = (float) n * 1.01f;
    state.setTuning (stretched.data(), "Stretched");

    // Locking first shows that a reset is not blocked by the lock.
    f.chooser.handleMenuResult (PresetChooser::lockTuningId);
    EXPECT_TRUE (f.core.lockTuning);
    f.chooser.handleMenuResult (PresetChooser::resetTuningId);
    EXPECT_TRUE (state.isIdentityTuning());
    EXPECT_EQ (state.tuningName.get(), "No Microtuning");
    EXPECT_TRUE (f.core.lockTuning) << "the reset leaves the lock";
    f.chooser.handleMenuResult (PresetChooser::lockTuningId);
    EXPECT_FALSE (f.core.lockTuning);
}

TEST (PresetMenuActions, TuningImportAppliesTheFileAndRemembersIt)
{
    ChooserFixture f;
    const auto tun = f.home.getChildFile ("tunings/Just.tun");
    tun.getParentDirectory().createDirectory();
    tun.replaceWithText ("[Tuning]\r\nnote 69=6950\r\n");

    // No fileAnswer is set, so the dialog is cancelled; with no remembered tuning it starts in the
    // preset folder.
    f.chooser.handleMenuResult (PresetChooser::loadTuningId);  // cancelled
    const auto& first = f.dialogs->requests.back();
    EXPECT_EQ (first.kind, "open");
    EXPECT_EQ (first.title, "Please choose a tun file.");
    EXPECT_EQ (first.pattern, "*.tun");
    EXPECT_EQ (first.start, presetFolder());
    EXPECT_EQ (first.parent, &f.panel);
    // A cancelled import stores no tuning directory.
    EXPECT_FALSE (storedSetting (ParamIds::tuningDirectory).has_value());

    // the import applies even while the tuning is locked, and names the tuning after the file
    f.core.lockTuning = true;
    f.dialogs->fileAnswer = tun;
    f.chooser.handleMenuResult (PresetChooser::loadTuningId);
    // The 6950 on the "note 69" line gives 69.5 for note 69, a hundred per note; note 70, not
    // named in the file, keeps 70.0.
    EXPECT_FLOAT_EQ (engineState (f.core).getNotePitch (69), 69.5f);
    EXPECT_FLOAT_EQ (engineState (f.core).getNotePitch (70), 70.0f);
    EXPECT_EQ (engineState (f.core).tuningName.get(), "Just.tun");
    // The full path of the chosen file, with "/" added, is what gets stored, and the next dialog
    // starts on that file.
    EXPECT_EQ (storedSetting (ParamIds::tuningDirectory).value_or (""), tun.getFullPathName() + "/");
    f.chooser.handleMenuResult (PresetChooser::loadTuningId);
    EXPECT_EQ (f.dialogs->requests.back().start, tun);

    // a remembered file that is gone: the preset folder again; a missing file chosen: nothing
    tun.deleteFile();
    // The chosen file does not exist, so nothing is imported and the stored setting keeps the old
    // file.
    f.dialogs->fileAnswer = f.home.getChildFile ("tunings/Other.tun");
    f.chooser.handleMenuResult (PresetChooser::loadTuningId);
    EXPECT_EQ (f.dialogs->requests.back().start, presetFolder());
    EXPECT_EQ (storedSetting (ParamIds::tuningDirectory).value_or (""), tun.getFullPathName() + "/");
}

TEST (PresetMenuActions, MovingThePresetFolderInstallsTheBankOnlyWhereNoPresetsAreYet)
{
    ChooserFixture f;
    const auto fresh = f.home.getChildFile ("new place");
    fresh.createDirectory();
    f.dialogs->fileAnswer = fresh;

    f.chooser.handleMenuResult (PresetChooser::movePresetFolderId);
    const auto& request = f.dialogs->requests.back();
    EXPECT_EQ (request.kind, "folder");
    EXPECT_EQ (request.title, "Please choose a new preset folder.");
    EXPECT_EQ (request.start, presetFolder());
    EXPECT_EQ (request.parent, &f.panel);
    // The setting holds the chosen folder; the presets themselves go into its "presets" subfolder.
    EXPECT_EQ (storedSetting (ParamIds::presetDirectory).value_or (""), fresh.getFullPathName() + "/");
    EXPECT_EQ (f.core.getPresetDirectory(), fresh.getFullPathName() + "/presets/");
    // An empty new location receives the 339-file bank, while the old preset folder stays empty
    // rather than being copied over.
    EXPECT_EQ (fresh.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.pq7k").size(), 339);
    EXPECT_TRUE (presetFolder().findChildFiles (juce::File::findFiles, true, "*").isEmpty()) << "nothing moved";

    // the next menu lists the new folder
    const auto lines = treeOf (f.chooser.buildMenu());
    EXPECT_TRUE (lines.contains ("100 Default"));

    // a folder that has presets already: its own "Default" stays, nothing is added
    const auto used = f.home.getChildFile ("used");
    // A location whose presets folder already holds a file gets no bank; the single file there is
    // left untouched.
    used.getChildFile ("presets/Default.pq7k").create();
    used.getChildFile ("presets/Default.pq7k").replaceWithText ("mine");
    f.dialogs->fileAnswer = used;
    f.chooser.handleMenuResult (PresetChooser::movePresetFolderId);
    EXPECT_EQ (f.core.getPresetDirectory(), used.getFullPathName() + "/presets/");
    EXPECT_EQ (used.getChildFile ("presets/Default.pq7k").loadFileAsString(), "mine");
    EXPECT_EQ (used.findChildFiles (juce::File::findFiles, true, "*").size(), 1);

    // cancelled: the setting stays
    f.dialogs->fileAnswer.reset();
    f.chooser.handleMenuResult (PresetChooser::movePresetFolderId);
    EXPECT_EQ (storedSetting (ParamIds::presetDirectory).value_or (""), used.getFullPathName() + "/");
}

TEST (PresetMenuActions, RestoringThePluginSizeStoresTheDefaultScale)
{
    ChooserFixture f;
    // Whatever scale was set, restoring stores 0.75.
    f.core.settings.setScale (1.5);
    f.chooser.handleMenuResult (PresetChooser::restoreSizeId);
    EXPECT_EQ (storedSetting (ParamIds::scale).value_or (""), "0.75");

    f.core.settings.set (ParamIds::keyboardVisible, true);
    f.chooser.handleMenuResult (PresetChooser::restoreSizeId);
    // One size per restore: 1210×618 with the keyboard hidden on the first call, 1210×753 once
    // keyboardVisible is set.
    const std::vector<juce::Point<int>> sizes { { 1210, 618 }, { 1210, 753 } };
    EXPECT_EQ (f.editorSizes, sizes);

    // without an editor to size only the scale is stored
    PresetChooser alone (f.core, nullptr, {});
    f.core.settings.setScale (2.0);
    alone.handleMenuResult (PresetChooser::restoreSizeId);
    EXPECT_EQ (storedSetting (ParamIds::scale).value_or (""), "0.75");
}

TEST (PresetMenuActions, SetScaleClampsAndSavesAtOnce)
{
    useFreshHome();
    PluginSettings settings;
    // Scales are clamped to 0.1 … 10 and stored as the float 0.1 widened to double, hence
    // 0.10000000149011612; NaN ends at the lower bound and infinity at the upper one.
    const std::pair<double, double> cases[] = {
        { 0.75, 0.75 }, { 0.01, 0.10000000149011612 }, { -3.0, 0.10000000149011612 }, { 25.0, 10.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.10000000149011612 },
        { std::numeric_limits<double>::infinity(), 10.0 },
    };
    for (const auto& [given, stored] : cases)
    {
        settings.setScale (given);
        EXPECT_DOUBLE_EQ (storedSetting (ParamIds::scale).value_or ("").getDoubleValue(), stored) << given;
    }
}

namespace
{
// Puts a stand-in "xdg-open" first on PATH for as long as it lives; the stand-in writes its
// argument count and arguments, one a line, to `record`.
struct FakeFileManager
{
    // bin holds the xdg-open script; record is where the script writes what it was started with.
    juce::File bin, record;
    // The PATH at construction, put back by the destructor even if a test overwrote PATH
    // meanwhile.
    juce::String oldPath { std::getenv ("PATH") };

    explicit FakeFileManager (const juce::File& home)
        : bin (home.getChildFile ("fake-bin")), record (home.getChildFile ("xdg-open.txt"))
    {
        bin.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        // The script writes to a .tmp file and then moves it into place, so once record exists it
        // holds the whole output; written without BOM and with "\n" line ends, so the shebang line
        // works.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record.getFullPathName() + ".tmp\"\n"
                                "mv \"" + record.getFullPathName() + ".tmp\" \"" + record.getFullPathName() + "\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        // Put before the old PATH, so this xdg-open is found first.
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    // Puts PATH back even after a test that pointed it at a missing folder.
    ~FakeFileManager() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    // The arguments the stand-in was started with (waiting up to 10 s); none when it never ran.
    juce::StringArray arguments (int waitMs = 10000) const
    {
        // Polls every 20 ms until the record appears or waitMs runs out; a short waitMs suits
        // checks that expect no run.
        for (int waited = 0; ! record.existsAsFile() && waited < waitMs; waited += 20)
            juce::Thread::sleep (20);
        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        // Drops the empty line left by the trailing newline; the first line is the argument count.
        lines.removeEmptyStrings (false);
        return lines;
    }
};
} // namespace

TEST (FolderOpener, StartsTheFileManagerWithoutAShell)
{
    const auto home = useFreshHome();
    FakeFileManager fileManager (home);
    const auto marker = home.getChildFile ("pwned");
    // A folder name holding command substitutions, backticks and both kinds of quotes; any shell
    // that saw it would create the marker file.
    const auto hostile = home.getChildFile ("$(touch " + marker.getFullPathName() + ") `touch "
                                            + marker.getFullPathName() + "` \"quoted\" 'q'");
    hostile.createDirectory();

    // commandFor gives the argument list, program then folder, with the folder as one untouched
    // argument.
    EXPECT_EQ (FolderOpener::commandFor (hostile).joinIntoString ("|"), "xdg-open|" + hostile.getFullPathName());
    ASSERT_TRUE (FolderOpener::open (hostile));
    // The script saw exactly one argument, the whole folder path, and the marker is absent, so no
    // shell read the name.
    EXPECT_EQ (fileManager.arguments().joinIntoString ("|"), "1|" + hostile.getFullPathName());
    EXPECT_FALSE (marker.exists());
}

namespace
{
// The ids of this process's child processes, finished ones not yet waited for (zombies) included.
std::set<int> childProcesses()
{
    std::set<int> children;
    // One directory per process, plus other entries; those without a readable stat file give too
    // few fields and are skipped.
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        const auto stat = entry.getChildFile ("stat").loadFileAsString();
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ")"
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        // Keeps processes whose parent-id field equals this process's id.
        if (fields.size() > 2 && fields[2].getIntValue() == (int) getpid())
            children.insert (entry.getFileName().getIntValue());
    }
    return children;
}
} // namespace

TEST (FolderOpener, LeavesNoChildProcessBehind)
{
    const auto home = useFreshHome();
    FakeFileManager fileManager (home);
    const auto before = childProcesses();
    // Checked both right after open returns and after the file manager has written its record.
    ASSERT_TRUE (FolderOpener::open (home));
    // the file manager runs on its own, not as a child of the host, so it never becomes a zombie
    EXPECT_EQ (childProcesses(), before);
    EXPECT_EQ (fileManager.arguments().joinIntoString ("|"), "1|" + home.getFullPathName());
    EXPECT_EQ (childProcesses(), before);

    // a file manager that cannot be started is reported
    setenv ("PATH", home.getChildFile ("nothing here").getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (FolderOpener::open (home));
    EXPECT_EQ (childProcesses(), before);
}

TEST (FolderOpener, OpensOnlyExistingFolders)
{
    const auto home = useFreshHome();
    FakeFileManager fileManager (home);
    const auto program = home.getChildFile ("program");
    program.replaceWithText ("#!/bin/sh\ntouch \"" + home.getChildFile ("ran").getFullPathName() + "\"\n");
    program.setExecutePermission (true);

    // An executable file, a missing path and a default-constructed File: none is a folder, so none
    // gives a command or starts anything.
    for (const auto& target : { program, home.getChildFile ("missing"), juce::File() })
    {
        EXPECT_TRUE (FolderOpener::commandFor (target).isEmpty());
        EXPECT_FALSE (FolderOpener::open (target));
    }
    // Only a short wait, as no run is expected; the absent "ran" file shows the program itself was
    // never executed either.
    EXPECT_EQ (fileManager.arguments (300).joinIntoString ("|"), "");
    EXPECT_FALSE (home.getChildFile ("ran").exists());
}

TEST (PresetMenuActions, ShowPresetsFolderOpensThePresetFolder)
{
    ChooserFixture f;
    FakeFileManager fileManager (f.home);
    f.chooser.handleMenuResult (PresetChooser::showPresetFolderId);
    // The argument is the preset folder's full path, passed as a single argument.
    EXPECT_EQ (fileManager.arguments().joinIntoString ("|"), "1|" + presetFolder().getFullPathName());
}
