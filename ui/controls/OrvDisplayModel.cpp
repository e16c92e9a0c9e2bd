/*
 * Looks up parameters by identifier in the processor's parameter set, and reads the program name
 * through its guarded getter.
 */
#include "ui/controls/OrvDisplayModel.h"
#include "processor/OrvCore.h"

juce::AudioProcessorParameter* OrvCoreDisplayModel::findParameter (const juce::String& parameterId) const
{
    return core.params->getParameter (parameterId);
}

juce::String OrvCoreDisplayModel::getProgramName() const
{
    return core.params->programName.get();
}
