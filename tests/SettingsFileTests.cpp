#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "PresetMenuTestSupport.h"
#include "params/ParamIds.h"
#include "processor/OrvCore.h"
#include "processor/SafeFile.h"

using namespace orvtest;

namespace
{
juce::File settingsFileIn (const juce::File& home)
{
    return home.getChildFile (".config/Brenwick/ORV-Q-7.xml");
}

juce::String settingsDocument (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
}

// A value holding elements nested `levels` deep.
juce::String nested (int levels)
{
    return "<VALUE name=\"x\">" + juce::String::repeatedString ("<a>", levels)
           + juce::String::repeatedString ("</a>", levels) + "</VALUE>\n";
}

// What is on disk where the settings file is: its kind, mode and bytes.
struct OnDisk
{
    mode_t mode = 0;
    std::string bytes;
    bool operator== (const OnDisk& other) const { return mode == other.mode && bytes == other.bytes; }
};

OnDisk onDisk (const juce::File& file)
{
    OnDisk result;
    struct stat info = {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0)
        result.mode = info.st_mode;
    if (S_ISREG (info.st_mode))
    {
        ::chmod (file.getFullPathName().toRawUTF8(), 0600);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        if (bytes.getSize() > 0)
            result.bytes.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
        ::chmod (file.getFullPathName().toRawUTF8(), info.st_mode & 07777);
    }
    return result;
}

// From five seconds on, opens a pipe for writing again and again for as long as a reader may
// wait on it, so that a test that would hang fails instead. Does nothing for other files.
class PipeWatchdog
{
public:
    explicit PipeWatchdog (const juce::File& pipe)
        : thread (
            [this, pipe]
            {
                struct stat info = {};
                if (::lstat (pipe.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISFIFO (info.st_mode))
                    return;
                for (int waited = 0; ! finished; waited += 10)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
                    if (waited < 5000 || finished)
                        continue;
                    released = true;
                    const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close (fd);
                }
            })
    {
    }

    ~PipeWatchdog()
    {
        finished = true;
        thread.join();
    }

    std::atomic<bool> finished { false }, released { false };

private:
    std::thread thread;
};
} // namespace

