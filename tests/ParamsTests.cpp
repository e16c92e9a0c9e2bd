/*
 * Pins the host-visible parameter table that OrvCore builds: each of the 156 parameters' index,
 * identifier, name, range, default, flags and text formatting, checked against expectedParams in
 * host order. Further tests cover the shared Params object that holds these parameters. They check
 * the identifier and index lookup maps, how identifier stems combine with layer and envelope
 * digits into the full set, the state right after construction, and the panel switch that picks a
 * layer suffix. The last two cover resetting one layer's tone parameters and the MIDI learn map
 * that ties controller numbers to identifiers.
 */
#include <gtest/gtest.h>
#include <set>
#include "processor/OrvCore.h"
#include "params/ParamIds.h"

namespace
{
// Own leaves the parameter's text unchecked; TwoDecimals and SevenDecimals expect getText to match
// juce::String built with that many decimal places.
enum class Text { Own, TwoDecimals, SevenDecimals };

// One expected parameter. The range always starts at 0, so maximum is its end. defaultValue is in
// that unnormalised range, and the test divides it by maximum to get the normalised default, for
// example 5 / 11 for numberofvoices and 1 / 3 for arpsyncmode.
struct ParamRow
{
    // Position in the host's parameter list, and also the value the lookup-by-index map is checked
    // against.
    int index;
    const char* id;
    const char* name;
    float maximum;
    float defaultValue;
    // Expected result of isMetaParameter.
    bool meta;
    // Expected result of isAutomatable. It is false only for the two preset-step rows, presetup
    // and presetdown.
    bool automatable;
    Text text;
};

// The host-visible contract of every parameter, in host order.
const ParamRow expectedParams[] = {
    { 0, "mastervolume", "Master Volume", 1.0f, 0.5f, false, true, Text::Own },
    { 1, "mastertune", "Master Tune", 1.0f, 0.5f, false, true, Text::Own },
    { 2, "masteroctave", "Master Octave", 1.0f, 0.5f, false, true, Text::Own },
    { 3, "numberofvoices", "Number Of Voices", 11.0f, 5.0f, false, true, Text::Own },
    { 4, "keymode", "Key Mode", 1.0f, 1.0f, true, true, Text::Own },
    { 5, "panelmodelowhigh", "Panel Mode", 1.0f, 1.0f, true, true, Text::Own },
    { 6, "balance", "Balance", 1.0f, 0.5f, false, true, Text::Own },
    { 7, "holdUpper", "Hold Upper", 1.0f, 0.0f, false, true, Text::Own },
    { 8, "holdLower", "Hold Lower", 1.0f, 0.0f, false, true, Text::Own },
    { 9, "paramportamentoamount", "Portamento Amount", 1.0f, 0.0f, false, true, Text::Own },
    { 10, "paramportamentomode", "Portamento Mode", 1.0f, 0.0f, false, true, Text::Own },
    { 11, "paramportamentotimemode", "Portamento Time Mode", 1.0f, 0.0f, false, true, Text::Own },
    { 12, "paramvcopitchwheel", "Pitch Wheel Vco", 1.0f, 0.0f, false, true, Text::Own },
    { 13, "paramvcopitchwheeldest", "Pitch Wheel Destination", 1.0f, 0.0f, false, true, Text::Own },
    { 14, "paramvcfpitchwheel", "Pitch Wheel Vcf", 1.0f, 0.0f, false, true, Text::Own },
    { 15, "paramlfovcomodwheel", "Mod Wheel Vco", 1.0f, 0.0f, false, true, Text::Own },
    { 16, "paramlfovcfmodwheel", "Mod Wheel Vcf", 1.0f, 0.0f, false, true, Text::Own },
    { 17, "paramfxlock", "FX Lock", 1.0f, 0.0f, false, true, Text::Own },
    { 18, "assignmode1", "Voice Assign Mode LOWER", 1.0f, 0.6666667f, false, true, Text::Own },
    { 19, "assignmode2", "Voice Assign Mode UPPER", 1.0f, 0.6666667f, false, true, Text::Own },
    { 20, "pan1", "Pan LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 21, "pan2", "Pan UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 22, "finetune1", "Fine Tune LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 23, "finetune2", "Fine Tune UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 24, "vcotone1", "VCO Tone LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 25, "vcotone2", "VCO Tone UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 26, "drivetone1", "Filter Drive LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 27, "drivetone2", "Filter Drive UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 28, "resonancetone1", "Resonance Intensity LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 29, "resonancetone2", "Resonance Intensity UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 30, "envtone1", "Envelope decay roll off LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 31, "envtone2", "Envelope decay roll off UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 32, "arprate1", "Arp Rate LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 33, "arprate2", "Arp Rate UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 34, "arpsync1", "Arp Int / Ext LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 35, "arpsync2", "Arp Int / Ext UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 36, "arprange1", "Arp Range LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 37, "arprange2", "Arp Range UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 38, "arpmode1", "Arp Mode LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 39, "arpmode2", "Arp Mode UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 40, "arpsyncmode", "Arp Sync Mode", 3.0f, 1.0f, false, true, Text::Own },
    { 41, "lforate1", "LFO Rate LOWER", 1.0f, 0.2f, false, true, Text::Own },
    { 42, "lforate2", "LFO Rate UPPER", 1.0f, 0.2f, false, true, Text::Own },
    { 43, "lfosync1", "LFO Sync LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 44, "lfosync2", "LFO Sync UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 45, "lfodelay1", "LFO Delay LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 46, "lfodelay2", "LFO Delay UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 47, "lfowaveform1", "LFO Waveform LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 48, "lfowaveform2", "LFO Waveform UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 49, "lfotrigger1", "LFO Key Trigger LOWER", 1.0f, 0.0f, false, true, Text::SevenDecimals },
    { 50, "lfotrigger2", "LFO Key Trigger UPPER", 1.0f, 0.0f, false, true, Text::SevenDecimals },
    { 51, "vcomodulatorlfoamount1", "VCO Mod LFO amount LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 52, "vcomodulatorlfoamount2", "VCO Mod LFO amount UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 53, "vcomodulatorenvamount1", "VCO Mod ENV amount LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 54, "vcomodulatorenvamount2", "VCO Mod ENV amount UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 55, "vcomodulatorvcodestination1", "VCO Mod VCO mode LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 56, "vcomodulatorvcodestination2", "VCO Mod VCO mode UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 57, "vcomodulatorpwmamount1", "VCO Mod PWM amount LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 58, "vcomodulatorpwmamount2", "VCO Mod PWM amount UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 59, "vcomodulatorpwmsource1", "VCO Mod PWM source LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 60, "vcomodulatorpwmsource2", "VCO Mod PWM source UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 61, "vcomodulatorpwmsourceinv1", "VCO Mod PWM source Inv LOWER", 1.0f, 0.0f, false, true, Text::SevenDecimals },
    { 62, "vcomodulatorpwmsourceinv2", "VCO Mod PWM source Inv UPPER", 1.0f, 0.0f, false, true, Text::SevenDecimals },
    { 63, "paramattackenv11", "Env 1 Attack LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 64, "paramattackenv12", "Env 1 Attack UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 65, "paramdecayenv11", "Env 1 Decay LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 66, "paramdecayenv12", "Env 1 Decay UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 67, "paramsustainenv11", "Env 1 Sustain LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 68, "paramsustainenv12", "Env 1 Sustain UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 69, "paramreleaseenv11", "Env 1 Release LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 70, "paramreleaseenv12", "Env 1 Release UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 71, "paramkeyfollowenv11", "Env 1 Keyfollow LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 72, "paramkeyfollowenv12", "Env 1 Keyfollow UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 73, "paramattackenv21", "Env 2 Attack LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 74, "paramattackenv22", "Env 2 Attack UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 75, "paramdecayenv21", "Env 2 Decay LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 76, "paramdecayenv22", "Env 2 Decay UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 77, "paramsustainenv21", "Env 2 Sustain LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 78, "paramsustainenv22", "Env 2 Sustain UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 79, "paramreleaseenv21", "Env 2 Release LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 80, "paramreleaseenv22", "Env 2 Release UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 81, "paramkeyfollowenv21", "Env 2 Keyfollow LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 82, "paramkeyfollowenv22", "Env 2 Keyfollow UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 83, "vcomix1", "VCO Mix LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 84, "vcomix2", "VCO Mix UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 85, "vco1crossamount1", "VCO 1 X-mod LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 86, "vco1crossamount2", "VCO 1 X-mod UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 87, "vco1range1", "VCO 1 Range LOWER", 1.0f, 0.34f, false, true, Text::Own },
    { 88, "vco1range2", "VCO 1 Range UPPER", 1.0f, 0.34f, false, true, Text::Own },
    { 89, "vco1wave1", "VCO 1 Wave LOWER", 1.0f, 0.2f, false, true, Text::Own },
    { 90, "vco1wave2", "VCO 1 Wave UPPER", 1.0f, 0.2f, false, true, Text::Own },
    { 91, "vco2range1", "VCO 2 Range LOWER", 1.0f, 0.34f, false, true, Text::Own },
    { 92, "vco2range2", "VCO 2 Range UPPER", 1.0f, 0.34f, false, true, Text::Own },
    { 93, "vco2wave1", "VCO 2 Wave LOWER", 1.0f, 0.2f, false, true, Text::Own },
    { 94, "vco2wave2", "VCO 2 Wave UPPER", 1.0f, 0.2f, false, true, Text::Own },
    { 95, "vco2finetune1", "VCO 2 Fine Tune LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 96, "vco2finetune2", "VCO 2 Fine Tune UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 97, "vco2sync1", "VCO Sync Mode LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 98, "vco2sync2", "VCO Sync Mode UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 99, "vco2lowfreq1", "VCO 2 Low Freq LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 100, "vco2lowfreq2", "VCO 2 Low Freq UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 101, "paramhpcutoff1", "HP Cutoff LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 102, "paramhpcutoff2", "HP Cutoff UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 103, "paramfiltercutoff1", "Filter Cutoff LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 104, "paramfiltercutoff2", "Filter Cutoff UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 105, "paramfilterresonance1", "Filter Resonance LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 106, "paramfilterresonance2", "Filter Resonance UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 107, "paramfilterslope1", "Filter Slope LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 108, "paramfilterslope2", "Filter Slope UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 109, "paramfilterenvelope1", "Filter Envelope Mod LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 110, "paramfilterenvelope2", "Filter Envelope Mod UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 111, "paramfilterenvelopesource1", "Filter Envelope Mod Source LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 112, "paramfilterenvelopesource2", "Filter Envelope Mod Source UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 113, "paramfilterlfo1", "Filter LFO Mod LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 114, "paramfilterlfo2", "Filter LFO Mod UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 115, "paramfilterkeyfollow1", "Filter Keyfollow LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 116, "paramfilterkeyfollow2", "Filter Keyfollow UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 117, "paramfiltervelocity1", "Filter Velocity LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 118, "paramfiltervelocity2", "Filter Velocity UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 119, "paramvcaamount1", "VCA Volume LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 120, "paramvcaamount2", "VCA Volume UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 121, "paramvcalfoamount1", "VCA LFO Amount LOWER", 1.0f, 0.5f, false, true, Text::Own },
    { 122, "paramvcalfoamount2", "VCA LFO Amount UPPER", 1.0f, 0.5f, false, true, Text::Own },
    { 123, "paramvcavelocityamount1", "VCA Velocity LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 124, "paramvcavelocityamount2", "VCA Velocity UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 125, "mpeCutoff1", "MPE Cutoff LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 126, "mpeCutoff2", "MPE Cutoff UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 127, "mpeVolume1", "MPE Volume LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 128, "mpeVolume2", "MPE Volume UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 129, "unisonoVoices1", "Unisono Voices LOWER", 1.0f, 1.0f, false, true, Text::Own },
    { 130, "unisonoVoices2", "Unisono Voices UPPER", 1.0f, 1.0f, false, true, Text::Own },
    { 131, "unisonoDetune1", "Unisono Detune LOWER", 1.0f, 0.1f, false, true, Text::Own },
    { 132, "unisonoDetune2", "Unisono Detune UPPER", 1.0f, 0.1f, false, true, Text::Own },
    { 133, "unisonoSpread1", "Unisono Spread LOWER", 1.0f, 0.0f, false, true, Text::Own },
    { 134, "unisonoSpread2", "Unisono Spread UPPER", 1.0f, 0.0f, false, true, Text::Own },
    { 135, "chorusOne", "FX Chorus I", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 136, "chorusTwo", "FX Chorus II", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 137, "delayDryWet", "FX Delay Dry / Wet", 1.0f, 0.0f, false, true, Text::Own },
    { 138, "delayTime", "FX Delay Time", 1.0f, 0.5f, false, true, Text::Own },
    { 139, "delaySync", "FX Delay Sync", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 140, "delaySpread", "FX Delay Spread", 1.0f, 0.5f, false, true, Text::TwoDecimals },
    { 141, "delayLowCut", "FX Delay Low Pass", 1.0f, 1.0f, false, true, Text::TwoDecimals },
    { 142, "delayHighCut", "FX Delay High Pass", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 143, "delayFeedback", "FX Delay Feedback", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 144, "engineoff", "sound engine off", 1.0f, 0.0f, false, true, Text::TwoDecimals },
    { 145, "mpeEnabled", "MPE enabled", 1.0f, 0.0f, true, true, Text::TwoDecimals },
    { 146, "pitchwheel", "Pitch Wheel", 1.0f, 0.5f, true, true, Text::Own },
    { 147, "modulationwheel", "Modulation Wheel", 1.0f, 0.0f, true, true, Text::TwoDecimals },
    { 148, "midilearn", "midi learn", 1.0f, 0.0f, true, true, Text::TwoDecimals },
    { 149, "midiclear", "midi clear", 1.0f, 0.0f, true, true, Text::TwoDecimals },
    { 150, "midiclock", "midi lock", 1.0f, 0.0f, true, true, Text::TwoDecimals },
    { 151, "presetup", "next preset", 1.0f, 0.0f, true, false, Text::TwoDecimals },
    { 152, "presetdown", "previous preset", 1.0f, 0.0f, true, false, Text::TwoDecimals },
    { 153, "arpextramode1", "Arp Extra Mode LOWER", 2.0f, 0.0f, false, true, Text::SevenDecimals },
    { 154, "arpextramode2", "Arp Extra Mode UPPER", 2.0f, 0.0f, false, true, Text::SevenDecimals },
    { 155, "midipanelmode", "MIDI CC's affect selected Panel", 1.0f, 0.0f, false, true, Text::TwoDecimals },
};
} // namespace

