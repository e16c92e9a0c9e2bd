#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <functional>
#include <map>
#include <pthread.h>
#include <regex>
#include <sys/file.h>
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
#include "ui/presets/PresetRows.h"

using namespace orvtest;

namespace
{
// Runs `action` in a child process, after `prepare` there. Returns the action's result (0..255),
// or -1 when the child did not end normally.
int runInChild (const std::function<void()>& prepare, const std::function<int()>& action)
{
    const pid_t child = fork();
    if (child == 0)
    {
        prepare();
        _exit (action());
    }
    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

// Runs `action` in a child process in which no file may grow past `limitBytes` (a write past it
// fails as on a full disk).
int runWithFileSizeLimit (rlim_t limitBytes, const std::function<int()>& action)
{
    return runInChild ([limitBytes]
                       {
                           std::signal (SIGXFSZ, SIG_IGN);
                           const rlimit limit { limitBytes, limitBytes };
                           setrlimit (RLIMIT_FSIZE, &limit);
                       },
                       action);
}

// Runs `action` in a child process as the given user (the child exits with 99 where it cannot
// become that user).
int runAsUser (uid_t user, gid_t group, const std::function<int()>& action)
{
    return runInChild ([user, group]
                       {
                           if (geteuid() != user
                               && (setgroups (0, nullptr) != 0 || setgid (group) != 0 || setuid (user) != 0))
                               _exit (99);
                       },
                       action);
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

// The names of the files in `folder` (not below it), hidden ones included.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

// Whether the menu, the list that stepping and program changes use, and the browser all list
// `file`.
bool listedEverywhere (ChooserFixture& f, const juce::File& file)
{
    juce::Array<juce::File> stepList;
    collectPresetFiles (stepList, f.core);
    bool inBrowser = false;
    for (const auto& row : scanPresetRows (presetFolder(), ParamIds::presetExtension))
        inBrowser = inBrowser || row.fullPath == file.getFullPathName();
    f.chooser.buildMenu();
    bool inMenu = false;
    for (int id = PresetChooser::firstPresetFileId; f.chooser.getPresetPathForItem (id).isNotEmpty(); ++id)
        inMenu = inMenu || f.chooser.getPresetPathForItem (id) == file.getFullPathName();
    return stepList.contains (file) && inBrowser && inMenu;
}

// Holds a lock file as another process would: through a file description of its own.
class HeldLock
{
public:
    explicit HeldLock (const juce::File& file)
        : descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        locked = descriptor >= 0 && ::flock (descriptor, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { release(); }

    void release()
    {
        if (descriptor >= 0)
            ::close (descriptor);
        descriptor = -1;
    }

    bool locked = false;

private:
    int descriptor;
};

void ignoreSignal (int) {}

// Interrupts the calling thread with a signal every 100 microseconds while it lives, so that its
// sleeps end long before the time they asked for (nanosleep returns early on a signal).
class SleepInterrupter
{
public:
    SleepInterrupter() : target (pthread_self())
    {
        struct sigaction action = {};
        action.sa_handler = ignoreSignal;
        sigemptyset (&action.sa_mask);
        sigaction (SIGUSR1, &action, &previous);
        thread = std::thread ([this]
        {
            while (! finished)
            {
                pthread_kill (target, SIGUSR1);
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }
        });
    }

    ~SleepInterrupter()
    {
        finished = true;
        thread.join();
        sigaction (SIGUSR1, &previous, nullptr);
    }

private:
    pthread_t target;
    struct sigaction previous = {};
    std::atomic<bool> finished { false };
    std::thread thread;
};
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
            // no file changed, none was added (the bank install leaves no install folder either)
            auto after = contentsBelow (f.home);
            EXPECT_EQ (after.size(), before.size());
            for (const auto& [path, content] : before)
                EXPECT_TRUE (after[path] == content) << path;
            EXPECT_FALSE (f.home.getChildFile ("new place/presets").exists());
            EXPECT_FALSE (f.home.getChildFile ("new place/.presets.install").exists());
        }
}

// An install that fails takes back everything it wrote. One whose process was killed leaves its
// install folder, with whole files and temporary ones; the next install removes it and starts
// again from the start. Only a complete bank becomes the preset folder.
TEST (SafeWrites, FailedOrKilledInstallsStartAgain)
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

    // the disk is full from the first file on; a name the file system refuses comes after two
    // files that were written
    const auto tooLong = juce::String::repeatedString ("n", 300);
    const auto failsLater = juce::parseXML ("<orv><programs><program programname=\"Default\" category=\"\"/>"
                                            "<program programname=\"One\" category=\"Bass\"/>"
                                            "<program programname=\""
                                            + tooLong
                                            + "\" category=\"Bass\"/>"
                                              "</programs></orv>");
    ASSERT_NE (failsLater, nullptr);
    EXPECT_EQ (runWithFileSizeLimit (0, [&] { return settings.writeFactoryPresets (*bank).failed() ? 1 : 0; }), 1);
    EXPECT_FALSE (folder.exists());
    EXPECT_FALSE (staging.exists());
    const auto failed = settings.writeFactoryPresets (*failsLater);
    EXPECT_TRUE (failed.getErrorMessage().contains (tooLong)) << failed.getErrorMessage();
    EXPECT_FALSE (folder.exists());
    EXPECT_FALSE (staging.exists());

    // what a killed install left: a whole file, since changed by hand, and a temporary one
    ASSERT_TRUE (staging.createDirectory().wasOk());
    ASSERT_TRUE (staging.getChildFile ("Default.pq7k").replaceWithText ("written before"));
    writePreset (staging, "Bass/.Acid.pq7k.3f2a9c.saving");
    EXPECT_TRUE (settings.writeFactoryPresets (*bank).wasOk());
    EXPECT_FALSE (staging.exists());
    const auto files = folder.findChildFiles (juce::File::findFiles, true, "*");
    EXPECT_EQ (files.size(), 339);
    for (const auto& file : files)
        ASSERT_NE (ProgramXml::programOf (juce::parseXML (file).get()), nullptr) << file.getFullPathName();
}

// An install that finds another instance's install lock held (a host frozen part way through an
// install) waits for it the given time by the clock, whatever its sleeps do, then gives up with
// the reason and leaves no preset folder; the next try, with the lock free, installs.
TEST (SafeWrites, AnInstallWaitsForAHeldLockItsTimeByTheClock)
{
    useEmptyHome();
    PluginSettings settings;
    const juce::File folder (settings.getPresetDirectory());
    const auto bank = juce::parseXML ("<orv><programs><program programname=\"Default\" category=\"\"/>"
                                      "<program programname=\"One\" category=\"Bass\"/></programs></orv>");
    ASSERT_NE (bank, nullptr);

    ASSERT_TRUE (settings.getSettingsFile().getParentDirectory().createDirectory().wasOk());
    HeldLock other (settings.getSettingsFile().getSiblingFile (".ORV-Q-7.install.lock"));
    ASSERT_TRUE (other.locked);

    constexpr int waitMs = 200;
    const auto start = std::chrono::steady_clock::now();
    juce::Result result = juce::Result::ok();
    {
        const SleepInterrupter interrupter;
        result = settings.writeFactoryPresets (*bank, waitMs);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("another instance has been installing the factory presets"))
        << result.getErrorMessage();
    EXPECT_GE (waited.count(), waitMs);
    EXPECT_LT (waited.count(), waitMs + 5000);
    EXPECT_FALSE (folder.exists());
    EXPECT_FALSE (PluginSettings::installFolderFor (folder).exists());

    other.release();
    const auto later = settings.writeFactoryPresets (*bank, waitMs);
    EXPECT_TRUE (later.wasOk()) << later.getErrorMessage();
    EXPECT_TRUE (folder.getChildFile ("Default.pq7k").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Bass/One.pq7k").existsAsFile());
}

// Once a wait for a held install lock has given up, later installs in the process (other
// instances among them) try the lock once without waiting, so a host that makes many instances
// pays one wait, not one each. An install that takes the lock again ends that: a lock held later
// is waited for again. Whether the lock is held can be asked without waiting.
TEST (SafeWrites, AfterAGivenUpWaitLaterInstallsTryTheLockOnce)
{
    useEmptyHome();
    PluginSettings settings;
    const juce::File folder (settings.getPresetDirectory());
    const auto bank = juce::parseXML ("<orv><programs><program programname=\"Default\" category=\"\"/></programs></orv>");
    ASSERT_NE (bank, nullptr);
    EXPECT_FALSE (settings.isInstallLockHeld());
    ASSERT_TRUE (settings.getSettingsFile().getParentDirectory().createDirectory().wasOk());
    const auto lockFile = settings.getSettingsFile().getSiblingFile (".ORV-Q-7.install.lock");

    constexpr int waitMs = 500;
    const auto install = [&] (PluginSettings& by, juce::Result& result)
    {
        const auto start = std::chrono::steady_clock::now();
        result = by.writeFactoryPresets (*bank, waitMs);
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    };
    auto result = juce::Result::ok();
    {
        HeldLock other (lockFile);
        ASSERT_TRUE (other.locked);
        EXPECT_TRUE (settings.isInstallLockHeld());
        EXPECT_GE (install (settings, result), waitMs);
        EXPECT_TRUE (result.failed());
        for (int i = 0; i < 3; ++i)
        {
            PluginSettings another;
            EXPECT_LT (install (another, result), waitMs) << "install " << i;
            EXPECT_TRUE (result.getErrorMessage().contains ("another instance is still installing the factory presets"))
                << result.getErrorMessage();
        }
        EXPECT_FALSE (folder.exists());
    }
    EXPECT_FALSE (settings.isInstallLockHeld());
    install (settings, result);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (folder.getChildFile ("Default.pq7k").existsAsFile());

    ASSERT_TRUE (folder.deleteRecursively());
    {
        HeldLock again (lockFile);
        ASSERT_TRUE (again.locked);
        EXPECT_GE (install (settings, result), waitMs);
        EXPECT_TRUE (result.getErrorMessage().contains ("another instance has been installing")) << result.getErrorMessage();
    }
    install (settings, result); // taken: this process waits again for a lock held later
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
}

// A name typed into the save dialog that fits the file system is saved, however close to the
// limit on a name's length and whatever the letter case of its extension, and the menu, stepping
// and program changes, and the browser list the saved preset. A name too long is refused with the
// reason shown. No temporary file stays either way.
TEST (SafeWrites, TypedNamesThatFitAreSavedAndListed)
{
    struct Case
    {
        juce::String typed;
        juce::String fileName; // empty: refused
    };
    const auto n = [] (int count) { return juce::String::repeatedString ("n", count); };
    const auto twoByteName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125); // 250 bytes
    const Case cases[] = {
        { "Pad.PQ7K", "Pad.PQ7K" },
        { "Pad.Pq7k", "Pad.Pq7k" },
        { n (225), n (225) + ".pq7k" },
        { n (250), n (250) + ".pq7k" }, // 255 bytes, the longest name the disk takes
        { twoByteName + ".PQ7K", twoByteName + ".PQ7K" },
        { n (251), {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ChooserFixture f;
        f.dialogs->saveAnswer = PresetDialogs::SaveChoice { presetFolder(), c.typed };
        f.chooser.handleMenuResult (PresetChooser::savePresetId);

        if (c.fileName.isEmpty())
        {
            ASSERT_EQ (f.dialogs->errors.size(), 1u);
            EXPECT_TRUE (f.dialogs->errors.front().message.contains ("too long")) << f.dialogs->errors.front().message;
            EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray());
            continue;
        }
        const auto saved = presetFolder().getChildFile (c.fileName);
        EXPECT_TRUE (f.dialogs->errors.empty());
        EXPECT_EQ (fileNamesIn (presetFolder()), juce::StringArray (c.fileName));
        EXPECT_EQ (f.core.getCurrentPresetPath(), saved.getFullPathName());
        EXPECT_TRUE (listedEverywhere (f, saved));
    }
}

// Replacing a file keeps what the user made of it: a preset, the default preset or the settings
// file that is a symbolic link (or a chain of them) stays one, and the file it leads to gets the
// new content, in its own folder; the replaced file keeps its permission bits.
TEST (SafeWrites, ReplacedFilesKeepTheirLinksAndPermissions)
{
    struct Writer
    {
        const char* what;
        std::function<juce::File (ChooserFixture&)> target;
        std::function<void (ChooserFixture&)> write;
    };
    const Writer writers[] = {
        { "Save Preset... over a preset",
          [] (ChooserFixture& f)
          {
              f.dialogs->saveAnswer = PresetDialogs::SaveChoice { presetFolder(), "Pad" };
              return presetFolder().getChildFile ("Pad.pq7k");
          },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::savePresetId); } },
        { "Save as Default Preset", [] (ChooserFixture&) { return presetFolder().getChildFile ("Default.pq7k"); },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::saveDefaultPresetId); } },
        { "a setting from the menu", [] (ChooserFixture&) { return settingsFile(); },
          [] (ChooserFixture& f) { f.chooser.handleMenuResult (PresetChooser::disableMidiOutputId); } },
    };
    enum Shape
    {
        plainFile,
        absoluteLink, // the target is a link to a file in another folder
        relativeLinkChain // a relative link to a relative link to that file
    };
    struct Case
    {
        Shape shape;
        mode_t mode;
    };

    for (const auto& writer : writers)
        for (const auto& c :
             { Case { plainFile, 0664 }, Case { absoluteLink, 0600 }, Case { relativeLinkChain, 0640 } })
        {
            SCOPED_TRACE (juce::String (writer.what) + ", shape " + juce::String ((int) c.shape));
            ChooserFixture f;
            const auto target = writer.target (f);
            target.getParentDirectory().createDirectory();
            const auto real = c.shape == plainFile
                                  ? target
                                  : f.home.getChildFile ("kept elsewhere").getChildFile (target.getFileName());
            real.getParentDirectory().createDirectory();
            // a settings document without values: the settings writer replaces only files it can read
            ASSERT_TRUE (real.replaceWithText ("<PROPERTIES/>"));
            ASSERT_EQ (chmod (real.getFullPathName().toRawUTF8(), c.mode), 0);
            if (c.shape == absoluteLink)
            {
                ASSERT_EQ (symlink (real.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()), 0);
            }
            const auto middle = f.home.getChildFile ("links").getChildFile (target.getFileName());
            if (c.shape == relativeLinkChain)
            {
                middle.getParentDirectory().createDirectory();
                ASSERT_EQ (symlink (real.getRelativePathFrom (middle.getParentDirectory()).toRawUTF8(),
                                    middle.getFullPathName().toRawUTF8()),
                           0);
                ASSERT_EQ (symlink (middle.getRelativePathFrom (target.getParentDirectory()).toRawUTF8(),
                                    target.getFullPathName().toRawUTF8()),
                           0);
            }

            writer.write (f);

            EXPECT_TRUE (f.dialogs->errors.empty());
            EXPECT_EQ (target.isSymbolicLink(), c.shape != plainFile);
            EXPECT_EQ (middle.isSymbolicLink(), c.shape == relativeLinkChain);
            const auto written = real.loadFileAsString();
            EXPECT_TRUE (written.startsWith ("<?xml")) << written;
            struct stat status
            {
            };
            ASSERT_EQ (lstat (real.getFullPathName().toRawUTF8(), &status), 0);
            EXPECT_TRUE (S_ISREG (status.st_mode));
            EXPECT_EQ (status.st_mode & 0777, c.mode);
            for (const auto& folder : { target.getParentDirectory(), real.getParentDirectory() })
            {
                for (const auto& name : fileNamesIn (folder))
                    EXPECT_FALSE (name.endsWith (SafeFile::temporarySuffix)) << name;
            }
        }
}

