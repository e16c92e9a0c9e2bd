#include "params/ParamIds.h"
#include "params/Params.h"
#include "params/ProgramXml.h"

#include <cmath>

using namespace ParamIds;

// A program element holds one attribute per parameter and a few more: the reader refuses elements
// with ten times as many before parsing them.
static_assert (ProgramXml::maxAttributesPerElement == 10 * Params::numParameters);

namespace
{
// Parameters a program never sets: locks, performance controls and the one-shot switches (a
// stored step or learn switch would start a second load, or MIDI learn, in the middle of this one).
bool keepsItsValue (const juce::String& id)
{
    for (auto* kept : { fxLock, midiClock, midiClear, modulationWheel, holdUpper, holdLower, pitchWheel, presetUp,
                        presetDown, midiLearn })
        if (id == kept)
            return true;
    return false;
}

void setNormalised (juce::RangedAudioParameter& p, double value)
{
    p.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) value));
}

// Version 1 stored the free LFO rate on another curve.
float upgradeLfoRate (float r)
{
    const float inner = 19.999f * r * r * r * r + 0.001f;
    return (float) (std::pow ((double) inner * 1000.0 - 1.0, 0.25) / 14.14204723455465);
}
} // namespace

void Params::loadProgram (const juce::XmlElement& program, int version, bool fromHost)
{
    programName.set (program.getStringAttribute ("programname", "Not Saved"));
    if (presetPath.get().isEmpty() && program.hasAttribute ("path"))
        presetPath.set (program.getStringAttribute ("path"));

    resetLayerToneParams (lower);
    resetLayerToneParams (upper);

    const bool fxLocked = getParameterValue (fxLock) >= 0.5f;
    const bool midiLocked = getParameterValue (midiClock) >= 0.5f;

    for (int index = 0; index < numParameters; ++index)
    {
        auto* p = paramsByIndex[index];
        if (p == nullptr)
            continue;
        const auto& id = p->paramID;
        if (keepsItsValue (id))
            continue;
        if (fxLocked && (id.startsWith ("delay") || id.startsWith ("chorus")))
            continue;
        if (midiLocked && id == midiPanelMode)
            continue;

        const auto stored = ProgramXml::readNumber (program, id);
        if (fromHost && id.startsWith (arpExtraMode) && (! stored || *stored < 0.0))
        {
            setNormalised (*p, 1.0);
            continue;
        }
        setNormalised (*p, stored ? *stored : (double) p->getValue());
    }

    if (! midiLocked)
    {
        const auto panelMode = ProgramXml::readNumber (program, midiPanelMode);
        if (! panelMode || *panelMode < 0.0)
            setNormalised (*paramsById[midiPanelMode], 0.0);
    }

    if (version == 1)
        for (auto* layer : { lower, upper })
            if (getParameterValue (lfoSync + juce::String (layer)) < 0.5f)
            {
                auto* rate = paramsById[lfoRate + juce::String (layer)];
                setNormalised (*rate, upgradeLfoRate (rate->getValue()));
            }

    if (version < 4)
        for (auto* layer : { lower, upper })
        {
            auto* sync = paramsById[vco2Sync + juce::String (layer)];
            setNormalised (*sync, sync->getValue() < 0.5f ? 0.0 : 0.5);
        }

    if (version < 5)
    {
        auto* modWheelDepth = paramsById[lfoVcoModWheel];
        setNormalised (*modWheelDepth, modWheelDepth->getValue() / 6.0f);
    }
}
