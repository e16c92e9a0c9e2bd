#include <gtest/gtest.h>

#include "TestHome.h"
#include "X11TestSupport.h"
#include "ui/presets/PresetChooser.h"
#include "ui/presets/PresetDialogs.h"

namespace
{
using orvtest::pump;

std::vector<juce::AlertWindow*> alertsOnDesktop()
{
    std::vector<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            alerts.push_back (alert);
    return alerts;
}

// An alert that an editor shows is closed with that editor, on the message thread, without an
// answer: left open, it would outlive the editor (and the plug-in, once a host unloads it) and be
// deleted at the framework's shutdown, on whatever thread unloads the library.
TEST (X11EditorAlerts, AnAlertStillOpenClosesWithItsEditor)
{
    struct Case
    {
        const char* how;
        juce::String title;
        std::function<void (orvtest::ShownEditor&, bool& answered)> show;
    };
    const std::vector<Case> cases {
        { "a refused settings save, from a real click on SHOW KEYB", "Setting not saved",
          [] (orvtest::ShownEditor& shown, bool&)
          {
              auto& button = shown.editor->getKeyboardButton();
              ASSERT_TRUE (orvtest::clickOnScreen (button.getScreenBounds().getCentre()));
          } },
        { "the preset menu's question before a preset is replaced", "Replace preset?",
          [] (orvtest::ShownEditor& shown, bool& answered)
          {
              auto& dialogs = shown.editor->getPanel().getPresetBox().getChooser()->getDialogs();
              dialogs.confirmReplace (juce::File ("/tmp/Replaced.pq7k"), [&answered] (bool) { answered = true; });
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // A raw '&' makes the settings file unreadable, so every setting's save is refused.
        const auto settings = orvtest::useFreshHome().getChildFile (".config/Brenwick/ORV-Q-7.xml");
        ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                               "  <VALUE name=\"presetdir\" val=\"R&B\"/>\n</PROPERTIES>\n"));
        bool answered = false;
        {
            orvtest::ShownEditor shown;
            ASSERT_TRUE (shown.editor->isShowing());
            c.show (shown, answered);
            for (int i = 0; i < 100 && alertsOnDesktop().empty(); ++i)
                pump (20);
            const auto alerts = alertsOnDesktop();
            ASSERT_EQ (alerts.size(), 1u);
            EXPECT_EQ (alerts.front()->getName(), c.title);
            EXPECT_TRUE (alerts.front()->isShowing());
            shown.close();
            EXPECT_TRUE (alertsOnDesktop().empty()) << "the alert outlived its editor";
        }
        pump (100);
        EXPECT_TRUE (alertsOnDesktop().empty());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_FALSE (answered) << "a question was answered for an editor that has gone";
        // a test that failed leaves no alert behind for the next case
        for (auto* alert : alertsOnDesktop())
            delete alert;
        pump (50);
    }
}

// The framework's file dialogs read KDE_FULL_SESSION, unchecked, to choose between the system's
// dialog programs: where it is not UTF-8 no dialog opens, the caller is answered at once with no
// file, and an alert says why.
TEST (X11EditorAlerts, NoFileDialogWhereKdeFullSessionIsNotUtf8)
{
    const auto home = orvtest::useFreshHome();
    setenv ("KDE_FULL_SESSION", "x\xe0yyy", 1);
    {
        NativePresetDialogs dialogs;
        int answers = 0;
        dialogs.chooseFileToOpen ("Load", home, "*.pq7k", nullptr, [&answers] (std::optional<juce::File> chosen)
        {
            ++answers;
            EXPECT_FALSE (chosen.has_value());
        });
        EXPECT_EQ (answers, 1);
        for (int i = 0; i < 100 && alertsOnDesktop().empty(); ++i)
            pump (20);
        const auto alerts = alertsOnDesktop();
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts.front()->getName(), "File dialog not opened");
    }
    unsetenv ("KDE_FULL_SESSION");
    pump (50);
    EXPECT_TRUE (alertsOnDesktop().empty());
}
} // namespace
