#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "ProgramFixtures.h"
#include "TestHome.h"
#include "ui/presets/PresetChooser.h"
#include "ui/presets/PresetDialogs.h"

namespace juce
{
// Lists print one entry a line in test failures.
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "\n  " << lines.joinIntoString ("\n  ");
}
} // namespace juce

namespace orvtest
{
// File dialogs that answer at once with what the test put in, recording every request.
struct StandInDialogs : PresetDialogs
{
    struct Request
    {
        juce::String kind, title;
        juce::File start;
        juce::String pattern;
        juce::Component* parent;
    };

    struct Error
    {
        juce::String title, message;
    };

    std::vector<Request> requests;
    std::optional<juce::File> fileAnswer;      // for the open and folder dialogs; none: cancelled
    std::optional<SaveChoice> saveAnswer;      // for the save dialog; none: cancelled
    std::vector<juce::File> replaceQuestions;  // every file asked about before replacing it
    bool replaceAnswer = true;
    std::vector<Error> errors;                 // every failure shown

    void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& pattern,
                           juce::Component* parent, FileCallback callback) override
    {
        requests.push_back ({ "open", title, start, pattern, parent });
        callback (fileAnswer);
    }

    void chooseFolder (const juce::String& title, const juce::File& start, juce::Component* parent,
                       FileCallback callback) override
    {
        requests.push_back ({ "folder", title, start, "*", parent });
        callback (fileAnswer);
    }

    void chooseFileToSave (const juce::String& title, const juce::File& initialFile, const juce::String& pattern,
                           SaveCallback callback) override
    {
        requests.push_back ({ "save", title, initialFile, pattern, nullptr });
        callback (saveAnswer);
    }

    void confirmReplace (const juce::File& file, std::function<void (bool)> callback) override
    {
        replaceQuestions.push_back (file);
        callback (replaceAnswer);
    }

    void showError (const juce::String& title, const juce::String& message) override
    {
        errors.push_back ({ title, message });
    }
};

inline juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Brenwick/ORV-Q-7/presets");
}

// A preset file at `relativePath` below `folder` whose program sets the master volume.
inline juce::File writePreset (const juce::File& folder, const juce::String& relativePath, float volume = 0.5f)
{
    auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (programDocument ({ { "version", "5" }, { "mastervolume", juce::String (volume).toStdString() } }));
    return file;
}

// The value stored under `key` in the settings file on disk; none when the key is absent.
inline std::optional<juce::String> storedSetting (const juce::String& key)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Brenwick/ORV-Q-7.xml");
    auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return std::nullopt;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name").equalsIgnoreCase (key))
            return value->getStringAttribute ("val");
    return std::nullopt;
}

// A processor in a fresh home folder (empty preset folder), a panel of the design width and a
// name box on it whose dialogs are stand-ins.
struct ChooserFixture
{
    juce::File home = useFreshHome();
    OrvCore core;
    juce::Component panel;
    std::vector<juce::Point<int>> editorSizes;
    PresetChooser chooser { core, &panel, [this] (int w, int h) { editorSizes.push_back ({ w, h }); } };
    StandInDialogs* dialogs = nullptr;

    ChooserFixture()
    {
        panel.setSize (1614, 824);
        auto standIn = std::make_unique<StandInDialogs>();
        dialogs = standIn.get();
        chooser.setDialogs (std::move (standIn));
    }
};

// For a processor whose home folder cannot hold anything: a setting, the factory presets (`bank`)
// and the default preset are each refused, with `reason` in the message, and the install lock
// is left as it was.
inline void expectEverySaveRefused (OrvCore& core, const juce::XmlElement& bank, const juce::String& reason)
{
    const auto saved = core.settings.setScale (1.5);
    EXPECT_TRUE (saved.getErrorMessage().contains (reason)) << saved.getErrorMessage();
    const auto installed = core.settings.writeFactoryPresets (bank, 100);
    EXPECT_TRUE (installed.getErrorMessage().contains (reason)) << installed.getErrorMessage();
    EXPECT_FALSE (core.settings.isInstallLockHeld());

    juce::Component panel;
    PresetChooser chooser { core, &panel, [] (int, int) {} };
    auto dialogs = std::make_unique<StandInDialogs>();
    auto* shown = dialogs.get();
    chooser.setDialogs (std::move (dialogs));
    chooser.handleMenuResult (PresetChooser::saveDefaultPresetId);
    ASSERT_EQ (shown->errors.size(), 1u);
    EXPECT_TRUE (shown->errors.front().message.contains (reason)) << shown->errors.front().message;
}
} // namespace orvtest