TEST (ParameterTable, EveryParameterMatchesTheHostContract)
{
    // Each test constructs its own OrvCore, so parameter values changed in one test cannot leak
    // into another.
    OrvCore core;
    const auto& list = core.getParameters();
    // Both counts are asserted first so that list[row.index] below cannot index past the end and
    // every listed parameter is covered.
    ASSERT_EQ (list.size(), 156);
    ASSERT_EQ ((int) std::size (expectedParams), 156);

    for (const auto& row : expectedParams)
    {
        // Tags every failure in this iteration with the identifier of the row being checked.
        SCOPED_TRACE (row.id);
        // The cast yields null for any parameter that is not a RangedAudioParameter, and the
        // assertion then stops the test before the pointer is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (list[row.index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), row.index);
        EXPECT_EQ (p->paramID, juce::String (row.id));
        EXPECT_EQ (p->getName (256), juce::String (row.name));
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, 0.0f);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.maximum);
        // An interval of 0 means the range is continuous with no snapping, which the isDiscrete
        // and isBoolean checks below also expect.
        EXPECT_FLOAT_EQ (p->getNormalisableRange().interval, 0.0f);
        EXPECT_FLOAT_EQ (p->getDefaultValue(), row.defaultValue / row.maximum);
        // Right after construction each parameter's current value must equal its normalised
        // default.
        EXPECT_FLOAT_EQ (p->getValue(), row.defaultValue / row.maximum);
        EXPECT_EQ (p->isMetaParameter(), row.meta);
        EXPECT_EQ (p->isAutomatable(), row.automatable);
        EXPECT_FALSE (p->isDiscrete());
        EXPECT_FALSE (p->isBoolean());

        // Lookups by identifier and by index reach the same object.
        EXPECT_EQ (core.params->paramsById[row.id], p);
        EXPECT_EQ (core.params->paramsByIndex[row.index], p);

        // Text is sampled at the normalised midpoint, so the expected number is half the maximum;
        // for arpextramode, with maximum 2, that is 1 written to seven decimals.
        const float mid = 0.5f;
        const auto text = p->getText (mid, 64);
        if (row.text == Text::TwoDecimals)
        {
            // Rows marked Own skip both branches, so their getText output is left to their own
            // formatting.
            EXPECT_EQ (text, juce::String (mid * row.maximum, 2));
        }
        else if (row.text == Text::SevenDecimals)
        {
            EXPECT_EQ (text, juce::String (mid * row.maximum, 7));
        }
    }
}