// Temporary files that writers killed part way left behind are removed when their folder is next
// written to. Those a live writer holds, those changed within the last minute (which a writer may
// be about to rename), and files of other shapes stay: other programs' hidden files that end in
// ".saving" too, with a number or a word of hexadecimal letters before it.
TEST (SafeWrites, StaleTemporaryFilesGoWhenTheirFolderIsWritten)
{
    struct Entry
    {
        const char* name;
        bool old; // last changed ten minutes ago
        bool locked; // a writer holds it
        bool removed;
    };
    const Entry entries[] = {
        { ".Pad.pq7k.1f2e3d4c5b6a7980.orvq7.saving", true, false, true },
        { ".Settings and a name cut sh.000000000000009a.orvq7.saving", true, false, true },
        { ".Bass.pq7k.0123456789abcdef.orvq7.saving", true, true, false },
        { ".Keys.pq7k.00000000000000c5.orvq7.saving", false, false, false },
        { ".notes.orvq7.saving", true, false, false },
        { "Lead.pq7k.6d00000000000000.orvq7.saving", true, false, false },
        { ".Lead.pq7k.6g00000000000000.orvq7.saving", true, false, false },
        { ".Lead.pq7k.6d0000000000000.orvq7.saving", true, false, false }, // 15 digits
        { ".Lead.pq7k.6D00000000000000.orvq7.saving", true, false, false },
        { ".mynotes.2024.saving", true, false, false },
        { ".draft.cafe.saving", true, false, false },
        { ".Pad.pq7k.1f2e3d4c5b6a7980.saving", true, false, false },
    };
    ChooserFixture f;
    std::vector<int> held;
    for (const auto& entry : entries)
    {
        const auto file = presetFolder().getChildFile (entry.name);
        ASSERT_TRUE (file.replaceWithText ("half"));
        if (entry.old)
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (10));
        if (entry.locked)
        {
            held.push_back (::open (file.getFullPathName().toRawUTF8(), O_RDWR));
            ASSERT_EQ (flock (held.back(), LOCK_EX), 0);
        }
    }
    f.dialogs->saveAnswer = PresetDialogs::SaveChoice { presetFolder(), "Pad" };

    f.chooser.handleMenuResult (PresetChooser::savePresetId);

    EXPECT_TRUE (presetFolder().getChildFile ("Pad.pq7k").existsAsFile());
    for (const auto& entry : entries)
        EXPECT_EQ (presetFolder().getChildFile (entry.name).exists(), ! entry.removed) << entry.name;
    for (const int descriptor : held)
        ::close (descriptor);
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

