#include <gtest/gtest.h>

#include "HeadlessWindow.h"
#include "ui/editor/VBlankRepaintFallback.h"
#include <memory>
#include <vector>

namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Sends the windows' vertical blanks at about 60 Hz while it runs.
struct VBlankSource : juce::Timer
{
    explicit VBlankSource (std::vector<orvtest::HeadlessWindow*> w) : windows (std::move (w)) { startTimer (16); }
    ~VBlankSource() override { stopTimer(); }
    void timerCallback() override
    {
        for (auto* window : windows)
            window->sendVBlank();
    }
    std::vector<orvtest::HeadlessWindow*> windows;
};

// An editor in a host's window, and a second window of the same library (a menu, a tooltip).
// Both are asked to repaint twice. Without vertical blanks nothing would paint them; with them,
// the blanks do and the fallback stays out of the way.
TEST (VBlankRepaintFallback, PaintsPendingRepaintsOfEveryWindowOnlyWhileNoVBlankArrives)
{
    struct Case
    {
        bool vBlanksArrive;
        int expectedFallbackPaints; // per window
    };
    for (const auto& c : { Case { false, 2 }, Case { true, 0 } })
    {
        SCOPED_TRACE (c.vBlanksArrive ? "vertical blanks arrive" : "no vertical blank");
        orvtest::HeadlessWindow hostWindow ({ 0, 0, 300, 200 });
        orvtest::HeadlessWindow menu ({ 50, 50, 100, 100 });
        juce::Component editor;
        editor.setBounds (0, 0, 300, 200);
        hostWindow.addAndMakeVisible (editor);
        hostWindow.open();
        menu.open();
        VBlankRepaintFallback fallback (editor);
        std::unique_ptr<VBlankSource> vBlanks;
        if (c.vBlanksArrive)
            vBlanks = std::make_unique<VBlankSource> (std::vector<orvtest::HeadlessWindow*> { &hostWindow, &menu });

        const int editorBefore = hostWindow.getPendingRepaintsPerformed() + hostWindow.getRepaintsOnVBlank();
        const int menuBefore = menu.getPendingRepaintsPerformed() + menu.getRepaintsOnVBlank();
        const int editorFallbackBefore = hostWindow.getPendingRepaintsPerformed();
        const int menuFallbackBefore = menu.getPendingRepaintsPerformed();
        for (int round = 0; round < 2; ++round)
        {
            editor.repaint();
            menu.repaint();
            // Several times the silence that counts as no vertical blank, for a loaded machine.
            pump ((int) VBlankRepaintFallback::silenceMilliseconds * 4);
        }
        // Every request was painted, once.
        EXPECT_EQ (hostWindow.getPendingRepaintsPerformed() + hostWindow.getRepaintsOnVBlank() - editorBefore, 2);
        EXPECT_EQ (menu.getPendingRepaintsPerformed() + menu.getRepaintsOnVBlank() - menuBefore, 2);
        EXPECT_EQ (hostWindow.getPendingRepaintsPerformed() - editorFallbackBefore, c.expectedFallbackPaints);
        EXPECT_EQ (menu.getPendingRepaintsPerformed() - menuFallbackBefore, c.expectedFallbackPaints);
    }
}

// A component not on the desktop has no window to paint; the fallback leaves other windows alone.
TEST (VBlankRepaintFallback, DoesNothingWhileItsComponentHasNoWindow)
{
    orvtest::HeadlessWindow menu ({ 50, 50, 100, 100 });
    menu.open();
    juce::Component editor;
    VBlankRepaintFallback fallback (editor);
    const int before = menu.getPendingRepaintsPerformed();
    menu.repaint();
    pump ((int) VBlankRepaintFallback::silenceMilliseconds * 3);
    EXPECT_EQ (menu.getPendingRepaintsPerformed(), before);
}
} // namespace