// A settings file is read only when it is a settings document the plug-in can handle; any other
// is left on disk as it is, the plug-in runs on its defaults, and a change of a setting is refused
// with the reason, shown by the menu, until the file is mended.
TEST (SettingsFile, WhatIsReadAndWhatStaysOnDisk)
{
    // every document stores program changes as enabled (not the default) and a scale
    const juce::String stored = "  <VALUE name=\"midiprogramchangedisabled\" val=\"false\"/>\n"
                                "  <VALUE name=\"scale\" val=\"1.5\"/>\n";
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        bool readable;
        const char* reason = nullptr; // the start of the reason the alert gives, where checked
    };
    const Case cases[] = {
        { "well-formed", [&] (const juce::File& f) { f.replaceWithText (settingsDocument (stored)); }, true },
        { "empty", [] (const juce::File& f) { f.replaceWithText ({}); }, true },
        { "a raw ampersand in a folder name",
          [&] (const juce::File& f)
          {
              f.replaceWithText (
                  settingsDocument (stored + "  <VALUE name=\"presetDirectory\" val=\"/home/me/Rock & Roll/\"/>\n"));
          },
          false, "it is not a well-formed XML document" },
        { "one Latin-1 byte",
          [&] (const juce::File& f)
          {
              auto text = settingsDocument (stored + "  <VALUE name=\"presetDirectory\" val=\"/home/me/Caf@/\"/>\n")
                              .toStdString();
              text[text.find ('@')] = '\xe9';
              f.replaceWithData (text.data(), text.size());
          },
          false },
        { "cut short",
          [&] (const juce::File& f) { f.replaceWithText (settingsDocument (stored).dropLastCharacters (20)); }, false },
        { "no read permission",
          [&] (const juce::File& f)
          {
              f.replaceWithText (settingsDocument (stored));
              ::chmod (f.getFullPathName().toRawUTF8(), 0200);
          },
          false },
        { "a named pipe", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); }, false },
        // the document and its value are two levels
        { "nested 33 levels deep",
          [&] (const juce::File& f) { f.replaceWithText (settingsDocument (stored + nested (31))); }, false,
          "it is nested deeper than 32 levels" },
        // within the size limit, and (the plug-in crashed on this one) over it
        { "nested 8,000 levels deep",
          [&] (const juce::File& f) { f.replaceWithText (settingsDocument (stored + nested (8000))); }, false },
        { "nested 30,000 levels deep",
          [&] (const juce::File& f) { f.replaceWithText (settingsDocument (stored + nested (30000))); }, false },
        { "50,000 keys",
          [&] (const juce::File& f)
          {
              std::string values = stored.toStdString();
              for (int i = 0; i < 50000; ++i)
                  values += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>\n";
              f.replaceWithText (settingsDocument (values));
          },
          false },
        { "a value with 1,561 attributes",
          [&] (const juce::File& f)
          {
              f.replaceWithText (settingsDocument (
                  stored + "<VALUE name=\"x\"" + juce::String::repeatedString (" u=\"0\"", 1560) + "/>\n"));
          },
          false, "it has an element with more than 1560 attributes" },
        { "another document", [] (const juce::File& f) { f.replaceWithText ("<orv><programs/></orv>"); }, false,
          "it is not a settings document" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto home = useFreshHome();
        const auto file = settingsFileIn (home);
        file.getParentDirectory().createDirectory();
        c.make (file);
        const auto before = onDisk (file);
        if (juce::String (c.what) == "no read permission" && juce::FileInputStream (file).openedOk())
        {
            std::cout << "[ SKIPPED  ] " << c.what << ": this user reads files without read permission\n";
            ::chmod (file.getFullPathName().toRawUTF8(), 0600);
            continue;
        }

        PipeWatchdog watchdog (file);
        OrvCore core;
        juce::Component panel;
        PresetChooser chooser (core, &panel, {});
        auto standIn = std::make_unique<StandInDialogs>();
        auto& dialogs = *standIn;
        chooser.setDialogs (std::move (standIn));

        const bool hasValues = c.readable && ! before.bytes.empty();
        EXPECT_EQ (core.midiProgramChangeDisabled.load(), ! hasValues);
        EXPECT_EQ (core.settings.getFile().getValue (ParamIds::scale), hasValues ? "1.5" : "");
        EXPECT_EQ (core.getPresetDirectory(), home.getFullPathName() + "/.config/Brenwick/ORV-Q-7/presets/");

        // a change of a setting from the menu
        chooser.handleMenuResult (PresetChooser::disableMidiOutputId);
        EXPECT_FALSE (watchdog.released);
        if (c.readable)
        {
            EXPECT_TRUE (dialogs.errors.empty());
            EXPECT_EQ (storedSetting (ParamIds::midiOutputDisabled).value_or ("absent"), "1");
            EXPECT_EQ (storedSetting (ParamIds::scale).value_or ("absent"), hasValues ? "1.5" : "absent");
        }
        else
        {
            EXPECT_EQ (onDisk (file), before);
            ASSERT_EQ (dialogs.errors.size(), 1u);
            EXPECT_EQ (dialogs.errors.front().title, "Setting not saved");
            EXPECT_TRUE (dialogs.errors.front().message.startsWith (file.getFullPathName()
                                                                    + ": the settings file cannot be read"))
                << dialogs.errors.front().message;
            if (c.reason != nullptr)
            {
                EXPECT_TRUE (dialogs.errors.front().message.contains ("cannot be read (" + juce::String (c.reason)))
                    << dialogs.errors.front().message;
            }
            // the new value holds in this instance meanwhile
            EXPECT_TRUE (core.midiOutputDisabled.load());

            // once the file is mended, the next change saves this instance's changes with it
            file.deleteFile();
            file.replaceWithText (settingsDocument (stored));
            EXPECT_TRUE (core.settings.setScale (2.5).wasOk());
            EXPECT_EQ (storedSetting (ParamIds::midiOutputDisabled).value_or ("absent"), "1");
            EXPECT_EQ (storedSetting (ParamIds::scale).value_or ("absent"), "2.5");
            EXPECT_EQ (storedSetting (ParamIds::midiProgramChangeDisabled).value_or ("absent"), "false");
        }
        watchdog.finished = true;
    }
}

