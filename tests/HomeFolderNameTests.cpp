// A home folder whose name is not UTF-8 (HOME from an older system, in a legacy code page) is no
// usable home: the plug-in loads and plays its built-in sound, writes and creates nothing, and
// says why a save fails. Its name never reaches the framework, which would overrun its heap.

#include <gtest/gtest.h>

#include "NonUtf8Bytes.h"
#include "PresetMenuTestSupport.h"
#include "TestHome.h"
#include "params/Utf8Text.h"
#include "processor/OrvCore.h"
#include "processor/SystemFolders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

using namespace orvtest;

namespace
{
// The peak of the main output over a quarter of a second with middle C held.
float peakOfANote (OrvCore& core)
{
    constexpr int block = 512;
    core.setRateAndBufferSizeDetails (44100.0, block);
    core.prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), block);
    float peak = 0.0f;
    for (int i = 0; i < 22; ++i)
    {
        juce::MidiBuffer midi;
        if (i == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        core.processBlock (buffer, midi);
        peak = juce::jmax (peak, buffer.getMagnitude (0, 0, block));
    }
    core.releaseResources();
    return peak;
}

// Every entry below `folder`, as names.
juce::StringArray entriesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator (
             std::filesystem::path (folder.getFullPathName().toStdString())))
        names.add (juce::String (entry.path().string()));
    return names;
}
} // namespace

TEST (HomeFolderName, AHomeNotNamedInUtf8IsNoHome)
{
    for (const auto& row : nonUtf8Rows())
        for (const auto tail : nonUtf8Tails())
        {
            SCOPED_TRACE (row.what + ", " + std::to_string (tail) + " bytes after");
            const auto base = useEmptyHome();
            const auto home = base.getFullPathName().toStdString() + "/" + embedded (row, tail);
            setenv ("HOME", home.c_str(), 1);
            const auto reason = row.valid ? juce::String ("does not exist") : juce::String ("is not UTF-8 text");
            {
                OrvCore core;
                EXPECT_EQ (core.getCurrentPresetPath(), "") << "the built-in initial sound";
                EXPECT_EQ (core.getPresetDirectory().isEmpty(), ! row.valid);
                EXPECT_GT (peakOfANote (core), 0.01f);
                EXPECT_TRUE (PluginSettings::homeFolderProblem().contains (reason)) << PluginSettings::homeFolderProblem();

                expectEverySaveRefused (core, juce::XmlElement ("bank"), reason);
            }
            EXPECT_EQ (entriesBelow (base), juce::StringArray()) << "nothing written, no folder made";
            if (HasFailure())
                return;
        }
}

TEST (HomeFolderName, ALaterRunWithASaneHomeInstallsAndLoadsTheDefault)
{
    const auto base = useEmptyHome();
    const auto bad = base.getFullPathName().toStdString() + "/Voil\xe0";
    setenv ("HOME", bad.c_str(), 1);
    {
        OrvCore core;
        EXPECT_EQ (core.getCurrentPresetPath(), "");
    }
    const auto home = useEmptyHome();
    OrvCore core;
    EXPECT_TRUE (core.getCurrentPresetPath().endsWith ("Default.pq7k")) << core.getCurrentPresetPath();
    EXPECT_TRUE (home.getChildFile (".config/Brenwick/ORV-Q-7/presets").isDirectory());
    EXPECT_TRUE (core.settings.setScale (1.5).wasOk());
}

// Without HOME the user database names the home, as the framework reads it; a HOME that is empty
// or relative names none (a relative one would be taken from the host's working folder).
TEST (HomeFolderName, EmptyOrRelativeHomeIsNoHome)
{
    const auto base = useEmptyHome();
    for (const char* value : { "", "relative/home", "~" })
    {
        setenv ("HOME", value, 1);
        juce::String why;
        EXPECT_FALSE (SystemFolders::home (&why).has_value()) << value;
        EXPECT_TRUE (why.isNotEmpty()) << value;
    }
    unsetenv ("HOME");
    juce::String why;
    const auto fromDatabase = SystemFolders::home (&why);
    EXPECT_TRUE (fromDatabase.has_value()) << why;
    useEmptyHome();
}

