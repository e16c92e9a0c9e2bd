#include "processor/OrvCore.h"
#include "processor/ParamIds.h"
#include "processor/ProgramXml.h"

#include "engine/SynthEngine.h"

namespace
{
// Never written into a program: one-shot switches and locks that belong to the session.
bool isSessionOnly (const juce::String& id)
{
    for (auto* excluded : { ParamIds::presetUp, ParamIds::presetDown, ParamIds::fxLock, ParamIds::midiLearn,
                            ParamIds::midiClear, ParamIds::midiClock })
        if (id == excluded)
            return true;
    return false;
}

//==============================================================================
// Tuning table and calibration records of the engine's shared state.
// (Until the engine's shared state is in, the identity table and neutral records are written
// and loads leave them alone.)
void writeTuning (OrvCore&, juce::XmlElement& program)
{
    auto* table = program.createNewChildElement ("tuningtable");
    table->setAttribute ("name", "No Microtuning");
    for (int note = 0; note < 128; ++note)
        table->createNewChildElement ("entry")->setAttribute ("tuning", (double) (float) note);
}

void writeCalibration (OrvCore&, juce::XmlElement& program)
{
    auto* set = program.createNewChildElement ("voicetunings");
    for (int i = 0; i < 12; ++i)
    {
        auto* record = set->createNewChildElement ("voicetuning");
        for (auto* name : { "cutoff", "detune", "detunevco2", "attack", "decay", "release", "pan" })
            record->setAttribute (name, (double) (juce::String (name) == "detunevco2" ? 0.500001f : 0.5f));
    }
}

void readTuning (OrvCore&, const juce::XmlElement&) {}

// Returns false when the document ends the load here.
bool readCalibration (OrvCore&, const juce::XmlElement&, int) { return true; }

//==============================================================================
void writeMidiMap (Params& params, juce::XmlElement& program)
{
    auto* map = program.createNewChildElement ("midimap");
    for (auto& [controller, id] : params.midiMap.entries())
    {
        auto* entry = map->createNewChildElement ("map");
        entry->setAttribute ("param", id);
        entry->setAttribute ("controllernumber", controller);
    }
}

void readMidiMap (Params& params, const juce::XmlElement& program)
{
    auto* map = ProgramXml::firstChild (program, "midimap");
    if (map == nullptr)
        return;
    for (auto* entry : map->getChildIterator())
    {
        const int controller = ProgramXml::readInteger (*entry, "controllernumber", 0);
        if (! MidiLearnMap::isValidController (controller))
            continue; // no controller ever uses such an entry
        const auto id = entry->getStringAttribute ("param", "Undefined");
        if (params.getParameterIndex (id) >= 0)
            params.midiMap.set (controller, id);
        else
            params.midiMap.remove (controller); // replaced by an entry that moves nothing
    }
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> OrvCore::createStateXml (const juce::String& name)
{
    const juce::ScopedLock loading (loaderLock);

    if (name.isNotEmpty())
        changeProgramName (0, name);

    auto root = std::make_unique<juce::XmlElement> ("orv");
    auto* programs = root->createNewChildElement ("programs");
    auto* program = programs->createNewChildElement ("program");

    program->setAttribute ("version", 5);
    program->setAttribute ("path", params->presetPath.get());
    program->setAttribute ("programname", params->programName.get());

    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (! isSessionOnly (withId->paramID))
                program->setAttribute (withId->paramID, (double) parameter->getValue());

    writeTuning (*this, *program);
    writeCalibration (*this, *program);
    writeMidiMap (*params, *program);
    return root;
}

void OrvCore::getStateInformation (juce::MemoryBlock& block)
{
    copyXmlToBinary (*createStateXml ({}), block);
}

void OrvCore::getCurrentProgramStateInformation (juce::MemoryBlock& block)
{
    getStateInformation (block);
}

void OrvCore::setStateInformation (const void* data, int size)
{
    const auto document = ProgramXml::fromStateBlock (data, size);
    restoreFromXml (document.get(), {}, true);
}

void OrvCore::setCurrentProgramStateInformation (const void* data, int size)
{
    setStateInformation (data, size);
}

//==============================================================================
void OrvCore::loadPreset (const juce::String& xmlText, const juce::String& path, const juce::String& name,
                          bool currentLayerOnly)
{
    const juce::ScopedLock loading (loaderLock);

    if (params->getParameterValue (ParamIds::midiLearn) >= 0.5f)
        return;

    const auto document = ProgramXml::parse (xmlText);

    if (! currentLayerOnly)
    {
        params->presetPath.set (path);
        if (document != nullptr)
            restoreFromXml (document.get(), name, false);
        return;
    }

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("orv"))
        return;
    auto* program = ProgramXml::programOf (document.get());
    if (program == nullptr)
        return;

    // Copy one layer of the preset into the layer shown on the panel.
    const auto target = params->getCurrentPanelSuffix();
    params->resetLayerToneParams (target);

    const auto panel = ProgramXml::readNumber (*program, ParamIds::panelModeLowHigh);
    const juce::String source = (! panel || *panel >= 0.5)
                                    ? ParamIds::upper
                                    : ParamIds::lower;

    for (int index = 0; index < Params::numParameters; ++index)
    {
        auto* p = params->paramsByIndex[index];
        if (p == nullptr || ! p->paramID.endsWith (target))
            continue;
        const auto sourceId = p->paramID.dropLastCharacters (1) + source;
        const auto stored = ProgramXml::readNumber (*program, sourceId);
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, stored ? (float) *stored : p->getValue()));
    }
}

void OrvCore::restoreFromXml (const juce::XmlElement* document, const juce::String& name, bool fromHost)
{
    auto* program = ProgramXml::programOf (document);
    if (program == nullptr)
        return;

    const juce::ScopedLock loading (loaderLock);

    const int version = ProgramXml::readInteger (*program, "version", 1);
    params->loadProgram (*program, version, fromHost);

    if (name.isNotEmpty())
        changeProgramName (0, name);

    if (! lockTuning)
        readTuning (*this, *program);

    if (params->getParameterValue (ParamIds::midiClock) < 0.5f)
        readMidiMap (*params, *program);

    readCalibration (*this, *program, version);
}
