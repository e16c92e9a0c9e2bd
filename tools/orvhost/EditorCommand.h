#pragma once

#include <juce_core/juce_core.h>
#include <ostream>

// orvhost editor <plugin> [options]
//
// Opens the plug-in's editor the way a host does: the instance's editor from the format adapter
// in a top-level window on the desktop (needs an X display), with the message loop running.
// Prints, for each window, its X window id and the window's and the editor's size when shown
// ("window") and before closing ("closing"); a line "ready" once every window of an opening is
// shown (for scripts that then send input); and at the end the host-side view of the parameters.
// Screenshots are written whole or not at all (OutputFile.h); a screenshot file (each instance's)
// that names a folder, pipe or device, or the plug-in's own files, is refused before any work.
// Exit status: 0 done, 1 no editor or no screenshot, 2 usage, load or display error or a refused
// screenshot file.
int runEditor (const juce::StringArray& args);

void printEditorUsage (std::ostream& out);
