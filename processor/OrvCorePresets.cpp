#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"

namespace
{
// A preset step carried to the message thread; a plain message is a program change.
struct PresetStepMessage : public juce::Message
{
    explicit PresetStepMessage (int d) : delta (d) {}
    const int delta;
};
} // namespace

void OrvCore::installFactoryPresets()
{
    // The bank is only needed when the preset folder is missing.
    if (juce::File (getPresetDirectory()).exists())
        return;
    if (auto bank = PluginSettings::loadFactoryBank())
        settings.writeFactoryPresets (*bank);
}

void OrvCore::loadDefaultPreset()
{
    const auto defaults = PresetFiles::findSorted (juce::File (getPresetDirectory()), ParamIds::defaultPresetFile);
    if (! defaults.isEmpty())
        PresetFiles::load (defaults.getFirst(), *this);
}

void OrvCore::requestPresetStep (int direction)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        stepPreset (direction, *this);
    else
        postMessage (new PresetStepMessage (direction));
}

void OrvCore::requestProgramChange (int program)
{
    pendingProgram = program;
    postMessage (new juce::Message());
}

void OrvCore::handleMessage (const juce::Message& message)
{
    if (auto* step = dynamic_cast<const PresetStepMessage*> (&message))
    {
        stepPreset (step->delta, *this);
        return;
    }

    if (midiProgramChangeDisabled)
        return;

    const int program = pendingProgram;
    juce::Array<juce::File> list;
    collectPresetFiles (list, *this);
    if (juce::isPositiveAndBelow (program, list.size()))
        PresetFiles::load (list.getReference (program), *this);
}