TEST (ParameterTable, LookupsAreExactAndCaseSensitive)
{
    OrvCore core;
    auto& byId = core.params->paramsById;
    // The identifier map holds exactly one entry per parameter, the same 156 as the host list.
    EXPECT_EQ (byId.size(), 156);
    EXPECT_EQ (byId["holdUpper"], core.getParameters()[7]);
    // Lookups match case exactly, so "HoldUpper" finds nothing while "holdUpper" is host parameter
    // 7.
    EXPECT_EQ (byId["HoldUpper"], nullptr);
    EXPECT_EQ (byId["arprate"], nullptr);          // a layer stem alone names nothing
    // Envelope identifiers are stem, envelope digit, layer digit; one digit alone names nothing,
    // and "paramsustainenv21" is envelope 2 of the LOWER layer.
    EXPECT_EQ (byId["paramsustainenv1"], nullptr); // envelope stems need both digits
    EXPECT_NE (byId["paramsustainenv21"], nullptr);
    EXPECT_EQ (byId["paramsustainenv21"]->getName (64), "Env 2 Sustain LOWER");
}

TEST (ParameterTable, StemsExpandToTheWholeSet)
{
    // Every stem in the identifier table expands to parameters that exist, and together they
    // name all 156: 38 global, 49 layer stems twice, 5 envelope stems four times.
    const char* globals[] = { ParamIds::masterVolume, ParamIds::masterTune, ParamIds::masterOctave, ParamIds::keyMode,
                              ParamIds::panelModeLowHigh, ParamIds::numberOfVoices, ParamIds::balance,
                              ParamIds::holdUpper, ParamIds::holdLower, ParamIds::portamentoAmount,
                              ParamIds::portamentoMode, ParamIds::portamentoTimeMode, ParamIds::fxLock,
                              ParamIds::vcoPitchWheel, ParamIds::vcoPitchWheelDest, ParamIds::vcfPitchWheel,
                              ParamIds::lfoVcoModWheel, ParamIds::lfoVcfModWheel, ParamIds::arpSyncMode,
                              ParamIds::pitchWheel, ParamIds::modulationWheel, ParamIds::engineOff,
                              ParamIds::presetUp, ParamIds::presetDown, ParamIds::midiLearn, ParamIds::midiClear,
                              ParamIds::midiClock, ParamIds::midiPanelMode, ParamIds::mpeEnabled,
                              ParamIds::chorusOne, ParamIds::chorusTwo, ParamIds::delayDryWet, ParamIds::delayTime,
                              ParamIds::delaySync, ParamIds::delaySpread, ParamIds::delayLowCut,
                              ParamIds::delayHighCut, ParamIds::delayFeedback };
    const char* layers[] = { ParamIds::assignMode, ParamIds::fineTune, ParamIds::pan, ParamIds::vcoTone,
                             ParamIds::driveTone, ParamIds::resonanceTone, ParamIds::envTone, ParamIds::arpRate,
                             ParamIds::arpSync, ParamIds::arpRange, ParamIds::arpMode, ParamIds::arpExtraMode,
                             ParamIds::lfoRate, ParamIds::lfoSync, ParamIds::lfoDelay, ParamIds::lfoWaveform,
                             ParamIds::lfoTrigger, ParamIds::vcoModLfoAmount, ParamIds::vcoModEnvAmount,
                             ParamIds::vcoModVcoDestination, ParamIds::vcoModPwmAmount, ParamIds::vcoModPwmSource,
                             ParamIds::vcoModPwmSourceInv, ParamIds::vco1CrossAmount, ParamIds::vco1Range,
                             ParamIds::vco1Wave, ParamIds::vco2Range, ParamIds::vco2Wave, ParamIds::vco2FineTune,
                             ParamIds::vco2Sync, ParamIds::vco2LowFreq, ParamIds::vcoMix, ParamIds::hpCutoff,
                             ParamIds::filterCutoff, ParamIds::filterResonance, ParamIds::filterSlope,
                             ParamIds::filterEnvelope, ParamIds::filterEnvelopeSource, ParamIds::filterLfo,
                             ParamIds::filterKeyFollow, ParamIds::filterVelocity, ParamIds::vcaAmount,
                             ParamIds::vcaLfoAmount, ParamIds::vcaVelocityAmount, ParamIds::mpeCutoff,
                             ParamIds::mpeVolume, ParamIds::unisonoVoices, ParamIds::unisonoDetune,
                             ParamIds::unisonoSpread };
    const char* envelopes[] = { ParamIds::attackEnv, ParamIds::decayEnv, ParamIds::sustainEnv, ParamIds::releaseEnv,
                                ParamIds::keyFollowEnv };
    // These counts keep the arithmetic in the comment above true if a stem is added to or removed
    // from either list.
    ASSERT_EQ (std::size (globals), 38u);
    ASSERT_EQ (std::size (layers), 49u);

    OrvCore core;
    // Collects every expanded identifier so that a parameter reached by two different expansions
    // is caught.
    std::set<juce::String> named;
    // Checks that the identifier names an existing parameter and has not been produced before;
    // insert returns false in second when the identifier is already in the set.
    auto expectParam = [&] (const juce::String& id) {
        EXPECT_NE (core.params->paramsById[id], nullptr) << id;
        EXPECT_TRUE (named.insert (id).second) << id << " named twice";
    };
    for (auto* g : globals)
        expectParam (g);
    // Layer stems take suffix 1 or 2, which the names in the table mark as LOWER and UPPER.
    for (auto* l : layers)
        for (auto* layer : { "1", "2" })
            expectParam (juce::String (l) + layer);
    // Envelope identifiers append the envelope number before the layer number, giving four per
    // stem.
    for (auto* e : envelopes)
        for (auto* env : { "1", "2" })
            for (auto* layer : { "1", "2" })
                expectParam (juce::String (e) + env + layer);
    // 156 distinct identifiers means the expansions reach every parameter with no gaps and no
    // overlap.
    EXPECT_EQ (named.size(), 156u);
}