namespace
{
// What the streamed tests write: a header patched after the body, as the framework's WAV writer
// does. The bytes of a complete file.
juce::MemoryBlock streamedContent (juce::OutputStream& out, int bodyBytes, bool& allWritten)
{
    juce::MemoryBlock body ((size_t) bodyBytes);
    for (int i = 0; i < bodyBytes; ++i)
        static_cast<char*> (body.getData())[i] = (char) (i * 7 + 1);
    allWritten = out.write ("HEAD0000", 8);
    for (int done = 0; done < bodyBytes; done += 1000)
        allWritten = out.write (static_cast<const char*> (body.getData()) + done, (size_t) juce::jmin (1000, bodyBytes - done))
                     && allWritten;
    allWritten = out.setPosition (4) && out.write (juce::String (bodyBytes).paddedLeft ('0', 4).toRawUTF8(), 4)
                 && out.setPosition (8 + bodyBytes) && allWritten;
    juce::MemoryBlock whole;
    whole.append ("HEAD", 4);
    whole.append (juce::String (bodyBytes).paddedLeft ('0', 4).toRawUTF8(), 4);
    whole.append (body.getData(), body.getSize());
    return whole;
}

// The hidden temporary files of SafeFile in `folder`.
juce::StringArray temporaryFilesIn (const juce::File& folder)
{
    juce::StringArray found;
    for (const auto& name : fileNamesIn (folder))
        if (name.startsWith (".") && name.endsWith (SafeFile::temporarySuffix))
            found.add (name);
    return found;
}
} // namespace

