// The editor command's window access on Windows, through the window manager and GDI. The same
// interface as on X (DisplayAccess.h): there is no error handler to install, and the window's
// client area is copied from the screen.
#include "DisplayAccess.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace DisplayAccess
{
bool displayAvailable (std::string& reason)
{
    // A hidden window of a system class, made and destroyed at once. Without a display the
    // framework's first window would fail (and its display enumeration end in a page fault).
    const HWND probe = CreateWindowExW (0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW (nullptr), nullptr);
    if (probe == nullptr)
    {
        reason = "no display (windows cannot be created here)";
        return false;
    }
    DestroyWindow (probe);
    return true;
}

void installErrorHandler() {}

std::string errorSummary()
{
    return "0";
}

void raiseWindow (unsigned long windowId)
{
    const auto window = (HWND) (ULONG_PTR) windowId;
    SetWindowPos (window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    BringWindowToTop (window);
}

bool grabWindow (unsigned long windowId, WindowPixels& result, std::string& error)
{
    const auto window = (HWND) (ULONG_PTR) windowId;
    RECT client {};
    if (! IsWindow (window) || ! GetClientRect (window, &client))
    {
        error = "no such window";
        return false;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
    {
        error = "the window has no area";
        return false;
    }

    HDC windowDc = GetDC (window);
    HDC memoryDc = CreateCompatibleDC (windowDc);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap != nullptr && bits != nullptr)
    {
        auto previous = SelectObject (memoryDc, bitmap);
        copied = BitBlt (memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        if (copied)
        {
            const auto* source = static_cast<const std::uint32_t*> (bits);
            result.width = width;
            result.height = height;
            result.argb.assign (source, source + (size_t) width * (size_t) height);
            for (auto& pixel : result.argb)
                pixel |= 0xff000000u;
        }
        SelectObject (memoryDc, previous);
    }
    if (bitmap != nullptr)
        DeleteObject (bitmap);
    DeleteDC (memoryDc);
    ReleaseDC (window, windowDc);
    if (! copied)
        error = "the window's pixels could not be copied";
    return copied;
}
} // namespace DisplayAccess
