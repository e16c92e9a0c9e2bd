// Tests that need a real window system (run under xvfb-run): real popups, the system clipboard.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

#include "../TestHome.h"

namespace
{
// A bare X server answers a few of the framework's requests with errors that Xlib would treat as
// fatal; log them instead.
int ignoreXError (Display*, XErrorEvent* e)
{
    std::fprintf (stderr, "X error ignored: code %d, request %d\n", (int) e->error_code, (int) e->request_code);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    orvtest::useFreshHome();
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
