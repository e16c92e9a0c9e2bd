// The MIDI dispatcher: the single entry of incoming MIDI into the engine, called once per output
// sample before the engine renders it. It feeds the MPE input, then acts by message kind, then
// runs MIDI learn for controllers.
#include "processor/OrvCore.h"
#include "params/ParamIds.h"

#include "engine/ArpSeqController.h"
#include "engine/OrvMpeProcessor.h"
#include "engine/SynthEngine.h"
#include "engine/SynthEngineLayer.h"

#include <array>

namespace
{
// Identifiers built once, so that looking parameters up on the audio thread allocates nothing.
struct DispatcherIds
{
    juce::String holdLower { ParamIds::holdLower }, holdUpper { ParamIds::holdUpper };
    juce::String pitchWheel { ParamIds::pitchWheel }, modulationWheel { ParamIds::modulationWheel };
    juce::String midiPanelMode { ParamIds::midiPanelMode }, panel { ParamIds::panelModeLowHigh };
    juce::String midiLearn { ParamIds::midiLearn }, midiClear { ParamIds::midiClear }, midiClock { ParamIds::midiClock };

    static const DispatcherIds& get()
    {
        static const DispatcherIds ids;
        return ids;
    }
};

// For every host index, the index of the same parameter in the other layer ("...1" <-> "...2"),
// or -1 for parameters whose identifier ends in neither digit. The parameter table is the same for
// every instance, so one table serves all.
class LayerSiblings
{
public:
    static const LayerSiblings& get (const Params& params)
    {
        static const LayerSiblings table (params);
        return table;
    }

    // Index of the parameter for the given layer (1 or 2); the index itself when it has none.
    int forLayer (int index, int layer) const noexcept
    {
        if (! juce::isPositiveAndBelow (index, (int) entries.size()) || entries[(size_t) index].layer == 0)
            return index;
        return entries[(size_t) index].layer == layer ? index : entries[(size_t) index].sibling;
    }

private:
    struct Entry
    {
        int layer = 0;    // the identifier's last digit, 1 or 2; 0 for neither
        int sibling = -1;
    };

    explicit LayerSiblings (const Params& params)
    {
        for (juce::HashMap<int, juce::RangedAudioParameter*>::Iterator it (params.paramsByIndex); it.next();)
        {
            const int index = it.getKey();
            if (! juce::isPositiveAndBelow (index, (int) entries.size()) || it.getValue() == nullptr)
                continue;
            const auto id = it.getValue()->paramID;
            const auto last = id.getLastCharacter();
            if (last != '1' && last != '2')
                continue;
            const auto other = id.dropLastCharacters (1) + (last == '1' ? "2" : "1");
            entries[(size_t) index] = { last == '1' ? 1 : 2, params.getParameterIndex (other) };
        }
    }

    std::array<Entry, Params::numParameters> entries {};
};

// The block's event as a message. Events longer than a message holds without allocating (system
// exclusive, which nothing here acts on) become a one-byte end-of-exclusive that every row ignores.
juce::MidiMessage eventOf (const juce::MidiMessageMetadata& meta)
{
    if (meta.numBytes <= 8)
        return meta.getMessage();
    return juce::MidiMessage (0xF7, (double) meta.samplePosition);
}

// Sets a 0..1 parameter and tells the host and the listeners.
void setNotifying (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (value);
}

} // namespace

void OrvCore::prepareMidiDispatch()
{
    // Both tables are built once per program run; building them here keeps their first use (and
    // its allocation) off the audio thread.
    juce::ignoreUnused (DispatcherIds::get(), LayerSiblings::get (*params));
}

void OrvCore::startMidiEvents (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end, int blockLength)
{
    lastSampleOfBlock = blockLength - 1;
    takeNextEvent (iterator, end);
}

void OrvCore::takeNextEvent (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end)
{
    hasNextEvent = iterator != end;
    if (! hasNextEvent)
        return;

    const auto meta = *iterator;
    nextEvent = eventOf (meta);
    nextEventSample = juce::jmin (meta.samplePosition, lastSampleOfBlock);
    ++iterator;
}

