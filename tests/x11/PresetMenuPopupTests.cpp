#include <gtest/gtest.h>

#include "X11TestSupport.h"

namespace
{
using orvtest::pump;
using orvtest::ShownEditor;

TEST (X11PresetMenu, ClickOnTheProgramNameOpensTheMenuAsARealPopup)
{
    ShownEditor shown;
    ASSERT_TRUE (shown.editor->isShowing());
    auto* chooser = shown.editor->getPanel().getPresetBox().getChooser();
    ASSERT_NE (chooser, nullptr);

    // A real click through the X server on the name, as a user makes it.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    ASSERT_TRUE (orvtest::clickOnScreen (chooser->getScreenBounds().getCentre()));

    // the menu is a window of its own on the desktop, showing
    bool menuShowing = false;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
    {
        auto* c = juce::Desktop::getInstance().getComponent (i);
        menuShowing = menuShowing || (c != shown.editor.get() && c->isShowing() && c->getHeight() > 100);
    }
    EXPECT_GT (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_TRUE (menuShowing);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}
} // namespace
