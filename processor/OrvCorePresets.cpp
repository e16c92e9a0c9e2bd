#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"
#include "processor/PresetFiles.h"

#include <atomic>
#include <thread>

namespace
{
// Codes of the queued message-thread requests.
constexpr int requestStepUp = 1, requestStepDown = 2, requestProgram = 3;

// The message thread, remembered when a processor is built there, so that telling it from the
// audio thread takes no lock (the framework's own check locks a mutex).
std::atomic<std::thread::id> messageThread {};

bool isMessageThread()
{
    const auto id = messageThread.load (std::memory_order_acquire);
    if (id != std::thread::id())
        return id == std::this_thread::get_id();
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;
    messageThread.store (std::this_thread::get_id(), std::memory_order_release);
    return true;
}
} // namespace

void OrvCore::installFactoryPresets()
{
    // Built on the message thread: remember it (and build the check's first use here).
    juce::ignoreUnused (isMessageThread());

    // The bank is only needed when the preset folder is missing. A failed install (a home folder
    // that cannot be written, or another instance's install that holds the lock for longer than
    // an install takes) leaves no preset folder, so this instance starts without the default
    // preset, which a host tool notices, and the next start tries again; there is nobody to tell
    // here.
    // Without a usable home folder (and none beside the plug-in) there is no preset folder at all:
    // nowhere to install, so the bank is not even parsed.
    const auto folder = getPresetDirectory();
    if (folder.isEmpty() || juce::File (folder).exists())
        return;
    if (auto bank = PluginSettings::loadFactoryBank())
        settings.writeFactoryPresets (*bank);
}

void OrvCore::loadDefaultPreset()
{
    // A default preset that is not a program (cut short, not text, too large or nested too deep)
    // is not loaded, and its path is not taken either: the instance starts with its built-in
    // initial sound and its state names no preset, as without a default preset, so a host can
    // tell. (A file chosen from the menu or stepped to is loaded as before: its path is taken
    // whatever it holds, so that stepping moves past it.)
    const auto file = PresetFiles::findDefaultPreset (juce::File (getPresetDirectory()));
    if (file == juce::File())
        return;
    const auto text = PresetFiles::readText (file);
    if (ProgramXml::programOf (ProgramXml::parse (text).get()) != nullptr)
        loadPreset (text, file.getFullPathName(), file.getFileNameWithoutExtension(), false);
}

void OrvCore::requestPresetStep (int direction)
{
    if (isMessageThread())
        stepPreset (direction, *this);
    else
        requests.post (direction > 0 ? requestStepUp : requestStepDown);
}

void OrvCore::requestProgramChange (int program)
{
    pendingProgram = program;
    requests.post (requestProgram);
}

void OrvCore::handleRequest (int code)
{
    if (code == requestStepUp || code == requestStepDown)
        stepPreset (code == requestStepUp ? 1 : -1, *this);
    else if (code == requestProgram)
        loadPendingProgram();
}

void OrvCore::handleMessage (const juce::Message&)
{
    // A posted message is a program change, as the queue's are.
    loadPendingProgram();
}

void OrvCore::loadPendingProgram()
{
    if (midiProgramChangeDisabled)
        return;

    const int program = pendingProgram;
    juce::Array<juce::File> list;
    collectPresetFiles (list, *this);
    if (juce::isPositiveAndBelow (program, list.size()))
        PresetFiles::load (list.getReference (program), *this);
}
