#include <gtest/gtest.h>

#include "PresetMenuTestSupport.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "ui/presets/PresetRows.h"

using namespace orvtest;

// The menu, the preset list (stepping, program changes) and the browser list the same files under
// the same paths: a linked folder once, under its own path; a link cycle ends.
TEST (PresetFolderWalk, MenuStepListAndBrowserAgree)
{
    ChooserFixture f;
    const auto root = presetFolder();
    writePreset (root, "Pads/a.pq7k", 0.1f);
    const auto second = writePreset (root, "Pads/b.pq7k", 0.2f);
    writePreset (root, "Bass/x.pq7k");
    writePreset (root, "top.pq7k");
    const auto outside = writePreset (f.home.getChildFile ("elsewhere"), "s.pq7k");
    for (const auto& [link, target] : { std::pair { "favourites", root.getChildFile ("Pads") },
                                        std::pair { "Bass/loop", root }, std::pair { "Shared", outside.getParentDirectory() },
                                        std::pair { "Zzz", outside.getParentDirectory() } })
        ASSERT_TRUE (target.createSymbolicLink (root.getChildFile (link), true));

    juce::Array<juce::File> stepList;
    collectPresetFiles (stepList, f.core);
    juce::StringArray stepPaths;
    for (const auto& file : stepList)
        stepPaths.add (file.getRelativePathFrom (root));
    EXPECT_EQ (stepPaths, juce::StringArray ({ "Bass/x.pq7k", "Pads/a.pq7k", "Pads/b.pq7k", "Shared/s.pq7k", "top.pq7k" }));

    juce::StringArray browserPaths;
    for (const auto& row : scanPresetRows (root, ParamIds::presetExtension))
        browserPaths.add (juce::File (row.fullPath).getRelativePathFrom (root));
    EXPECT_EQ (browserPaths, stepPaths);

    f.chooser.buildMenu();
    juce::StringArray menuPaths;
    int padA = 0;
    for (int id = PresetChooser::firstPresetFileId; f.chooser.getPresetPathForItem (id).isNotEmpty(); ++id)
    {
        menuPaths.add (juce::File (f.chooser.getPresetPathForItem (id)).getRelativePathFrom (root));
        if (menuPaths.strings.getLast() == "Pads/a.pq7k")
            padA = id;
    }
    // the menu puts the files of a folder before its sub-folders
    EXPECT_EQ (menuPaths, juce::StringArray ({ "top.pq7k", "Bass/x.pq7k", "Pads/a.pq7k", "Pads/b.pq7k", "Shared/s.pq7k" }));

    // loaded from the menu, the next step is the next file of that folder
    ASSERT_NE (padA, 0);
    f.chooser.handleMenuResult (padA);
    stepPreset (1, f.core);
    EXPECT_EQ (f.core.getCurrentPresetPath(), second.getFullPathName());
}