// A settings file at the size limit is read; a change that would make it larger than the limit
// (here by writing it indented, as the framework's format is) is refused with the reason and
// leaves the file byte for byte, so the next start still reads every key.
TEST (SettingsFile, ASaveNeverWritesAFileTheReaderRefuses)
{
    useEmptyHome();
    constexpr int keys = 2300;
    constexpr int fileBytes = 64977;
    const auto file = PluginSettings::makeOptions().getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    // one line, no indentation; the first value fills the file to its size
    const auto document = [] (size_t fill)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PROPERTIES>";
        for (int i = 0; i < keys; ++i)
            text += "<VALUE name=\"k" + std::to_string (i) + "\" val=\"" + std::string (i == 0 ? fill : 0, 'x') + "\"/>";
        return text + "</PROPERTIES>";
    };
    const auto compact = document ((size_t) fileBytes - document (0).size());
    ASSERT_EQ ((int) compact.size(), fileBytes);
    ASSERT_LE ((juce::int64) compact.size(), PluginSettings::maxFileBytes);
    ASSERT_TRUE (file.replaceWithData (compact.data(), compact.size()));

    PluginSettings settings;
    EXPECT_EQ (settings.getFile().getAllProperties().size(), keys);

    for (const auto& [key, value] : { std::pair { "k7", "changed" }, std::pair { "scale", "1.5" } })
    {
        SCOPED_TRACE (key);
        const auto saved = settings.set (key, value);
        EXPECT_TRUE (saved.failed());
        EXPECT_TRUE (saved.getErrorMessage().startsWith (file.getFullPathName() + ": "));
        EXPECT_TRUE (saved.getErrorMessage().contains ("larger than 64 KB")) << saved.getErrorMessage();
        EXPECT_EQ (onDisk (file).bytes, compact);
        EXPECT_EQ (settings.getFile().getValue (key), value); // held in this instance meanwhile
    }

    // the next start
    EXPECT_EQ (PluginSettings::readFile (file).problem, "");
    EXPECT_EQ (PluginSettings::readFile (file).values.size(), keys);
}

// What the file holds when a setting is made decides whether it is written, not what this
// instance last saw: the last value set wins, in the file and in the next session.
TEST (SettingsFile, TheLastValueSetWinsAcrossInstances)
{
    const auto home = useFreshHome();
    const auto x = home.getChildFile ("x"), y = home.getChildFile ("y");
    x.createDirectory();
    y.createDirectory();

    PluginSettings a, b;
    ASSERT_TRUE (a.set (ParamIds::presetDirectory, x.getFullPathName() + "/").wasOk());
    ASSERT_TRUE (b.set (ParamIds::presetDirectory, y.getFullPathName() + "/").wasOk());
    ASSERT_TRUE (a.set (ParamIds::presetDirectory, x.getFullPathName() + "/").wasOk());

    ASSERT_TRUE (a.setScale (1.5).wasOk());
    ASSERT_TRUE (b.setScale (2.0).wasOk());
    ASSERT_TRUE (a.setScale (1.5).wasOk());

    PluginSettings nextSession;
    for (auto* settings : { &a, &nextSession })
    {
        EXPECT_EQ (settings->getPresetDirectory(), x.getFullPathName() + "/presets/");
        EXPECT_EQ (settings->getFile().getValue (ParamIds::scale), "1.5");
    }
}

// Instances that create the settings folder at the same moment all store their settings.
TEST (SettingsFile, InstancesCreatingTheFolderTogetherAllSave)
{
    for (int round = 0; round < 40; ++round)
    {
        useEmptyHome();
        std::atomic<int> ready { 0 };
        juce::Result results[] = { juce::Result::ok(), juce::Result::ok(), juce::Result::ok() };
        const char* keys[] = { ParamIds::scale, ParamIds::keyboardVisible, ParamIds::midiOutputDisabled };
        std::vector<std::thread> threads;
        for (int i = 0; i < 3; ++i)
            threads.emplace_back (
                [&, i]
                {
                    PluginSettings settings;
                    ++ready;
                    while (ready < 3)
                        std::this_thread::yield();
                    results[i] = settings.set (keys[i], "1");
                });
        for (auto& t : threads)
            t.join();
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE (results[i].wasOk()) << results[i].getErrorMessage();
            EXPECT_EQ (storedSetting (keys[i]).value_or ("absent"), "1") << keys[i];
        }
        if (HasFailure())
            break;
    }
}

// A home folder that does not exist (the home of a system account, "/nonexistent") is one that
// cannot be written: an instance starts without presets, the settings, the factory presets and
// the default preset are not saved (each says why), and nothing of the home is created, not even
// by the superuser, who could.
TEST (SettingsFile, AHomeThatDoesNotExistIsNeverCreated)
{
    const auto base = useEmptyHome();
    const auto home = base.getChildFile ("nonexistent/home");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto reason = "the home folder " + home.getFullPathName() + " does not exist";
    {
        OrvCore core;
        EXPECT_EQ (core.getCurrentPresetPath(), "");
        const auto bank = PluginSettings::loadFactoryBank();
        ASSERT_NE (bank, nullptr);
        expectEverySaveRefused (core, *bank, reason);
    }
    EXPECT_FALSE (base.getChildFile ("nonexistent").exists());
}
