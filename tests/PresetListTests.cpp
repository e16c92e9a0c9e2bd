/*
 * Checks how preset rows are built from a folder tree, filtered by bank and category chips and a
 * name search, sorted by column, and shown in the list box. The helpers give a folder of empty
 * files below the home from useEmptyHome and a fixed set of seven sample rows, so each test
 * compares one joined string of names. The hostile-folder test makes links, a pipe and raw byte
 * names with POSIX calls, so it needs a POSIX system.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ControlTestSupport.h"
#include "TestHome.h"
#include "processor/PresetFiles.h"
#include "ui/presets/OrvPresetListBox.h"
#include "ui/presets/PresetRows.h"

namespace
{
// A preset folder in a fresh home holding empty files at these relative paths.
juce::File makeFolderOfEmptyFiles (const juce::StringArray& relativePaths)
{
    auto folder = orvtest::useEmptyHome().getChildFile ("presets");
    folder.createDirectory();
    for (auto& path : relativePaths)
    {
        auto file = folder.getChildFile (path);
        // Making the parent first lets nested paths such as "Pack/Bass/Old/Deep.pq7k" be created.
        file.getParentDirectory().createDirectory();
        file.create();
    }
    return folder;
}

juce::String describe (const PresetRow& row)
{
    // An empty category leaves a trailing bar, as in "Default|.|".
    return row.name + "|" + row.bank + "|" + row.category;
}

juce::String names (const juce::Array<PresetRow>& rows)
{
    juce::StringArray result;
    for (auto& row : rows)
        result.add (row.name);
    return result.joinIntoString (",");
}

PresetRow row (const char* name, const char* bank, const char* category)
{
    // For example row ("Sub", "Extra", "Bass") gives "/p/Extra/Bass/Sub.pq7k" and "Extra/Bass".
    return { juce::String ("/p/") + bank + "/" + category + "/" + name + ".pq7k", juce::String (bank) + "/" + category,
             name, bank, category };
}

// Rows as a scan of three packs would give them, in scan order.
juce::Array<PresetRow> sampleRows()
{
    // Mixed case ("BASS", "Bass") and numbers in names ("Fat Bass 10", "fat bass 2") exercise
    // case-insensitive matching and natural sorting; bank "." is what the scan gives a file at the
    // root.
    return { row ("Init", ".", ""),           row ("Fat Bass 10", "Factory", "BASS"), row ("fat bass 2", "Factory", "Bass"),
             row ("Glass Pad", "Factory", "Pads"), row ("Basic Lead", "Extra", "Lead"), row ("Sub", "Extra", "Bass"),
             row ("Mono", "Leads", "") };
}

// Counts change messages so a test can check how many one list action sent.
struct ChangeCounter : juce::ChangeListener
{
    int calls = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
};
} // namespace

TEST (PresetList, RowsFromTheFolderTree)
{
    // The text file and the folder named like a preset give no row, while "UPPER.PQ7K" does, so
    // the extension is matched ignoring case.
    const auto folder = makeFolderOfEmptyFiles ({ "Default.pq7k", "Pack/Bass/Bass 10.pq7k", "Pack/Bass/bass 2.pq7k",
                                            "Pack/Bass/Old/Deep.pq7k", "Solo/Lead.pq7k", "Pack/readme.txt",
                                            "Pack/UPPER.PQ7K" });
    folder.getChildFile ("Pack/Folder.pq7k").createDirectory();

    const auto rows = scanPresetRows (folder, "pq7k");
    juce::StringArray seen;
    for (auto& r : rows)
        seen.add (describe (r));
    // The bank is the first folder below the root and the category the second, so Deep in
    // Pack/Bass/Old still has category Bass. Files and folders share one name order: Default,
    // Pack, Solo at the root, and in Pack the Bass folder before UPPER; "bass 2" precedes "Bass
    // 10" because numbers compare by value.
    EXPECT_EQ (seen.joinIntoString (" / "),
               "Default|.| / bass 2|Pack|Bass / Bass 10|Pack|Bass / Deep|Pack|Bass / UPPER|Pack| / Lead|Solo|");
    ASSERT_EQ (rows.size(), 6);
    EXPECT_EQ (rows[0].folder, ".");
    EXPECT_EQ (rows[3].folder, "Pack/Bass/Old");
    EXPECT_EQ (rows[3].fullPath, folder.getChildFile ("Pack/Bass/Old/Deep.pq7k").getFullPathName());

    // A missing folder gives no rows rather than failing.
    EXPECT_TRUE (scanPresetRows (folder.getChildFile ("missing"), "pq7k").isEmpty());
}

TEST (PresetList, HostileFolderIsScannedWithoutHangingOrCrashing)
{
    const auto folder = makeFolderOfEmptyFiles ({ "A/B/One.pq7k", "A/Two.pq7k" });
    folder.getChildFile ("A/B/C").createDirectory();
    // links back up the tree (cycles), a second way into a folder, a dangling link
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("A/B/up"), true));
    ASSERT_TRUE (folder.getChildFile ("A").createSymbolicLink (folder.getChildFile ("A/B/C/loop"), true));
    ASSERT_TRUE (folder.getChildFile ("A").createSymbolicLink (folder.getChildFile ("Alias"), true));
    ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("A/dangling.pq7k"), true));
    // a pipe, which would block whoever opened it
    const auto raw = folder.getChildFile ("A").getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo ((raw + "/pipe.pq7k").c_str(), 0644), 0);
    // file and folder names that are not UTF-8; the framework's own directory listing overruns
    // its string buffers on the overlong zero
    ASSERT_EQ (::mkdir ((raw + "/\xe9t\xe9").c_str(), 0755), 0);
    // The raw byte names go straight to the POSIX calls so they reach the disk unchanged.
    for (const char* name : { "/\xff\xfe.pq7k", "/bad\xc3(.pq7k", "/\xe9t\xe9/Three.pq7k",
                              "/\xc0\x80 a name that decodes shorter than it is.pq7k", "/x\xf4\x90\x80\x80.pq7k",
                              "/\xed\xa0\x80 surrogate.pq7k" })
    {
        const int fd = ::open ((raw + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0);
        ::close (fd);
    }

    juce::StringArray seen;
    for (auto& r : scanPresetRows (folder, "pq7k"))
        seen.add (juce::File (r.fullPath).getRelativePathFrom (folder));
    // Only the two plain files remain: links, the pipe and every badly named file give no row, and
    // A reached again through Alias or a loop adds nothing.
    EXPECT_EQ (seen.joinIntoString (","), "A/B/One.pq7k,A/Two.pq7k");
    EXPECT_EQ (PresetFiles::readText (folder.getChildFile ("A/pipe.pq7k")), ""); // not opened
}

TEST (PresetList, FilterByChipsAndName)
{
    struct Case
    {
        juce::StringArray banks, categories;
        const char* search;
        const char* expected;
    };
    // Chips match ignoring case and whole names; several banks widen the result, a bank and a
    // category narrow it. The search matches part of the name only, ignoring case: "as" keeps
    // Glass Pad and both Fat Bass rows.
    const Case cases[] = {
        { {}, {}, "", "Init,Fat Bass 10,fat bass 2,Glass Pad,Basic Lead,Sub,Mono" },
        { { "factory" }, {}, "", "Fat Bass 10,fat bass 2,Glass Pad" },
        { { "Factory", "EXTRA" }, {}, "", "Fat Bass 10,fat bass 2,Glass Pad,Basic Lead,Sub" },
        { {}, { "bass" }, "", "Fat Bass 10,fat bass 2,Sub" },
        { { "extra" }, { "Bass" }, "", "Sub" },
        { {}, {}, "bass", "Fat Bass 10,fat bass 2" },   // the name only: not "Sub" in category Bass
        { {}, {}, "LEAD", "Basic Lead" },                // not "Mono" in pack Leads
        { { "Factory" }, {}, "as", "Fat Bass 10,fat bass 2,Glass Pad" },
        { { "." }, {}, "", "Init" },
        { { "Pack" }, {}, "", "" },
        { {}, {}, "x", "" },
    };
    const auto rows = sampleRows();
    for (const auto& c : cases)
        EXPECT_EQ (names (filterPresetRows (rows, c.banks, c.categories, c.search)), c.expected)
            << c.banks.joinIntoString ("+") << " " << c.categories.joinIntoString ("+") << " '" << c.search << "'";

    EXPECT_TRUE (containsIgnoringCase ({ "Pads", "BASS" }, "bass"));
    // Entries are compared whole, so "bas" is not found in "BASS".
    EXPECT_FALSE (containsIgnoringCase ({ "Pads", "BASS" }, "bas"));
}

TEST (PresetList, NaturalSortByColumn)
{
    auto rows = sampleRows();
    sortPresetRows (rows, presetNameColumn, true);
    EXPECT_EQ (names (rows), "Basic Lead,fat bass 2,Fat Bass 10,Glass Pad,Init,Mono,Sub");
    sortPresetRows (rows, presetNameColumn, false);
    EXPECT_EQ (names (rows), "Sub,Mono,Init,Glass Pad,Fat Bass 10,fat bass 2,Basic Lead");

    // equal keys keep their order, in both directions
    rows = sampleRows();
    sortPresetRows (rows, presetCategoryColumn, true);
    // Ties keep scan order: the empty categories of Init and Mono come first, then "BASS" and
    // "Bass" rows as scanned.
    EXPECT_EQ (names (rows), "Init,Mono,Fat Bass 10,fat bass 2,Sub,Basic Lead,Glass Pad");
    rows = sampleRows();
    sortPresetRows (rows, presetBankColumn, false);
    // Descending does not reverse ties: the Factory rows stay in scan order, and "." comes last.
    EXPECT_EQ (names (rows), "Mono,Fat Bass 10,fat bass 2,Glass Pad,Basic Lead,Sub,Init");

    // an unknown column leaves the order as it is
    rows = sampleRows();
    sortPresetRows (rows, 7, true);
    EXPECT_EQ (names (rows), names (sampleRows()));
}

TEST (PresetList, ListBoxFiltersSortsAndReports)
{
    OrvPresetListBox list;
    ChangeCounter counter;
    list.addChangeListener (&counter);
    list.setSize (1074, 600);
    // Half the width goes to the name column and a quarter, rounded down from 268.5, to each other
    // column.
    EXPECT_EQ (list.table.getHeader().getColumnWidth (presetNameColumn), 537);
    EXPECT_EQ (list.table.getHeader().getColumnWidth (presetBankColumn), 268);
    EXPECT_EQ (list.table.getHeader().getColumnWidth (presetCategoryColumn), 268);

    list.allRows = sampleRows();
    list.shownRows = list.allRows;
    list.table.updateContent();
    EXPECT_EQ (list.getNumRows(), 7);

    list.sortOrderChanged (presetNameColumn, true);
    EXPECT_EQ (list.cellText (0, presetNameColumn), "Basic Lead");
    EXPECT_EQ (list.cellText (1, presetBankColumn), "Factory");
    // A row past the end or an unknown column gives empty text.
    EXPECT_EQ (list.cellText (7, presetNameColumn), "");
    EXPECT_EQ (list.cellText (0, 9), "");

    // a selection change sends one message; a filter run clears it and sends one more
    list.table.selectRow (2);
    // Change messages are sent asynchronously, so they are delivered before counting.
    list.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    list.selectedBanks = { "FACTORY" };
    list.applyFilter ("BASS");
    list.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 2);
    EXPECT_EQ (list.table.getNumSelectedRows(), 0);
    // Filtering starts again from allRows, so the earlier name sort is lost.
    EXPECT_EQ (names (list.shownRows), "Fat Bass 10,fat bass 2"); // scan order again after the sort
    list.applyFilter ("");
    list.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 2); // nothing was selected

    list.cellDoubleClicked (0, presetNameColumn, orvtest::mouseAt (list, { 10.0f, 40.0f }));
    EXPECT_TRUE (list.doubleClicked);
    list.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 3);

    // The counter is destroyed before the list, so it must be removed first.
    list.removeChangeListener (&counter);
}
