#pragma once

#include <juce_core/juce_core.h>

namespace orvtest
{
// What one layer panel must bind, written out independently of the panel's own tables: the 59
// per-layer parameters (base + layer digit; envelopes base + envelope digit + layer digit) and
// the 11 global parameters that both layer panels carry unchanged (the FX controls and the
// arpeggiator sync mode). Together with the front panel's global controls this is every
// parameter but "engineoff".
inline juce::StringArray layerParameterBases()
{
    return { // layer panel's own controls
             "arprate", "arpsync", "finetune", "pan", "mpeCutoff", "mpeVolume", "unisonoVoices",
             "unisonoDetune", "unisonoSpread", "vcotone", "drivetone", "resonancetone", "envtone", "assignmode",
             "arpmode", "arprange", "arpextramode",
             // LFO
             "lforate", "lfodelay", "lfowaveform", "lfosync", "lfotrigger",
             // VCO modulator
             "vcomodulatorlfoamount", "vcomodulatorenvamount", "vcomodulatorvcodestination",
             "vcomodulatorpwmamount", "vcomodulatorpwmsource", "vcomodulatorpwmsourceinv",
             // VCO-1, VCO-2
             "vco1crossamount", "vco1wave", "vco1range", "vco2sync", "vco2lowfreq", "vco2range", "vco2finetune",
             "vco2wave", "vcomix",
             // HPF, VCF, VCA
             "paramhpcutoff", "paramfiltercutoff", "paramfilterresonance", "paramfilterslope",
             "paramfilterenvelope", "paramfilterenvelopesource", "paramfilterlfo", "paramfilterkeyfollow",
             "paramfiltervelocity", "paramvcaamount", "paramvcavelocityamount", "paramvcalfoamount" };
}

inline juce::StringArray envelopeParameterBases()
{
    return { "paramattackenv", "paramdecayenv", "paramsustainenv", "paramreleaseenv", "paramkeyfollowenv" };
}

inline juce::StringArray layerPanelGlobalIds()
{
    return { "arpsyncmode", "paramfxlock", "delayDryWet", "delayTime", "delaySync", "delaySpread",
             "delayHighCut", "delayLowCut", "delayFeedback", "chorusOne", "chorusTwo" };
}

// Every full identifier a layer panel with this suffix ("1" or "2") binds, sorted.
inline juce::StringArray expectedLayerPanelIds (const juce::String& suffix)
{
    juce::StringArray ids;
    for (const auto& base : layerParameterBases())
        ids.add (base + suffix);
    for (const auto& base : envelopeParameterBases())
        for (auto* envelope : { "1", "2" })
            ids.add (base + envelope + suffix);
    ids.addArray (layerPanelGlobalIds());
    ids.sort (false);
    return ids;
}
} // namespace orvtest