void OrvCore::processMidiEvents (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end, int sampleIndex)
{
    // A change of "mpeEnabled" made on another thread takes effect here, before the next event.
    if (mpeProcessor != nullptr)
        mpeProcessor->applyPendingMode();

    while (hasNextEvent && sampleIndex >= nextEventSample)
    {
        currentEvent = nextEvent;
        takeNextEvent (iterator, end);
        dispatchMidiEvent (currentEvent);
    }
}

void OrvCore::dispatchMidiEvent (const juce::MidiMessage& event)
{
    const int size = event.getRawDataSize();
    if (size < 1 || engine == nullptr)
        return;

    const auto* raw = event.getRawData();
    const int status = raw[0];
    const int kind = status & 0xF0;
    const bool channelMessage = kind != 0xF0;
    // Data bytes are masked so that a malformed message can never index past a 128-entry table.
    const int d1 = size > 1 ? (raw[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (raw[2] & 0x7F) : 0;
    const int channel = (status & 15) + 1;
    const auto& ids = DispatcherIds::get();
    auto& synth = *engine;

    if (mpeProcessor != nullptr)
        mpeProcessor->instrument.processNextMidiEvent (event);
    const bool mpeOff = mpeProcessor == nullptr || mpeProcessor->isLegacyMode();

    const bool isController = channelMessage && kind == 0xB0;

    if ((isController && (d1 == 123 || d1 == 120)) || status == 0xFC)
    {
        // All notes off, all sound off, stop: every voice of both layers released now, with tails.
        synth.releaseAllNow();
    }
    else if (status == 0xFA || status == 0xFB || status == 0xF8)
    {
        for (auto* layer : { synth.getUpperLayer(), synth.getLowerLayer() })
        {
            if (auto* arp = layer != nullptr ? layer->getArpeggiator() : nullptr)
            {
                if (status == 0xF8)
                    arp->midiClockTick();
                else
                    arp->midiClockStart();
            }
        }
    }
    else if (isController && d1 == 64)
    {
        const float hold = d2 >= 64 ? 1.0f : 0.0f;
        setNotifying (params->getParameter (ids.holdLower), hold);
        setNotifying (params->getParameter (ids.holdUpper), hold);
    }
    else if (channelMessage && kind == 0x90 && d2 > 0)
    {
        if (mpeOff)
        {
            const float velocity = (float) d2 * 0.007874016f;
            synth.selectTargetLayers (d1);
            for (auto* layer : synth.targetLayers)
                layer->noteOn (channel, d1, velocity);
        }
    }
    else if (channelMessage && (kind == 0x80 || kind == 0x90))
    {
        if (mpeOff)
            synth.handleNoteOff (channel, d1);
    }
    else if (channelMessage && kind == 0xE0)
    {
        if (mpeOff)
            setNotifying (params->getParameter (ids.pitchWheel), (float) (d2 * 128 + d1) / 16383.0f);
    }
    else if (isController)
    {
        if (d1 == 1)
            setNotifying (params->getParameter (ids.modulationWheel), (float) d2 / 127.0f);
    }
    else if (channelMessage && kind == 0xC0)
    {
        requestProgramChange (d1);
    }

    // With MPE on only the master channel's controllers are learnt and applied.
    if (isController && (mpeOff || status == 0xB0))
        applyMidiLearn (d1, d2);
}

void OrvCore::applyMidiLearn (int controller, int value)
{
    const auto& ids = DispatcherIds::get();
    auto& map = params->midiMap;

    if (engine->getState()->midiLearnOn)
    {
        const auto id = engine->getLastChangedParameterId();
        // The learn switches themselves are never mapped: a controller would then switch learning.
        if (id.isNotEmpty() && params->paramsById.contains (id)
            && id != ids.midiLearn && id != ids.midiClear && id != ids.midiClock)
            map.set (controller, id);
    }

    int index = map.getIndex (controller);
    if (index < 0)
        return;

    auto* panelMode = params->getParameter (ids.midiPanelMode);
    if (panelMode != nullptr && panelMode->getValue() > 0.5f)
    {
        auto* panel = params->getParameter (ids.panel);
        const int shownLayer = panel != nullptr && panel->getValue() > 0.5f ? 2 : 1;
        index = LayerSiblings::get (*params).forLayer (index, shownLayer);
    }

    if (index >= 0)
        setNotifying (params->paramsByIndex[index], (float) value / 127.0f);
}
