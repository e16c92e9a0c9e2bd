// Before Xlib's macros.
#include <gtest/gtest.h>
// The framework's X declarations come with its header only when this is set before it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/editor/QueuedWindowEvents.h"

namespace
{
struct ClickCounter : juce::Component
{
    int presses = 0, releases = 0;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
};

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A left click in the window, sent through the server and read straight back into Xlib's queue,
// as the framework's repaint code reads events ahead: the connection has nothing left to read,
// so nothing announces the two events.
void strandClick (::Display* display, ::Window window)
{
    for (const int type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        auto& b = event.xbutton;
        b.type = type;
        b.display = display;
        b.window = window;
        b.root = DefaultRootWindow (display);
        b.time = CurrentTime;
        b.x = 50;
        b.y = 30;
        b.state = type == ButtonRelease ? Button1Mask : 0;
        b.button = Button1;
        b.same_screen = True;
        XSendEvent (display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync (display, False);
}
} // namespace

TEST (X11QueuedWindowEvents, AClickLeftInTheQueueArrivesOnlyWithTheDelivery)
{
    ClickCounter target;
    target.setSize (200, 100);
    target.addToDesktop (0);
    target.setVisible (true);
    pump (500);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (target.getPeer(), nullptr);
    const auto window = (::Window) target.getPeer()->getNativeHandle();

    strandClick (display, window);
    ASSERT_GE (XEventsQueued (display, QueuedAlready), 2);
    pump (300);
    EXPECT_EQ (target.releases, 0) << "the framework took the queued click by itself";

    {
        QueuedWindowEvents delivery;
        for (int waited = 0; target.releases == 0 && waited < 5000; waited += 10)
            pump (10);
    }
    EXPECT_EQ (target.presses, 1);
    EXPECT_EQ (target.releases, 1);
}
