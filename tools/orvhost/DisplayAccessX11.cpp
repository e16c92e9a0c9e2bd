/*
 * Implements the display access interface on X through Xlib. Each call that talks to the server
 * opens its own connection to the display named by $DISPLAY and closes it before returning, so no
 * connection is kept between calls. Once installed, the error handler records every X error in a
 * process-wide map keyed by error code and request code, guarded by a mutex; the summary reads
 * that same map. A window grab reads the window's image and turns each pixel into 8-bit ARGB,
 * using the shift and width of each of the visual's channel masks.
 */
#include "DisplayAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace
{
// Errors seen, by error code and request code. Xlib calls the handler on the thread of the
// connection that got the error, so two connections can report at once.
std::mutex errorLock;
// The map's ordering makes the summary list kinds by error code, then by request code.
std::map<std::pair<int, int>, int> errorsSeen;

int logAndIgnoreError (Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::lock_guard<std::mutex> guard (errorLock);
    // The first of each kind is logged; the summary counts them all.
    if (errorsSeen[{ (int) event->error_code, (int) event->request_code }]++ == 0)
        std::fprintf (stderr, "orvhost: X error ignored: %s (request %d.%d, resource 0x%lx); more alike are counted\n",
                      text, (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid);
    // Returning, rather than exiting, lets the process carry on after the error.
    return 0;
}

// The shift that brings a channel mask's lowest bit to bit 0, and the mask's width in bits.
void maskShape (unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    // A zero mask gives shift 0 and width 0, which channel8 turns into 0; without this check the
    // loop below would never end.
    if (mask == 0)
        return;
    while ((mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    while ((mask & 1ul) != 0)
    {
        mask >>= 1;
        ++bits;
    }
}

// One channel scaled to 8 bits.
std::uint32_t channel8 (unsigned long pixel, int shift, int bits)
{
    if (bits == 0)
        return 0;
    const auto value = (std::uint32_t) ((pixel >> shift) & ((1ul << bits) - 1ul));
    // Narrow channels are stretched to the full range, e.g. 5 bits of value 16 give 16*255/31 =
    // 131, and 31 gives 255; wider ones keep their top 8 bits, e.g. 10 bits of 1023 give 1023 >> 2
    // = 255.
    return bits >= 8 ? value >> (bits - 8) : (value * 255u) / ((1u << bits) - 1u);
}
} // namespace

bool DisplayAccess::displayAvailable (std::string& reason)
{
    const char* display = std::getenv ("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (display == nullptr || *display == '\0')
    {
        reason = "no X display (DISPLAY is not set)";
        return false;
    }
    return true;
}

void DisplayAccess::installErrorHandler()
{
    XSetErrorHandler (logAndIgnoreError);
}

std::string DisplayAccess::errorSummary()
{
    std::lock_guard<std::mutex> guard (errorLock);
    int total = 0;
    std::string kinds;
    for (const auto& [kind, count] : errorsSeen)
    {
        total += count;
        kinds += (kinds.empty() ? " (" : ", ") + std::to_string (count) + " of error " + std::to_string (kind.first)
                 + " in request " + std::to_string (kind.second);
    }
    return std::to_string (total) + (kinds.empty() ? "" : kinds + ")");
}

void DisplayAccess::raiseWindow (unsigned long windowId)
{
    if (Display* display = XOpenDisplay (nullptr))
    {
        XRaiseWindow (display, (Window) windowId);
        // Waits until the server has handled the raise, so any error it causes reaches the handler
        // before the connection closes.
        XSync (display, False);
        XCloseDisplay (display);
    }
}

int DisplayAccess::childWindowCount (unsigned long windowId)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query, such as for a window that does not exist, counts as no children.
    if (XQueryTree (display, (Window) windowId, &root, &parent, &children, &count) == 0)
        count = 0;
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);
    return (int) count;
}

bool DisplayAccess::grabWindow (unsigned long windowId, WindowPixels& result, std::string& error)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }

    bool ok = false;
    XWindowAttributes attributes {};
    // Checked in this order: the window must exist, be viewable and have a true-colour visual
    // before its image is requested.
    if (XGetWindowAttributes (display, (Window) windowId, &attributes) == 0)
        error = "no such window";
    else if (attributes.map_state != IsViewable)
        error = "the window is not viewable";
    else if (attributes.visual == nullptr || attributes.visual->c_class != TrueColor)
        error = "the window's visual is not true-colour";
    else if (XImage* image = XGetImage (display, (Window) windowId, 0, 0, (unsigned) attributes.width,
                                        (unsigned) attributes.height, AllPlanes, ZPixmap))
    {
        int redShift, redBits, greenShift, greenBits, blueShift, blueBits;
        maskShape (attributes.visual->red_mask, redShift, redBits);
        maskShape (attributes.visual->green_mask, greenShift, greenBits);
        maskShape (attributes.visual->blue_mask, blueShift, blueBits);

        result.width = image->width;
        result.height = image->height;
        result.argb.assign ((size_t) image->width * (size_t) image->height, 0);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                // XGetPixel reads the pixel whatever the image's depth and byte order.
                const unsigned long pixel = XGetPixel (image, x, y);
                result.argb[(size_t) y * (size_t) image->width + (size_t) x]
                    = 0xff000000u | (channel8 (pixel, redShift, redBits) << 16)
                      | (channel8 (pixel, greenShift, greenBits) << 8) | channel8 (pixel, blueShift, blueBits);
            }
        XDestroyImage (image);
        ok = true;
    }
    else
        error = "the X server returned no image";

    // Reached on every path once the display was opened, so the connection is always closed.
    XCloseDisplay (display);
    return ok;
}
