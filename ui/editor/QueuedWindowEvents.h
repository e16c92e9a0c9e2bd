#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Delivers window-system events that wait in the client library's queue with nothing left to
// announce them. On X the framework dispatches events when the display connection becomes
// readable, but its repaint code reads ahead from the connection while it waits for its own
// completion events: an event read along with those (the mouse button's release at the end of a
// drag, say) stays in Xlib's queue until some later event arrives. A knob let go without a further
// mouse move then kept its change gesture open at the host. While one of these exists, a timer
// hands what waits in the queue to the framework's own handler. Message thread only; does nothing
// on other systems.
class QueuedWindowEvents : private juce::Timer
{
public:
    static constexpr int checkMilliseconds = 30;

    QueuedWindowEvents();
    ~QueuedWindowEvents() override;

    // Delivers the events waiting in the queue now, if any. The timer calls it.
    static void deliverWaitingEvents();

private:
    void timerCallback() override { deliverWaitingEvents(); }

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
