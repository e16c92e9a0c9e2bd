#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PresetMenuTestSupport.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"
#include "processor/SafeFile.h"

using namespace orvtest;

namespace
{
// Runs `action` in a child process in which no file may grow past `limitBytes` (a write past it
// fails as on a full disk). Returns the action's result (0..255), or -1 when the child did not
// end normally.
int runWithFileSizeLimit (rlim_t limitBytes, const std::function<int()>& action)
{
    const pid_t child = fork();
    if (child == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { limitBytes, limitBytes };
        setrlimit (RLIMIT_FSIZE, &limit);
        _exit (action());
    }
    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

// Every file below `folder` (hidden ones included) with its content; the empty files that the
// instances lock are left out.
std::map<juce::String, juce::MemoryBlock> contentsBelow (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> contents;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (! file.getFileName().endsWith (".lock"))
            file.loadFileAsData (contents[file.getRelativePathFrom (folder)]);
    return contents;
}

juce::File settingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Brenwick/ORV-Q-7.xml");
}

// What a writer that fails must keep, as bits of the child's result.
enum Kept
{
    reported = 1,    // the failure was shown, naming the file
    sameName = 2,    // the program name did not change
    samePath = 4,    // the current preset path did not change
    all = reported | sameName | samePath
};

// `target`: the file written, or the folder the failing file lies in.
int keptBits (ChooserFixture& f, const juce::String& name, const juce::String& path, const juce::File& target)
{
    const bool shown = f.dialogs->errors.size() == 1
                       && f.dialogs->errors.front().message.contains (target.getFullPathName());
    return (shown ? reported : 0) | (f.core.params->programName.get() == name ? sameName : 0)
           | (f.core.getCurrentPresetPath() == path ? samePath : 0);
}
} // namespace

// A write that fails part way (the disk filling up), or at once, leaves the old file byte for
// byte and no temporary file, is shown to the user, and changes neither the program's name nor
// the current preset path; the bank install leaves no preset folder.
TEST (SafeWrites, FailedWritesKeepTheOldFileAndSayWhy)
{
    struct Writer
    {
        const char* what;
        std::function<juce::File (ChooserFixture&)> prepare; // the file (or folder) written to
        std::function<void (ChooserFixture&)> write;
    };
    const Writer writers[] = {
        { "Save Preset... over a preset",
          [] (ChooserFixture& f)
          {
              f.dialogs->saveAnswer = PresetDialogs::SaveChoice { presetFolder(), "Pad" };
              return writePreset (presetFolder(), "Pad.pq7k", 0.25f);
          },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::savePresetId); } },
        { "Save as Default Preset",
          [] (ChooserFixture&) { return writePreset (presetFolder(), "Default.pq7k", 0.25f); },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::saveDefaultPresetId); } },
        { "a setting from the menu",
          [] (ChooserFixture& f)
          {
              EXPECT_TRUE (f.core.settings.set (ParamIds::tuningDirectory, f.home.getFullPathName() + "/tunings/").wasOk());
              return settingsFile();
          },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::disableMidiOutputId); } },
        { "the factory bank install",
          [] (ChooserFixture& f)
          {
              const auto chosen = f.home.getChildFile ("new place");
              chosen.createDirectory();
              EXPECT_TRUE (f.core.settings.set (ParamIds::presetDirectory, chosen.getFullPathName() + "/").wasOk());
              f.dialogs->fileAnswer = chosen;
              return chosen;
          },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::movePresetFolderId); } },
    };

    for (const auto& writer : writers)
        for (const rlim_t limit : { (rlim_t) 0, (rlim_t) 100 })
        {
            SCOPED_TRACE (juce::String (writer.what) + ", " + juce::String ((int) limit) + " bytes writable");
            ChooserFixture f;
            const auto loaded = writePreset (presetFolder(), "Keys/Piano.pq7k");
            PresetFiles::load (loaded, f.core);
            const auto target = writer.prepare (f);
            const auto before = contentsBelow (f.home);

            const int kept = runWithFileSizeLimit (limit, [&]
            {
                writer.write (f);
                return keptBits (f, "Piano", loaded.getFullPathName(), target);
            });

            EXPECT_EQ (kept, all);
            // no file changed, none was added (the bank install leaves its empty install folder,
            // to be finished later)
            auto after = contentsBelow (f.home);
            EXPECT_EQ (after.size(), before.size());
            for (const auto& [path, content] : before)
                EXPECT_TRUE (after[path] == content) << path;
            EXPECT_FALSE (f.home.getChildFile ("new place/presets").exists());
        }
}