TEST (Params, SharedStateAfterConstruction)
{
    OrvCore core;
    auto& p = *core.params;
    // A new core starts with no preset path.
    EXPECT_TRUE (p.presetPath.get().isEmpty());
    // The value tree state's root type is named "MyValueTree".
    EXPECT_EQ (p.valueTreeState->state.getType().toString(), "MyValueTree");
    // getParameterValue returns the normalised value, so a default of 5 in the range 0 to 11 reads
    // back as 5 / 11.
    EXPECT_NEAR (p.getParameterValue ("numberofvoices"), 5.0f / 11.0f, 1e-6);
    EXPECT_NEAR (p.getParameterValue ("arpsyncmode"), 1.0f / 3.0f, 1e-6);
    // The MIDI learn map starts empty.
    EXPECT_EQ (p.midiMap.size(), 0);
}

TEST (Params, PanelSuffixFollowsThePanelSwitch)
{
    OrvCore core;
    auto& p = *core.params;
    auto* panel = p.getParameter ("panelmodelowhigh");
    EXPECT_EQ (p.getCurrentPanelSuffix(), "2");
    // setValueNotifyingHost takes a normalised value, and with a range of 0 to 1 that equals the
    // plain value.
    panel->setValueNotifyingHost (0.5f);
    EXPECT_EQ (p.getCurrentPanelSuffix(), "1");
    EXPECT_EQ (p.selectForCurrentPanel ("low", "high"), "low");
    panel->setValueNotifyingHost (0.5001f);
    EXPECT_EQ (p.getCurrentPanelSuffix(), "2");
    EXPECT_EQ (p.selectForCurrentPanel ("low", "high"), "high");
}

