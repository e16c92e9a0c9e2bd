#include "processor/FolderOpener.h"

namespace FolderOpener
{
juce::StringArray linuxCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool open (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
   #if JUCE_WINDOWS
    // The shell's default verb on a folder opens it in Explorer; the path is passed as a whole.
    return juce::Process::openDocument (folder.getFullPathName(), {});
   #else
    juce::ChildProcess process;
    return process.start (linuxCommand (folder), 0);
   #endif
}
} // namespace FolderOpener
