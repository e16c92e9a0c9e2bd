#pragma once

#include <juce_core/juce_core.h>

// Opening a folder in the system's file manager without a shell in between, so a folder name
// holding "$(...)", back quotes or quotes is passed on as it stands and runs nothing. Used by the
// preset menu ("Show Presets Folder...") and the preset browser (OPEN FOLDER). Message thread.
namespace FolderOpener
{
// The argument list that opens `folder` on Linux: { "xdg-open", full path }. Empty when `folder`
// is not an existing directory (a file, even an executable one, is never started).
juce::StringArray commandFor (const juce::File& folder);

// Opens an existing directory; true when the file manager was started. On Linux the argument
// list above is started (found on PATH, no shell, output discarded) detached from the host: it is
// not waited for, and no zombie process is left when it ends. On Windows the folder goes to
// juce::File::startAsProcess.
bool open (const juce::File& folder);
} // namespace FolderOpener
