/*
 * Saves and restores the processor's whole state as an "orv" document holding one program: every
 * parameter that is not session-only, the tuning table, the voice calibration records and the MIDI
 * learn map. createStateXml builds that document, and both host state blocks and whole presets
 * come back through restoreFromXml. restoreFromXml hands the parameters to Params::loadProgram
 * with the document's version, then reads tuning, MIDI map and calibration, each of which a lock
 * or switch can hold back. loadPreset can instead copy one layer of a preset into the layer shown
 * on the panel. Saving and loading both hold loaderLock, so a save never sees a load half done.
 */
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"

#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"

#include <array>

namespace
{
// Never written into a program: one-shot switches and locks that belong to the session.
bool isSessionOnly (const juce::String& id)
{
    // Matched by exact id; any parameter listed here is left out of createStateXml, so loading a
    // program never turns one of these switches or locks on.
    for (auto* excluded : { ParamIds::presetUp, ParamIds::presetDown, ParamIds::fxLock, ParamIds::midiLearn,
                            ParamIds::midiClear, ParamIds::midiClock })
        if (id == excluded)
            return true;
    return false;
}

//==============================================================================
// Tuning table and calibration records of the engine's shared state.
const char* const calibrationNames[] = { "cutoff", "detune", "detunevco2", "attack", "decay", "release", "pan" };
// Kept in the order of calibrationNames: the i-th name is the attribute of the i-th field, so both
// arrays must keep the same length and order.
constexpr VoiceTuning::Raw calibrationFields[] = { VoiceTuning::Cutoff, VoiceTuning::Detune, VoiceTuning::DetuneVco2,
                                                   VoiceTuning::Attack, VoiceTuning::Decay,  VoiceTuning::Release,
                                                   VoiceTuning::Pan };

void writeTuning (const SynthEngineState& state, juce::XmlElement& program)
{
    auto* table = program.createNewChildElement ("tuningtable");
    table->setAttribute ("name", state.tuningName.get());
    for (auto& entry : state.tuningTable)
        table->createNewChildElement ("entry")->setAttribute ("tuning", (double) entry.load (std::memory_order_relaxed));
}

void readTuning (SynthEngineState& state, const juce::XmlElement& program)
{
    auto* table = ProgramXml::firstChild (program, "tuningtable");
    if (table == nullptr)
        return;

    // Starts from the current table, so a table with only 12 entries retunes notes 0–11 and leaves
    // notes 12–127 as they were.
    std::array<float, 128> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = state.tuningTable[i].load (std::memory_order_relaxed);

    size_t note = 0;
    for (auto* entry : table->getChildIterator())
    {
        // Entries past the 128th are ignored.
        if (note == values.size())
            break;
        const auto tuning = ProgramXml::readNumber (*entry, "tuning");
        // An entry without a readable number gets its own note number, e.g. the 61st entry becomes
        // 60.0.
        values[note] = tuning ? (float) *tuning : (float) note;
        ++note;
    }
    state.setTuning (values.data(), table->getStringAttribute ("name", "No Microtuning"));
}

void writeCalibration (VoiceTuningSet& set, juce::XmlElement& program)
{
    auto* records = program.createNewChildElement ("voicetunings");
    for (auto* record : set.records)
    {
        auto* element = records->createNewChildElement ("voicetuning");
        for (size_t i = 0; i < std::size (calibrationNames); ++i)
            element->setAttribute (calibrationNames[i], (double) record->get (calibrationFields[i]));
    }
}

void copyCalibration (const VoiceTuning& from, VoiceTuning& to)
{
    for (auto field : calibrationFields)
        to.set (field, from.get (field));
}

// A record beyond the set's count ends the load there, before the copy of old documents.
void readCalibration (VoiceTuningSet& set, const juce::XmlElement& program, int version)
{
    // A locked set keeps its records: neither the document's records nor the old-version copy
    // below touch it.
    if (set.locked)
        return;

    if (auto* records = ProgramXml::firstChild (program, "voicetunings"))
    {
        int index = 0;
        for (auto* element : records->getChildIterator())
        {
            // Returning here also skips the version < 3 copy.
            if (index >= VoiceTuningSet::count)
                return;
            auto value = [element] (const char* name) {
                // A missing attribute reads as 0.5, and every value is clamped to 0..1.
                return juce::jlimit (0.0f, 1.0f, (float) ProgramXml::readNumber (*element, name).value_or (0.5));
            };
            auto& record = set[index++];
            for (size_t i = 0; i < std::size (calibrationNames); ++i)
                if (calibrationFields[i] != VoiceTuning::DetuneVco2)
                    record.set (calibrationFields[i], value (calibrationNames[i]));
            const auto vco2 = ProgramXml::readNumber (*element, "detunevco2");
            // Documents without detunevco2 derive it from the detune just read, e.g. 0.40 gives
            // 0.41, unclamped.
            record.set (VoiceTuning::DetuneVco2, vco2 ? (float) *vco2 : record.get (VoiceTuning::Detune) + 0.01f);
        }
    }

    // Before version 3, records 0–3 are copied onto 8–11, even when the document has no
    // voicetunings element.
    if (version < 3)
        for (int i = 0; i < 4; ++i)
            copyCalibration (set[i], set[i + 8]);
}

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
        // Skipped entries leave whatever mapping the controller already has.
        if (! MidiLearnMap::isValidController (controller))
            continue; // no controller ever uses such an entry
        const auto id = entry->getStringAttribute ("param", "Undefined");
        // A known parameter id maps the controller. An unknown id clears the controller's current
        // mapping, so the controller moves nothing.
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