// The five stems listed here, including arpextramode, are set to 0.75 on both layers. Resetting
// layer "1" must bring its five back to exactly 0 and leave layer 2 at 0.75.
TEST (Params, ResetLayerToneParamsTouchesOnlyThatLayer)
{
    OrvCore core;
    auto& p = *core.params;
    const char* stems[] = { "vcotone", "drivetone", "resonancetone", "envtone", "arpextramode" };
    for (auto* stem : stems)
        for (auto* layer : { "1", "2" })
            p.getParameter (juce::String (stem) + layer)->setValueNotifyingHost (0.75f);

    p.resetLayerToneParams ("1");
    for (auto* stem : stems)
    {
        // EXPECT_EQ compares exactly, so the reset must give 0 itself rather than a value near it.
        EXPECT_EQ (p.getParameterValue (juce::String (stem) + "1"), 0.0f) << stem;
        EXPECT_EQ (p.getParameterValue (juce::String (stem) + "2"), 0.75f) << stem;
    }
}

// set ignores controller number 200 and unknown identifiers, leaving exactly one mapping. getIndex
// gives the host index of the mapped parameter, 103 for paramfiltercutoff1. Setting 74 again
// replaces its identifier instead of adding a second entry, and after clear an unmapped number
// reads back as an empty string.
TEST (Params, MidiLearnMapResolvesIdentifiers)
{
    OrvCore core;
    auto& map = core.params->midiMap;
    map.set (74, "paramfiltercutoff1");
    map.set (200, "paramfiltercutoff1"); // out of range: ignored
    map.set (75, "nosuchparameter");     // unknown: ignored
    EXPECT_EQ (map.get (74), "paramfiltercutoff1");
    // The index comes from the parameter the identifier names, matching its row in the host table.
    EXPECT_EQ (map.getIndex (74), 103);
    EXPECT_EQ (map.size(), 1);
    // A new identifier on an already mapped number overwrites the old one.
    map.set (74, "pan2");
    EXPECT_EQ (map.get (74), "pan2");
    map.clear();
    // get on a number with no mapping returns an empty string.
    EXPECT_TRUE (map.get (74).isEmpty());
}
