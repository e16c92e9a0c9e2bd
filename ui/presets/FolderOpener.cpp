#include "ui/presets/FolderOpener.h"

namespace FolderOpener
{
juce::StringArray commandFor (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return {};
    return { "xdg-open", folder.getFullPathName() };
}

bool open (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return folder.isDirectory() && folder.startAsProcess();
   #else
    const auto command = commandFor (folder);
    if (command.isEmpty())
        return false;
    juce::ChildProcess process;
    return process.start (command, 0);
   #endif
}
} // namespace FolderOpener