// Files written completely by an install that was interrupted stay as they are; the next install
// writes the rest and only then makes the folder the preset folder.
TEST (SafeWrites, InterruptedBankInstallIsFinishedLater)
{
    useFreshHome();
    const auto chosen = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("chosen");
    chosen.createDirectory();
    PluginSettings settings;
    ASSERT_TRUE (settings.set (ParamIds::presetDirectory, chosen.getFullPathName() + "/").wasOk());
    const juce::File folder (settings.getPresetDirectory());
    const auto staging = PluginSettings::installFolderFor (folder);
    EXPECT_EQ (staging, chosen.getChildFile (".presets.install"));

    auto bank = PluginSettings::loadFactoryBank();
    ASSERT_NE (bank, nullptr);
    // the first attempt fails on the first file: no preset folder, nothing half written
    EXPECT_EQ (runWithFileSizeLimit (0, [&] { return settings.writeFactoryPresets (*bank).failed() ? 1 : 0; }), 1);
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (staging.findChildFiles (juce::File::findFiles, true, "*").isEmpty());

    // one that got further left whole files, one of them since changed by hand
    const auto kept = staging.getChildFile ("Default.pq7k");
    kept.replaceWithText ("written before");
    EXPECT_TRUE (settings.writeFactoryPresets (*bank).wasOk());
    EXPECT_FALSE (staging.exists());
    EXPECT_EQ (folder.getChildFile ("Default.pq7k").loadFileAsString(), "written before");
    const auto files = folder.findChildFiles (juce::File::findFiles, true, "*");
    EXPECT_EQ (files.size(), 339);
    for (const auto& file : files)
    {
        if (file.getFileName() != "Default.pq7k")
        {
            ASSERT_NE (ProgramXml::programOf (juce::parseXML (file).get()), nullptr) << file.getFullPathName();
        }
    }
}

// The question about replacing a preset names the file that will be written, extension included,
// and "no" writes nothing.
TEST (SafeWrites, ReplaceQuestionSeesTheFinalName)
{
    struct Case
    {
        const char* typed;
        bool asked;
    };
    for (const auto& c : { Case { "Pad", true }, Case { "Pad.pq7k", true }, Case { "Pad.PQ7K", false },
                           Case { "Pads", false } })
        for (const bool replace : { false, true })
        {
            SCOPED_TRACE (juce::String (c.typed) + (replace ? ", replaced" : ", kept"));
            ChooserFixture f;
            const auto existing = writePreset (presetFolder(), "Pad.pq7k", 0.25f);
            const auto old = existing.loadFileAsString();
            f.dialogs->saveAnswer = PresetDialogs::SaveChoice { presetFolder(), c.typed };
            f.dialogs->replaceAnswer = replace;

            f.chooser.handleMenuResult (PresetChooser::savePresetId);

            if (! c.asked)
            {
                EXPECT_TRUE (f.dialogs->replaceQuestions.empty());
                EXPECT_EQ (existing.loadFileAsString(), old);
                continue;
            }
            ASSERT_EQ (f.dialogs->replaceQuestions.size(), 1u);
            EXPECT_EQ (f.dialogs->replaceQuestions.front(), existing);
            EXPECT_EQ (existing.loadFileAsString() == old, ! replace);
            EXPECT_EQ (f.core.params->programName.get(), replace ? "Pad" : "Startup");
            EXPECT_EQ (f.core.getCurrentPresetPath(), replace ? existing.getFullPathName() : "");
        }
}

// Two instances share the settings file: each save keeps what the other saved meanwhile.
TEST (SharedSettings, TwoInstancesKeepEachOthersChanges)
{
    useFreshHome();
    PluginSettings first, second;
    const auto moved = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("moved");
    moved.createDirectory();

    ASSERT_TRUE (first.set (ParamIds::presetDirectory, moved.getFullPathName() + "/").wasOk());
    ASSERT_TRUE (second.setScale (1.5).wasOk());              // the other editor is resized
    ASSERT_TRUE (first.set (ParamIds::midiOutputDisabled, true).wasOk());
    ASSERT_TRUE (second.set (ParamIds::keyboardVisible, true).wasOk());

    const std::pair<const char*, const char*> expected[] = {
        { ParamIds::presetDirectory, nullptr }, { ParamIds::scale, "1.5" },
        { ParamIds::midiOutputDisabled, "1" }, { ParamIds::keyboardVisible, "1" },
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ (storedSetting (key).value_or ("absent"),
                   value != nullptr ? juce::String (value) : moved.getFullPathName() + "/") << key;
    // each instance now also sees what the other saved
    EXPECT_EQ (second.getPresetDirectory(), moved.getFullPathName() + "/presets/");
    EXPECT_EQ (first.getFile().getValue (ParamIds::scale), "1.5");
}

// A named pipe chosen in an open dialog is refused at once with a message: opening it to read
// would wait for a writer for ever.
TEST (SafeWrites, PipesChosenInDialogsAreRefused)
{
    for (const int id : { (int) PresetChooser::loadPresetId, (int) PresetChooser::loadTuningId })
    {
        ChooserFixture f;
        const auto pipe = f.home.getChildFile ("pipe.pq7k");
        ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
        const auto before = snapshot (f.core);

        // should the action wait on the pipe, a writer that comes after 5 s releases it
        std::atomic<bool> finished { false }, released { false };
        std::thread watchdog ([&]
        {
            for (int waited = 0; waited < 5000 && ! finished; waited += 10)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            if (! finished)
            {
                released = true;
                const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close (fd);
            }
        });
        f.dialogs->fileAnswer = pipe;
        f.chooser.handleMenuResult (id);
        finished = true;
        watchdog.join();

        EXPECT_FALSE (released) << id;
        ASSERT_EQ (f.dialogs->errors.size(), 1u) << id;
        EXPECT_TRUE (f.dialogs->errors.front().message.contains (pipe.getFullPathName()));
        EXPECT_EQ (snapshot (f.core), before);
        EXPECT_FALSE (storedSetting (ParamIds::tuningDirectory).has_value());
    }
}