// A file replaced through a stream, as the host tool writes a WAV file of any length: written in
// pieces with its header patched at the end, it replaces the old file only when complete. A write
// that fails part way (the disk filling up: no file may grow past the limit) or at once makes
// commit() fail with the system's reason, and leaves the old file byte for byte (or none where
// there was none) and no temporary file. A complete one keeps a link and the permission bits.
TEST (SafeWrites, StreamedReplacementsAreWholeOrLeaveTheOldFile)
{
    struct Case
    {
        const char* what;
        rlim_t limit; // bytes a file may have; 0: no limit
        bool existing; // an old file is there
        bool throughLink; // the name given is a link to it
    };
    const Case cases[] = {
        { "nothing writable", 1, true, false },       { "the header only", 100, true, true },
        { "cut in the body", 20000, true, false },     { "cut, no old file", 20000, false, false },
        { "complete", 0, true, false },                { "complete through a link", 0, true, true },
        { "complete, new file", 0, false, false },
    };
    constexpr int bodyBytes = 50000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto home = useEmptyHome();
        const auto real = home.getChildFile ("elsewhere/out.wav");
        const auto named = c.throughLink ? home.getChildFile ("out.wav") : real;
        ASSERT_TRUE (real.getParentDirectory().createDirectory());
        if (c.existing)
        {
            ASSERT_TRUE (real.replaceWithText ("the old file"));
            ASSERT_EQ (chmod (real.getFullPathName().toRawUTF8(), 0640), 0);
        }
        if (c.throughLink)
        {
            ASSERT_EQ (symlink (real.getFullPathName().toRawUTF8(), named.getFullPathName().toRawUTF8()), 0);
        }

        // bit 1: every write succeeded, bit 2: commit() succeeded, bit 4: its reason names the limit
        const auto run = [&]
        {
            SafeFile::Replacement replacement (named);
            bool allWritten = false;
            {
                auto stream = replacement.createStream();
                streamedContent (*stream, bodyBytes, allWritten);
            }
            const auto committed = replacement.commit();
            return (allWritten ? 1 : 0) | (committed.wasOk() ? 2 : 0)
                   | (committed.getErrorMessage() == std::strerror (EFBIG) ? 4 : 0);
        };
        const int outcome = c.limit > 0 ? runWithFileSizeLimit (c.limit, run) : run();

        EXPECT_EQ (outcome, c.limit > 0 ? 4 : 3);
        if (c.limit > 0)
        {
            EXPECT_EQ (real.exists() ? real.loadFileAsString() : "(none)",
                       juce::String (c.existing ? "the old file" : "(none)"));
        }
        else
        {
            bool unused = false;
            juce::MemoryOutputStream scratch;
            const auto expected = streamedContent (scratch, bodyBytes, unused);
            juce::MemoryBlock written;
            EXPECT_TRUE (real.loadFileAsData (written));
            EXPECT_TRUE (written == expected);
            EXPECT_TRUE (scratch.getMemoryBlock() == expected);
        }
        EXPECT_EQ (named.isSymbolicLink(), c.throughLink);
        struct stat status
        {
        };
        if (c.existing)
        {
            ASSERT_EQ (stat (real.getFullPathName().toRawUTF8(), &status), 0);
            EXPECT_EQ (status.st_mode & 0777, 0640u);
        }
        EXPECT_TRUE (temporaryFilesIn (real.getParentDirectory()).isEmpty());
        EXPECT_TRUE (temporaryFilesIn (home).isEmpty());
    }
}