    // Renaming program 0 first makes the programname attribute below carry the new name.
    if (name.isNotEmpty())
        changeProgramName (0, name);

    auto root = std::make_unique<juce::XmlElement> ("orv");
    auto* programs = root->createNewChildElement ("programs");
    auto* program = programs->createNewChildElement ("program");

    // restoreFromXml reads this version to pick its conversions; a document without one counts as
    // version 1.
    program->setAttribute ("version", 5);
    program->setAttribute ("path", params->presetPath.get());
    program->setAttribute ("programname", params->programName.get());

    // Only parameters with an id are stored, each as its normalised value.
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (! isSessionOnly (withId->paramID))
                program->setAttribute (withId->paramID, (double) parameter->getValue());

    writeTuning (*engine->getState(), *program);
    writeCalibration (*engine->getTuningSet(), *program);
    writeMidiMap (*params, *program);
    return root;
}

void OrvCore::getStateInformation (juce::MemoryBlock& block)
{
    // An empty name keeps the current program name.
    copyXmlToBinary (*createStateXml ({}), block);
}

void OrvCore::getCurrentProgramStateInformation (juce::MemoryBlock& block)
{
    // The program state is the whole state.
    getStateInformation (block);
}

void OrvCore::setStateInformation (const void* data, int size)
{
    const auto document = ProgramXml::fromStateBlock (data, size);
    // Marked as coming from the host, with no name, so the program name comes from the document
    // itself.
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

    // While MIDI learn is on, no preset is loaded at all.
    if (params->getParameterValue (ParamIds::midiLearn) >= 0.5f)
        return;

    const auto document = ProgramXml::parse (xmlText);

    if (! currentLayerOnly)
    {
        // The path is taken even when the text does not parse, so stepping moves past a broken
        // file.
        params->presetPath.set (path);
        if (document != nullptr)
            restoreFromXml (document.get(), name, false);
        // A document that does not parse changes nothing but the path.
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
    // The source layer is upper unless the preset stores a panel mode below 0.5.
    const juce::String source = (! panel || *panel >= 0.5)
                                    ? ParamIds::upper
                                    : ParamIds::lower;

    for (int index = 0; index < Params::numParameters; ++index)
    {
        auto* p = params->paramsByIndex[index];
        if (p == nullptr || ! p->paramID.endsWith (target))
            continue;
        // The target's last character is dropped and the source layer's suffix appended, giving
        // the matching parameter of the preset's layer.
        const auto sourceId = p->paramID.dropLastCharacters (1) + source;
        const auto stored = ProgramXml::readNumber (*program, sourceId);
        // Values are clamped to 0..1 and sent to the host one by one.
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, stored ? (float) *stored : p->getValue()));
    }
}

void OrvCore::restoreFromXml (const juce::XmlElement* document, const juce::String& name, bool fromHost)
{
    auto* program = ProgramXml::programOf (document);
    if (program == nullptr)
        return;

    // Taken again when called from loadPreset, which already holds it; juce::ScopedLock uses a
    // re-entrant CriticalSection, so this does not deadlock.
    const juce::ScopedLock loading (loaderLock);

    const int version = ProgramXml::readInteger (*program, "version", 1);
    params->loadProgram (*program, version, fromHost);

    if (name.isNotEmpty())
        changeProgramName (0, name);

    // With lockTuning set, the current tuning table stays.
    if (! lockTuning)
        readTuning (*engine->getState(), *program);

    // While the midiClock switch is on, the current MIDI map stays.
    if (params->getParameterValue (ParamIds::midiClock) < 0.5f)
        readMidiMap (*params, *program);

    readCalibration (*engine->getTuningSet(), *program, version);
}
