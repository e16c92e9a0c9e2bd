#pragma once

#include <juce_core/juce_core.h>

// Shows a folder in the desktop's file manager (the preset menu's and browser's folder commands).
// Linux: xdg-open is started directly with the folder's path as its one argument, never through a
// shell, so no character of the path is interpreted. Windows: the shell opens the folder (Explorer).
// Returns false, starting nothing, when the folder does not exist; false too when nothing could
// be started. Does not wait for the file manager.
namespace FolderOpener
{
bool open (const juce::File& folder);

// The program and arguments started on Linux for `folder`.
juce::StringArray linuxCommand (const juce::File& folder);
} // namespace FolderOpener