// While the stream is written, the new bytes are in a hidden temporary file beside the target,
// which a writer into the same folder leaves alone; a replacement given up without commit()
// (its owner failed part way, or was destroyed) removes it and leaves the target as it was. A
// stream kept past its replacement (an audio writer that writes its header when it goes) writes
// nothing. A folder, or an empty name, fails at once and makes no file.
TEST (SafeWrites, AbandonedStreamedReplacementsLeaveNothing)
{
    const auto home = useEmptyHome();
    const auto target = home.getChildFile ("render.wav");
    ASSERT_TRUE (target.replaceWithText ("the old file"));

    std::unique_ptr<juce::OutputStream> keptStream;
    {
        SafeFile::Replacement replacement (target);
        ASSERT_TRUE (replacement.getStatus().wasOk());
        keptStream = replacement.createStream();
        EXPECT_TRUE (keptStream->write ("new bytes", 9));
        const auto temporaries = temporaryFilesIn (home);
        ASSERT_EQ (temporaries.size(), 1);
        EXPECT_TRUE (std::regex_match (temporaries[0].toStdString(),
                                       std::regex (R"(\.render\.wav\.[0-9a-f]{16}\.orvq7\.saving)")))
            << temporaries[0];
        EXPECT_EQ (replacement.getTemporaryFile(), home.getChildFile (temporaries[0]));
        EXPECT_EQ (home.getChildFile (temporaries[0]).loadFileAsString(), "new bytes");

        // another file written into the folder meanwhile keeps it, however old it looks
        home.getChildFile (temporaries[0]).setLastModificationTime (juce::Time::getCurrentTime()
                                                                   - juce::RelativeTime::minutes (10));
        EXPECT_TRUE (SafeFile::writeText (home.getChildFile ("other.txt"), "other").wasOk());
        EXPECT_TRUE (home.getChildFile (temporaries[0]).existsAsFile());
    }
    EXPECT_FALSE (keptStream->write ("late", 4));
    keptStream.reset();
    EXPECT_EQ (target.loadFileAsString(), "the old file");
    EXPECT_TRUE (temporaryFilesIn (home).isEmpty());

    for (const auto& refused : { home, juce::File() })
    {
        SafeFile::Replacement replacement (refused);
        EXPECT_TRUE (replacement.getStatus().failed());
        EXPECT_EQ (replacement.getTemporaryFile(), juce::File());
        EXPECT_FALSE (replacement.createStream()->write ("x", 1));
        EXPECT_TRUE (replacement.commit().failed());
    }
    EXPECT_EQ (fileNamesIn (home), juce::StringArray ({ "other.txt", "render.wav" }));
}

