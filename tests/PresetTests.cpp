/*
 * Tests the preset system through OrvCore and PluginSettings: installing the factory bank into the
 * fallback folder and loading its default, the rules for choosing a preset folder, which file
 * counts as the default preset, stepping and program changes through the naturally sorted preset
 * list, and the shape of the factory bank itself. Most tests prepare the settings file and a
 * preset folder before constructing OrvCore, because the core installs the bank and loads the
 * default during construction. Steps and program changes that are posted rather than run at once
 * need the message loop pumped before the result is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "ControlTestSupport.h"
#include "ProgramFixtures.h"
#include "TestHome.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"


using namespace orvtest;

namespace
{
// The fallback preset folder under the user's home; FolderRules expects getPresetDirectory to
// return this path plus a trailing slash whenever no usable folder is stored.
juce::File settingsPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Brenwick/ORV-Q-7/presets");
}

// Searches recursively (third argument true) and matches by wildcard, so files of other extensions
// and folders are not counted.
juce::Array<juce::File> presetFilesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.pq7k");
}

// A user folder chosen as the preset location, holding a "presets" folder with these files.
juce::File useUserPresetFolder (const juce::StringArray& relativePaths)
{
    auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("my sounds");
    auto presets = base.getChildFile ("presets");
    presets.createDirectory();
    // Each file gets a different master volume (0.01 for the first, 0.02 for the second, and so
    // on), so no two files hold the same text.
    float volume = 0.0f;
    for (auto& path : relativePaths)
    {
        auto file = presets.getChildFile (path);
        // Creates any sub-folders a path names, such as "sub" for "sub/Keys.pq7k".
        file.getParentDirectory().createDirectory();
        volume += 0.01f;
        file.replaceWithText (programDocument ({ { "version", "5" }, { "mastervolume", juce::String (volume).toStdString() } }));
    }
    PluginSettings settings;
    // Stores the base folder, not "presets": getPresetDirectory appends "presets/" itself, so the
    // folder returned here is the one the next OrvCore reads.
    EXPECT_TRUE (settings.set (ParamIds::presetDirectory, base.getFullPathName() + "/").wasOk());
    return presets;
}

juce::String relativeCurrent (OrvCore& core, const juce::File& presets)
{
    const auto current = core.getCurrentPresetPath();
    // No current preset gives an empty string rather than a relative path, so the tables below can
    // expect "".
    return current.isEmpty() ? juce::String() : juce::File (current).getRelativePathFrom (presets);
}

} // namespace

TEST (Presets, FirstConstructionInstallsTheBankAndLoadsDefault)
{
    useEmptyHome();
    const auto folder = settingsPresetFolder();
    // The install happens only while the folder is missing; InstallStaysInsideThePresetFolder
    // shows that a second install does nothing once it exists.
    ASSERT_FALSE (folder.exists());

    OrvCore core;
    EXPECT_EQ (core.getPresetDirectory(), folder.getFullPathName() + "/");

    const auto files = presetFilesBelow (folder);
    EXPECT_EQ (files.size(), 339);
    int depths[4] = {};
    for (auto& f : files)
        ++depths[juce::jmin (3, juce::StringArray::fromTokens (f.getRelativePathFrom (folder), "/", {}).size() - 1)];
    EXPECT_EQ (depths[0], 1);
    EXPECT_EQ (depths[1], 40);
    EXPECT_EQ (depths[2], 298);
    EXPECT_EQ (depths[3], 0);

    const auto defaultFile = folder.getChildFile ("Default.pq7k");
    ASSERT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (core.getCurrentPresetPath(), defaultFile.getFullPathName());
    EXPECT_EQ (core.params->programName.get(), "Default");

    // a written file is a complete one-program document of the bank's version
    auto document = juce::parseXML (defaultFile);
    auto* program = ProgramXml::programOf (document.get());
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->getIntAttribute ("version"), 3);
    // The default program's absolute category is written back unchanged, although it placed the
    // file directly in the preset folder.
    EXPECT_EQ (program->getStringAttribute ("category"), "/Users/factory/Documents/ORV-Q-7/presets");
    EXPECT_FLOAT_EQ (valueOf (core, "numberofvoices"), (float) program->getDoubleAttribute ("numberofvoices"));
    EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff2"), (float) program->getDoubleAttribute ("paramfiltercutoff2"));

    // a second construction writes nothing
    const auto edited = files.getFirst();
    // Edits one file, deletes another and rewrites the default to show that a second construction
    // neither restores nor overwrites anything.
    edited.replaceWithText ("edited by the user");
    const auto removed = files.getLast();
    removed.deleteFile();
    defaultFile.replaceWithText (programDocument ({ { "version", "5" }, { "mastervolume", "0.125" } }));
    OrvCore second;
    EXPECT_EQ (edited.loadFileAsString(), "edited by the user");
    EXPECT_FALSE (removed.exists());
    EXPECT_EQ (presetFilesBelow (folder).size(), 338);
    // 0.125 can only come from the rewritten Default.pq7k, so the default is read from disk, not
    // from the bank.
    EXPECT_FLOAT_EQ (valueOf (second, "mastervolume"), 0.125f);
}

TEST (Presets, EveryBankProgramLoadsCleanly)
{
    useEmptyHome();
    OrvCore core;
    for (auto& file : presetFilesBelow (settingsPresetFolder()))
    {
        // Each loaded program must be named after its file, and every parameter's normalised value
        // must be finite and within 0..1.
        PresetFiles::load (file, core);
        ASSERT_EQ (core.params->programName.get(), file.getFileNameWithoutExtension());
        for (auto* p : core.getParameters())
        {
            EXPECT_TRUE (std::isfinite (p->getValue()));
            EXPECT_GE (p->getValue(), 0.0f);
            EXPECT_LE (p->getValue(), 1.0f);
        }
        EXPECT_EQ (valueOf (core, "midilearn"), 0.0f);
        // The bank's tuning tables are all "No Microtuning", so every loaded program must leave
        // the engine on the identity tuning.
        EXPECT_TRUE (engineState (core).isIdentityTuning()) << file.getFullPathName();
    }
}

TEST (Presets, InstallStaysInsideThePresetFolderAndKeepsAnExistingDefault)
{
    const auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("chosen");
    base.createDirectory();
    PluginSettings settings;
    // Written straight into the settings file, without a trailing slash; getPresetDirectory still
    // yields base/presets.
    settings.getFile().setValue (ParamIds::presetDirectory, base.getFullPathName());
    const juce::File folder (settings.getPresetDirectory());
    EXPECT_EQ (folder, base.getChildFile ("presets"));
    EXPECT_FALSE (folder.exists()); // the rule does not create it

    // The cases are a duplicate "Default", escapes through the category "../.." and through the
    // name "../Escape", a backslash in a category, and a program with no name.
    auto bank = juce::parseXML (
        "<orv><programs>"
        "<program programname=\"Default\" category=\"/Users/x/presets\" mastervolume=\"0.1\"/>"
        "<program programname=\"Default\" category=\"\" mastervolume=\"0.9\"/>"
        "<program programname=\"Escape\" category=\"../..\" mastervolume=\"0.3\"/>"
        "<program programname=\"../Escape\" category=\"Pack\" mastervolume=\"0.3\"/>"
        "<program programname=\"Deep\" category=\"Pack\\Sub\" mastervolume=\"0.4\"/>"
        "<program mastervolume=\"0.5\"/>"
        "</programs></orv>");
    settings.writeFactoryPresets (*bank);

    // Searches from the parent of base, so a file written outside the preset folder would also be
    // found.
    const auto written = presetFilesBelow (base.getParentDirectory());
    for (auto& f : written)
        EXPECT_TRUE (f.isAChildOf (folder)) << f.getFullPathName();
    // Three files result: the first "Default" (the duplicate is skipped, as its 0.1 volume shows),
    // "Pack/Sub/Deep" with the backslash turned into a folder, and the unnamed program under "Not
    // Saved". Neither escaping program is written.
    EXPECT_EQ (written.size(), 3);
    EXPECT_TRUE (folder.getChildFile ("Pack/Sub/Deep.pq7k").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Not Saved/Not Saved.pq7k").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Default.pq7k").loadFileAsString().contains ("mastervolume=\"0.1\""));

    // the folder exists now: a second install changes nothing
    folder.getChildFile ("Pack/Sub/Deep.pq7k").deleteFile();
    // The folder now exists, so the deleted file is not written again.
    settings.writeFactoryPresets (*bank);
    EXPECT_FALSE (folder.getChildFile ("Pack/Sub/Deep.pq7k").exists());
}

TEST (Presets, FolderRules)
{
    PluginSettings settings;
    const auto fallback = settingsPresetFolder().getFullPathName() + "/";
    EXPECT_EQ (settings.getPresetDirectory(), fallback);

    // Empty, relative and nonexistent stored folders all fall back.
    for (auto* stored : { "", "relative/folder", "/no/such/folder/anywhere" })
    {
        settings.getFile().setValue (ParamIds::presetDirectory, stored);
        EXPECT_EQ (settings.getPresetDirectory(), fallback) << stored;
    }
    // "presets/" is added whether or not the input ends in a slash.
    EXPECT_EQ (PluginSettings::appendPresetsFolder ("/a/ORV-Q-7/"), "/a/ORV-Q-7/presets/");
    EXPECT_EQ (PluginSettings::appendPresetsFolder ("/a/b"), "/a/b/presets/");
}

TEST (Presets, DefaultPresetIsTheOneInThePresetFolderElseTheFirstInSortedOrder)
{
    // the one "Save as Default Preset" writes wins over those of sub-folders
    const auto presets = useUserPresetFolder ({ "b/Default.pq7k", "Default.pq7k", "A/Default.pq7k" });
    {
        OrvCore core;
        EXPECT_EQ (relativeCurrent (core, presets), "Default.pq7k");
        EXPECT_EQ (core.params->programName.get(), "Default");
    }
    // With no default at the top, the first in sorted order wins: "A" comes before "b", which also
    // shows the order ignores case.
    presets.getChildFile ("Default.pq7k").deleteFile();
    {
        OrvCore core;
        EXPECT_EQ (relativeCurrent (core, presets), "A/Default.pq7k");
    }
    // one in the preset folder itself whose extension differs in case still wins
    ASSERT_TRUE (presets.getChildFile ("A/Default.pq7k").copyFileTo (presets.getChildFile ("Default.PQ7K")));
    OrvCore core;
    EXPECT_EQ (relativeCurrent (core, presets), "Default.PQ7K");
}

TEST (Presets, EmptyPresetFolderLoadsNothing)
{
    useUserPresetFolder ({});
    OrvCore core;
    EXPECT_EQ (core.getCurrentPresetPath(), "");
    // "Startup" is the built-in program name when nothing is loaded.
    EXPECT_EQ (core.params->programName.get(), "Startup");
    // Choosing a user folder means nothing is installed into the fallback folder.
    EXPECT_EQ (presetFilesBelow (settingsPresetFolder()).size(), 0);
}

// A default preset that is not a program (not text, larger than any program, nested too deep) is
// not loaded, and the instance names no preset: it starts with its built-in initial sound and its
// state names no file, as without a default preset, so that a host can tell.
TEST (Presets, ADefaultThatIsNotAProgramIsNotNamed)
{
    const std::pair<const char*, std::function<void (const juce::File&)>> cases[] = {
        { "random bytes", [] (const juce::File& file)
          {
              juce::MemoryBlock bytes (5000);
              // A fixed seed makes the random bytes the same on every run.
              juce::Random random (7);
              random.fillBitsRandomly (bytes.getData(), bytes.getSize());
              ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
          } },
        { "larger than any program", [] (const juce::File& file)
          {
              // Grows the file to 3 GiB; only its size matters to this case.
              std::filesystem::resize_file (file.getFullPathName().toStdString(), 3ull * 1024 * 1024 * 1024);
          } },
        { "nested 40 levels deep", [] (const juce::File& file)
          {
              // 37 levels of <a> plus orv, programs and program make the 40 levels named.
              ASSERT_TRUE (file.replaceWithText ("<orv><programs><program version=\"5\">"
                                                 + juce::String::repeatedString ("<a>", 37)
                                                 + juce::String::repeatedString ("</a>", 37) + "</program></programs></orv>"));
          } },
    };
    for (const auto& [name, write] : cases)
    {
        // Each case starts from a fresh home and a freshly written default file.
        useEmptyHome();
        const auto presets = useUserPresetFolder ({ "Default.pq7k" });
        write (presets.getChildFile ("Default.pq7k"));
        OrvCore core;
        EXPECT_EQ (core.getCurrentPresetPath(), "") << name;
        EXPECT_EQ (core.params->programName.get(), "Startup") << name;
        const auto state = core.createStateXml ({});
        ASSERT_NE (ProgramXml::programOf (state.get()), nullptr);
        // The saved state must still hold a program, but its path attribute names no file.
        EXPECT_EQ (ProgramXml::programOf (state.get())->getStringAttribute ("path"), "") << name;
    }
}

TEST (Presets, SteppingWalksTheNaturallySortedList)
{
    const auto presets = useUserPresetFolder ({ "Bass 10.pq7k", "Bass 2.pq7k", "Pad 3.pq7k", "pad 2.pq7k",
                                                "sub/Keys.pq7k", "notes.txt" });
    // A directory with the preset extension, a symbolic link from sub/loop back to the presets
    // folder (a loop) and notes.txt must all be left out of the list.
    presets.getChildFile ("folder.pq7k").createDirectory();
    ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("sub/loop"), true));

    OrvCore core;
    juce::Array<juce::File> list;
    collectPresetFiles (list, core);
    juce::StringArray names;
    for (auto& f : list)
        names.add (f.getRelativePathFrom (presets));
    // Natural order: "Bass 2" comes before "Bass 10" by number, and "pad 2" before "Pad 3" because
    // case is ignored.
    EXPECT_EQ (names.joinIntoString (","), "Bass 2.pq7k,Bass 10.pq7k,pad 2.pq7k,Pad 3.pq7k,sub/Keys.pq7k");

    struct Step
    {
        int delta;
        const char* expected; // the current preset after the step
    };
    // With no current preset, -1 does nothing and +1 loads the first file; at either end the step
    // keeps the current file: -1 on "Bass 2" and +1 on "sub/Keys".
    const Step steps[] = { { -1, "" },          { +1, "Bass 2.pq7k" }, { -1, "Bass 2.pq7k" }, { +1, "Bass 10.pq7k" },
                           { +1, "pad 2.pq7k" }, { +1, "Pad 3.pq7k" },  { +1, "sub/Keys.pq7k" },
                           { +1, "sub/Keys.pq7k" }, { -1, "Pad 3.pq7k" } };
    for (auto& s : steps)
    {
        core.requestPresetStep (s.delta);
        EXPECT_EQ (relativeCurrent (core, presets), s.expected) << s.delta;
    }
    EXPECT_EQ (core.params->programName.get(), "Pad 3");

    // a current preset that is not in the list: forward loads the first file
    core.params->presetPath.set ("/somewhere/else.pq7k");
    core.requestPresetStep (-1);
    EXPECT_EQ (core.getCurrentPresetPath(), "/somewhere/else.pq7k");
    core.requestPresetStep (+1);
    EXPECT_EQ (relativeCurrent (core, presets), "Bass 2.pq7k");
}

TEST (Presets, StepsFromOtherThreadsRunOnTheMessageThread)
{
    const auto presets = useUserPresetFolder ({ "One.pq7k", "Two.pq7k" });
    OrvCore core;
    // Called off the message thread, the step is only posted; join makes sure the call has
    // returned before the check.
    std::thread other ([&core] { core.requestPresetStep (+1); });
    other.join();
    EXPECT_EQ (core.getCurrentPresetPath(), ""); // not yet: posted
    pumpMessagesUntil ([&] { return core.getCurrentPresetPath().isNotEmpty(); });
    EXPECT_EQ (relativeCurrent (core, presets), "One.pq7k");
}

TEST (Presets, ProgramChangeLoadsTheFileAtThatPosition)
{
    juce::StringArray files;
    for (int i = 0; i < 10; ++i)
        files.add ("P" + juce::String (i) + ".pq7k");
    const auto presets = useUserPresetFolder (files);

    OrvCore core;
    // With the settings key absent, program changes are disabled, so the request for index 2 loads
    // nothing.
    EXPECT_TRUE (core.midiProgramChangeDisabled.load()); // key absent
    core.requestProgramChange (2);
    pumpMessages();
    EXPECT_EQ (core.getCurrentPresetPath(), "");

    core.midiProgramChangeDisabled = false;
    core.requestProgramChange (3);
    core.requestProgramChange (7);
    // Two requests are made before pumping; the wait ends on P7, the later one.
    pumpMessagesUntil ([&] { return relativeCurrent (core, presets) == "P7.pq7k"; });
    EXPECT_EQ (relativeCurrent (core, presets), "P7.pq7k");

    core.requestProgramChange (0);
    pumpMessagesUntil ([&] { return relativeCurrent (core, presets) == "P0.pq7k"; });
    EXPECT_EQ (relativeCurrent (core, presets), "P0.pq7k");

    // Index 10 equals the list size, so the request is ignored and P0 stays.
    core.requestProgramChange (10); // beyond the list
    pumpMessages();
    EXPECT_EQ (relativeCurrent (core, presets), "P0.pq7k");

    // While MIDI learn is on, neither a program change nor a step changes the preset.
    setParam (core, ParamIds::midiLearn, 1.0f);
    core.requestProgramChange (5);
    pumpMessages();
    core.requestPresetStep (+1);
    EXPECT_EQ (relativeCurrent (core, presets), "P0.pq7k");
}

TEST (Presets, FactoryBankIsWellFormed)
{
    auto bank = PluginSettings::loadFactoryBank();
    ASSERT_NE (bank, nullptr);
    auto* programs = bank->getChildByName ("programs");
    ASSERT_NE (programs, nullptr);
    EXPECT_EQ (programs->getNumChildElements(), 339);

    std::map<int, int> versions, records;
    // Categories containing "/Users/" mark the default; a slash elsewhere means two folder levels,
    // and none means one.
    int twoLevels = 0, oneLevel = 0, defaults = 0;
    std::set<juce::String> paths;
    for (auto* p : programs->getChildIterator())
    {
        const int version = p->getIntAttribute ("version");
        ++versions[version];
        const auto category = p->getStringAttribute ("category");
        const auto name = p->getStringAttribute ("programname");
        if (category.contains ("/Users/"))
            ++defaults;
        else if (category.containsChar ('/'))
            ++twoLevels;
        else
            ++oneLevel;
        // Paths must be unique with names compared in lower case; the default's path is just its
        // name, as its file sits at the top.
        EXPECT_TRUE (paths.insert ((category.contains ("/Users/") ? juce::String() : category + "/") + name.toLowerCase()).second)
            << name;
        EXPECT_FALSE (name.containsAnyOf ("/\\:*?\"<>|")) << name;

        // Attributes no bank program may carry.
        for (auto* never : { "arpextramode1", "arpextramode2", "midipanelmode", "presetup", "presetdown", "paramfxlock",
                             "midilearn", "midiclear", "midiclock" })
            EXPECT_FALSE (p->hasAttribute (never)) << name << " " << never;
        // Version-dependent contents: envtone1 only from version 2, 12 voice tunings from version
        // 3 (8 before), detunevco2 from version 2 and pan from version 3.
        EXPECT_EQ (p->hasAttribute ("envtone1"), version > 1) << name;
        EXPECT_EQ (p->getChildByName ("midimap"), nullptr);
        auto* tuning = p->getChildByName ("tuningtable");
        ASSERT_NE (tuning, nullptr);
        EXPECT_EQ (tuning->getStringAttribute ("name"), "No Microtuning");
        EXPECT_EQ (tuning->getNumChildElements(), 128);
        auto* calibrationRecords = p->getChildByName ("voicetunings");
        ASSERT_NE (calibrationRecords, nullptr);
        const int count = calibrationRecords->getNumChildElements();
        EXPECT_EQ (count, version >= 3 ? 12 : 8) << name;
        EXPECT_EQ (calibrationRecords->getChildElement (0)->hasAttribute ("detunevco2"), version >= 2);
        EXPECT_EQ (calibrationRecords->getChildElement (0)->hasAttribute ("pan"), version >= 3);
    }
    EXPECT_EQ (versions[1], 178);
    EXPECT_EQ (versions[2], 6);
    EXPECT_EQ (versions[3], 155);
    EXPECT_EQ (twoLevels, 298);
    EXPECT_EQ (oneLevel, 40);
    EXPECT_EQ (defaults, 1);
}