// The editor's text needs the framework's list of the system's fonts, built from the folders that
// JUCE_FONT_PATH or fonts.conf (with HOME and XDG_DATA_HOME) name and from every name below them,
// all read unchecked. Where one is not UTF-8 no editor is offered; once the list may be built,
// the editor is offered for good.
TEST (HomeFolderName, NoEditorWhereTheFontFoldersCannotBeNamed)
{
    const auto base = useEmptyHome();
    const auto fonts = base.getChildFile ("fonts");
    ASSERT_TRUE (fonts.createDirectory());
    const std::string badName = "x\xe0yyy";
    struct Case
    {
        const char* variable;
        std::string value;
        const char* reason;
    };
    const std::vector<Case> cases = {
        { "HOME", base.getFullPathName().toStdString() + "/" + badName, "home folder" },
        { "XDG_DATA_HOME", "/tmp/" + badName, "XDG_DATA_HOME" },
        { "JUCE_FONT_PATH", "/tmp/" + badName, "JUCE_FONT_PATH" },
        // a path of spaces alone names no folder, for the framework too: it reads fonts.conf (whose
        // "xdg" folder is below XDG_DATA_HOME) as if none were set
        { "JUCE_FONT_PATH", " ; ,", "XDG_DATA_HOME" },
    };
    OrvCore core;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.variable);
        const auto home = base.getFullPathName().toStdString();
        setenv ("HOME", home.c_str(), 1);
        setenv (c.variable, c.value.c_str(), 1);
        if (c.value == " ; ,")
            setenv ("XDG_DATA_HOME", ("/tmp/" + badName).c_str(), 1);
        EXPECT_TRUE (SystemFolders::whyFontsCannotBeListed().contains (c.reason)) << SystemFolders::whyFontsCannotBeListed();
        EXPECT_FALSE (core.hasEditor());
        EXPECT_EQ (core.createEditor(), nullptr);
        unsetenv ("XDG_DATA_HOME");
        unsetenv ("JUCE_FONT_PATH");
    }

    // a file below a font folder whose name is not UTF-8
    const auto fontPath = fonts.getFullPathName().toStdString();
    setenv ("JUCE_FONT_PATH", fontPath.c_str(), 1);
    const auto badFile = fontPath + "/sub/" + badName + ".ttf";
    ASSERT_TRUE (fonts.getChildFile ("sub").createDirectory());
    std::FILE* made = std::fopen (badFile.c_str(), "w");
    ASSERT_NE (made, nullptr);
    std::fclose (made);
    EXPECT_TRUE (SystemFolders::whyFontsCannotBeListed().contains ("below the font folder"));
    EXPECT_FALSE (core.hasEditor());
    std::remove (badFile.c_str());

    EXPECT_EQ (SystemFolders::whyFontsCannotBeListed(), "");
    EXPECT_TRUE (core.hasEditor());
    // from now on the names are not read again
    setenv ("JUCE_FONT_PATH", ("/tmp/" + badName).c_str(), 1);
    EXPECT_TRUE (core.hasEditor());
    unsetenv ("JUCE_FONT_PATH");
}

// The framework makes a string of every name it lists in a folder, unchecked: its own file browser
// (the preset dialogs where the system has no dialog program), its font list, its recursive delete.
// A name that is not UTF-8 is passed over, as if it were not there; every other name is listed as
// before.
TEST (HomeFolderName, FrameworkListingsPassOverNamesThatAreNotUtf8)
{
    const auto base = useEmptyHome();
    const auto folder = base.getChildFile ("listed");
    ASSERT_TRUE (folder.createDirectory());
    const auto make = [&folder] (const std::string& name)
    {
        std::FILE* file = std::fopen ((folder.getFullPathName().toStdString() + "/" + name).c_str(), "w");
        ASSERT_NE (file, nullptr) << name;
        std::fclose (file);
    };
    make ("plain.pq7k");
    std::set<juce::String> expected { "plain.pq7k" };
    for (const auto& row : nonUtf8Rows())
        for (const size_t tail : { (size_t) 0, (size_t) 200 }) // a name holds at most 255 bytes
        {
            const auto name = embedded (row, tail) + ".pq7k";
            make (name);
            if (row.valid)
                expected.insert (juce::String::fromUTF8 (name.c_str()));
        }

    std::set<juce::String> listed;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        listed.insert (entry.getFile().getFileName());
    EXPECT_TRUE (listed == expected) << listed.size() << " names listed, " << expected.size() << " expected";
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), (int) expected.size());

    std::filesystem::remove_all (folder.getFullPathName().toStdString());
}

