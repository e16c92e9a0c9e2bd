// A drag from another program that passes over the editor: the framework takes what the drag
// source offers (a file list, text) as soon as the drag enters its window, whether or not anything
// in it wants a drop. A source in a legacy code page offers bytes that are not UTF-8; the editor
// reads them within their end, and the drag ends as any other.
#include <gtest/gtest.h>

#include "NonUtf8Bytes.h"
#include "X11TestSupport.h"

#include <X11/Xlib.h>
#include <string>

namespace
{
using namespace orvtest;

// A drag source as another program is one: a connection of its own to the X server, a window that
// owns the drag's selection, and the drag's messages to the window under the pointer.
class DragSource
{
public:
    DragSource()
        : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner (display, atom ("XdndSelection"), window, CurrentTime);
        XFlush (display);
    }

    ~DragSource()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    // Drags `bytes`, offered as `type`, onto the target's point `at` and drops them there: true
    // when the target took the offer and said that the drop is finished.
    bool dropOnto (::Window target, juce::Point<int> at, const char* type, const std::string& bytes)
    {
        constexpr long version = 3; // the version the framework says it speaks (XdndAware)
        send (target, "XdndEnter", version << 24, (long) atom (type));
        send (target, "XdndPosition", 0, ((long) at.x << 16) | at.y, CurrentTime, (long) atom ("XdndActionCopy"));
        served = 0;
        for (int i = 0; i < 100 && served == 0; ++i)
        {
            pump (20);
            answer (bytes);
        }
        send (target, "XdndDrop", 0, CurrentTime);
        for (int i = 0; i < 100 && ! finished; ++i)
        {
            pump (20);
            answer (bytes);
        }
        const bool done = served > 0 && finished;
        finished = false;
        return done;
    }

private:
    Atom atom (const char* name) { return XInternAtom (display, name, False); }

    void send (::Window target, const char* message, long l1, long l2 = 0, long l3 = 0, long l4 = 0)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = target;
        event.xclient.message_type = atom (message);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) window;
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent (display, target, False, NoEventMask, &event);
        XFlush (display);
    }

    // Hands the offered bytes to every request for them, and notes the end of the drop.
    void answer (const std::string& bytes)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == SelectionRequest)
            {
                const auto& request = event.xselectionrequest;
                XChangeProperty (display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (bytes.data()), (int) bytes.size());
                XEvent reply {};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = display;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.property = request.property;
                reply.xselection.time = request.time;
                XSendEvent (display, request.requestor, False, NoEventMask, &reply);
                XFlush (display);
                ++served;
            }
            else if (event.type == ClientMessage && event.xclient.message_type == atom ("XdndFinished"))
            {
                finished = true;
            }
        }
    }

    Display* display = nullptr;
    ::Window window = 0;
    int served = 0;
    bool finished = false;
};

TEST (X11DragOffers, BytesThatAreNotUtf8AreReadWithinTheirEnd)
{
    ShownEditor shown;
    DragSource source;
    ASSERT_TRUE (source.isOpen());
    const auto target = (::Window) (juce::pointer_sized_uint) shown.editor->getPeer()->getNativeHandle();
    const auto centre = shown.editor->getScreenBounds().getCentre();

    for (const auto& row : nonUtf8Rows())
    {
        SCOPED_TRACE (row.what);
        // a file list ends its lines with CR LF; the framework edits each name it reads
        for (const auto& name : { embedded (row, 0), repeated (row, 40), "x" + row.bytes })
            EXPECT_TRUE (source.dropOnto (target, centre, "text/uri-list", "file:///tmp/" + name + "+\r\n"));
        EXPECT_TRUE (source.dropOnto (target, centre, "text/plain", repeated (row, 40)));
    }
}
} // namespace
