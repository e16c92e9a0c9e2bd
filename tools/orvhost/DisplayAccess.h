#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The window-system calls the editor command needs beside the framework's own (Xlib on Linux,
// DisplayAccessX11.cpp; GDI on Windows, DisplayAccessWindows.cpp). On X they are kept apart
// from the framework's headers, whose names clash with Xlib's macros.
namespace DisplayAccess
{
// True when windows can be shown: on X, $DISPLAY is set; on Windows, a window can be created
// (under wine without an X display it cannot). False, with a reason, otherwise.
bool displayAvailable (std::string& reason);

// Installs a process-wide X error handler that logs the first error of each kind to stderr, counts
// them all and carries on. Without
// one, Xlib's default handler ends the process on the first error (a plain program gets none from
// the framework, which installs its handler only for applications). Call before opening windows.
void installErrorHandler();

// The number of X errors the handler has seen, followed by the count of each kind (error code and
// request code), e.g. "3 (3 of error 5 in request 20)".
std::string errorSummary();

// Raises a top-level window above its siblings over a connection of its own. The framework asks a
// window manager to do that, which a bare X server does not have.
void raiseWindow (unsigned long windowId);

// The number of child windows a window has (windows of other clients included), over a
// connection of its own; 0 when there is no such window. X only: the Windows build does not use it.
int childWindowCount (unsigned long windowId);

// Pixels of a window as the X server shows it, child windows of other clients included.
struct WindowPixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb; // row by row, alpha 0xff
};

// Reads a mapped window's pixels over a connection of its own to the display in $DISPLAY. False,
// with a reason, when there is no display, no such window, or the visual is not true-colour.
bool grabWindow (unsigned long windowId, WindowPixels& result, std::string& error);
} // namespace DisplayAccess