// A file its user may not write to (write bits off) is not replaced behind that protection: the
// write fails with the system's reason and leaves the file, its bits and the folder as they were,
// as the shell's ">" refuses it, also where the file is reached through a link. The privileged
// user may write to any file, with ">" too, and so replaces it (keeping its bits). Run as root,
// the user's own rows run as another user (nobody) owning the folder and the file, so that the
// refusal is checked whoever runs the tests; that folder lies in the system's temporary folder,
// which every user may enter.
TEST (SafeWrites, WriteProtectedFilesAreRefusedAsTheShellRefusesThem)
{
    struct Case
    {
        const char* what;
        mode_t mode;
        bool throughLink;
        bool privileged; // run as root (only where the tests run as root)
        bool refused;
    };
    const Case cases[] = {
        { "write-protected", 0444, false, false, true },
        { "write-protected, through a link", 0440, true, false, true },
        { "writable", 0644, false, false, false },
        { "write-protected, by root", 0444, false, true, false },
    };
    const bool root = geteuid() == 0;
    const uid_t user = root ? 65534 : geteuid(); // nobody
    const gid_t group = root ? 65534 : getegid();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.privileged && ! root)
            continue;
        const auto home = root ? makeUniqueFolder (juce::File::getSpecialLocation (juce::File::tempDirectory),
                                                   "orv-protected-")
                               : useEmptyHome();
        ASSERT_NE (home, juce::File());
        ASSERT_EQ (chmod (home.getFullPathName().toRawUTF8(), 0755), 0);
        const auto folder = home.getChildFile ("presets");
        ASSERT_TRUE (folder.createDirectory());
        const auto target = folder.getChildFile ("Pad.pq7k");
        const auto named = c.throughLink ? folder.getChildFile ("link.pq7k") : target;
        ASSERT_TRUE (target.replaceWithText ("protected"));
        if (c.throughLink)
        {
            ASSERT_EQ (symlink ("Pad.pq7k", named.getFullPathName().toRawUTF8()), 0);
        }
        for (const auto& file : { folder, target })
            ASSERT_EQ (lchown (file.getFullPathName().toRawUTF8(), user, group), 0);
        ASSERT_EQ (chmod (target.getFullPathName().toRawUTF8(), c.mode), 0);

        // bit 1: checkReplaceable() refused with the system's reason, bit 2: write() did
        const auto refusal = [&]
        {
            const auto denied = juce::String (std::strerror (EACCES));
            const auto checked = SafeFile::checkReplaceable (named);
            const auto written = SafeFile::writeText (named, "new");
            return (checked.getErrorMessage() == denied ? 1 : 0) | (written.getErrorMessage() == denied ? 2 : 0)
                   | (checked.wasOk() == written.wasOk() ? 0 : 4);
        };
        const int outcome = c.privileged ? refusal() : runAsUser (user, group, refusal);

        EXPECT_EQ (outcome, c.refused ? 3 : 0);
        EXPECT_EQ (target.loadFileAsString(), c.refused ? "protected" : "new");
        EXPECT_EQ (named.isSymbolicLink(), c.throughLink);
        struct stat status
        {
        };
        ASSERT_EQ (stat (target.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_mode & 0777, c.mode);
        EXPECT_EQ (fileNamesIn (folder).size(), c.throughLink ? 2 : 1);
        if (root)
            home.deleteRecursively();
    }
}

