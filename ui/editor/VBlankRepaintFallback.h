#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the plug-in's windows painting when they get no vertical-blank callbacks.
//
// The framework's Windows windows collect their repaint areas and hand them to the system only
// on a vertical blank, which a thread waits for through DXGI. Where that wait fails (wine answers
// E_NOTIMPL; a window on no monitor has no such thread at all) nothing after a window's first
// paint is ever drawn again: the display, the labels and the buttons that timers update stay as
// they were. This watches the callbacks of the given component's window and, after a stretch
// without one, paints what is pending in every window of this library (the editor, its menus,
// tooltips and dialogs) itself, every few milliseconds. While the callbacks arrive it does
// nothing. Message thread only; the component must outlive it.
class VBlankRepaintFallback : private juce::Timer
{
public:
    // How often the window is checked, and how long without a callback counts as none.
    static constexpr int checkMilliseconds = 20;
    static constexpr double silenceMilliseconds = 100.0;

    explicit VBlankRepaintFallback (juce::Component& watched);
    ~VBlankRepaintFallback() override;

private:
    void timerCallback() override;

    juce::Component& component;
    double lastVBlank;
    juce::VBlankAttachment vBlank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VBlankRepaintFallback)
};
