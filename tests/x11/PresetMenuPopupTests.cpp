#include <gtest/gtest.h>

#include "processor/OrvCore.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvScalableComponent.h"

namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The editor in a real top-level window, as a host shows it.
struct ShownEditor
{
    OrvCore core;
    std::unique_ptr<OrvComponent> editor { dynamic_cast<OrvComponent*> (core.createEditor()) };

    ShownEditor()
    {
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (200);
    }
    ~ShownEditor()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        core.editorBeingDeleted (editor.get());
        editor.reset();
    }
};

TEST (X11PresetMenu, ClickOnTheProgramNameOpensTheMenuAsARealPopup)
{
    ShownEditor shown;
    ASSERT_TRUE (shown.editor->isShowing());
    auto* chooser = shown.editor->getPanel().getPresetBox().getChooser();
    ASSERT_NE (chooser, nullptr);

    // A real click through the X server on the name, as a user makes it.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    const auto at = chooser->getScreenBounds().getCentre();
    juce::ChildProcess click;
    ASSERT_TRUE (click.start (juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y),
                                                  "click", "1" }));
    for (int i = 0; i < 20 && click.isRunning(); ++i)
        pump (50);
    pump (400);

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
