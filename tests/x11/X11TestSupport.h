#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "processor/OrvCore.h"
#include "ui/editor/OrvComponent.h"
#include "ui/editor/OrvScalableComponent.h"

namespace orvtest
{
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A real left click through the X server at a screen point, as a user makes it; false when
// xdotool could not be started. Pumps the message loop while the click is on its way.
inline bool clickOnScreen (juce::Point<int> at)
{
    juce::ChildProcess click;
    if (! click.start (
            juce::StringArray { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1" }))
        return false;
    for (int i = 0; i < 20 && click.isRunning(); ++i)
        pump (50);
    pump (400);
    return true;
}

// The editor in a real top-level window, as a host shows it. close() (or the end of this object)
// deletes it as a host does: the processor is told first.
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
    ~ShownEditor() { close(); }

    void close()
    {
        if (editor == nullptr)
            return;
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        core.editorBeingDeleted (editor.get());
        editor.reset();
    }
};
} // namespace orvtest