// Run as root, a replaced file keeps its owner and group, so that the user whose file it was can
// still read it (it may be theirs alone), also through a link owned by root; a new file is the
// writer's.
TEST (SafeWrites, ReplacedFilesKeepTheirOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only a privileged process may give a file another owner";
    const auto home = useEmptyHome();
    const auto target = home.getChildFile ("render.wav");
    const auto link = home.getChildFile ("link.wav");
    const auto fresh = home.getChildFile ("new.wav");
    ASSERT_TRUE (target.replaceWithText ("the user's"));
    ASSERT_EQ (chown (target.getFullPathName().toRawUTF8(), 1000, 1001), 0);
    ASSERT_EQ (chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("render.wav", link.getFullPathName().toRawUTF8()), 0);
    const auto mask = umask (0);
    umask (mask);

    struct Case
    {
        juce::File named;
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    for (const auto& c : { Case { target, 1000, 1001, 0600 }, Case { link, 1000, 1001, 0600 },
                           Case { fresh, 0, getegid(), 0644 & ~mask } })
    {
        SCOPED_TRACE (c.named.getFileName());
        ASSERT_TRUE (SafeFile::writeText (c.named, "rendered").wasOk());
        struct stat status
        {
        };
        ASSERT_EQ (stat (c.named.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_EQ (status.st_uid, c.owner);
        EXPECT_EQ (status.st_gid, c.group);
        EXPECT_EQ (status.st_mode & 0777, c.mode);
        EXPECT_EQ (c.named.loadFileAsString(), "rendered");
    }
    EXPECT_TRUE (temporaryFilesIn (home).isEmpty());
}