namespace
{
// What the framework does with a string at once: lines, an edit, a file named by it.
void useAsTheFrameworkDoes (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    for (const auto& line : lines)
        (void) juce::File ("/tmp").getChildFile (line.replace ("+", "%2B").substring (1));
}

bool isUtf8Text (const juce::String& text)
{
    return Utf8Text::isWellFormed (text.toRawUTF8(), std::strlen (text.toRawUTF8()));
}
} // namespace

// Text that the framework makes from bytes from outside, unchecked: what a drag source in another
// program offers as it passes over a window (a block of bytes), and a child program's output (the
// file a system file dialog chose). Bytes that are not UTF-8 come out as the framework reads such
// files, one Windows-1252 character per byte; UTF-8 reads as before.
TEST (HomeFolderName, FrameworkTextFromOutsideBytesIsUtf8)
{
    const auto base = useEmptyHome();
    for (const auto& row : nonUtf8Rows())
        for (const auto tail : nonUtf8Tails())
        {
            SCOPED_TRACE (row.what + ", " + std::to_string (tail) + " bytes after");
            const auto bytes = (tail == 0 ? repeated (row, 40) : embedded (row, tail)) + "+";
            // (only valid UTF-8 may be read by the framework unchecked)
            const auto asUtf8 = row.valid ? juce::String::fromUTF8 (bytes.c_str()) : juce::String();

            const auto offered = juce::MemoryBlock (bytes.data(), bytes.size()).toString();
            EXPECT_TRUE (isUtf8Text (offered));
            EXPECT_EQ (offered.length(), row.valid ? asUtf8.length() : (int) bytes.size());
            useAsTheFrameworkDoes (offered);

            const auto printed = base.getChildFile ("printed");
            ASSERT_TRUE (printed.replaceWithData (bytes.data(), bytes.size()));
            juce::ChildProcess cat;
            ASSERT_TRUE (cat.start (juce::StringArray { "cat", printed.getFullPathName() }));
            const auto output = cat.readAllProcessOutput();
            EXPECT_TRUE (isUtf8Text (output));
            EXPECT_EQ (output.length(), row.valid ? asUtf8.length() : (int) bytes.size());
            if (row.valid)
            {
                EXPECT_EQ (output, asUtf8);
            }
            useAsTheFrameworkDoes (output);
        }
    const char overlong[] = "x\xc0\x80yyy";
    EXPECT_EQ (juce::MemoryBlock (overlong, 6).toString(), juce::String (juce::CharPointer_UTF8 ("x\xc3\x80\xe2\x82\xacyyy")));
    base.deleteRecursively();
}

// The framework reads the user's folders (the desktop in its own file browser) from
// ~/.config/user-dirs.dirs. Where its reading would keep bytes that are not UTF-8, the folder in
// the home stands in, as where the file names none; a file in UTF-8 is read as before.
TEST (HomeFolderName, UserFoldersNamedOutsideUtf8GiveTheFolderInTheHome)
{
    const auto home = useEmptyHome();
    const auto config = home.getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (config.getParentDirectory().createDirectory());
    const auto named = home.getChildFile (juce::String::fromUTF8 ("Bur\xc3\xa9" "au"));
    ASSERT_TRUE (named.createDirectory());

    const std::string utf8 = "XDG_DESKTOP_DIR=\"$HOME/Bur\xc3\xa9" "au\"\nXDG_MUSIC_DIR=\"$HOME/Bur\xc3\xa9" "au\"\n";
    ASSERT_TRUE (config.replaceWithData (utf8.data(), utf8.size()));
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userDesktopDirectory), named);
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userMusicDirectory), named);

    for (const auto& row : nonUtf8Rows())
    {
        SCOPED_TRACE (row.what);
        const auto text = "XDG_DESKTOP_DIR=\"$HOME/" + repeated (row, 40) + "\"\n";
        ASSERT_TRUE (config.replaceWithData (text.data(), text.size()));
        const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        EXPECT_TRUE (isUtf8Text (desktop.getFullPathName()));
        EXPECT_EQ (desktop.getParentDirectory(), home);
        useAsTheFrameworkDoes (desktop.getFullPathName());
    }
    home.deleteRecursively();
}
