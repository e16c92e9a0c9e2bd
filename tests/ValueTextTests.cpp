/*
 * Checks the text an OrvCore parameter shows for a value, through the same getText call a host
 * would use. textAt turns a value in the parameter's own units into a normalised one and asks for
 * its text. setValue instead takes a normalised value and sets it, so that texts depending on
 * another parameter can be checked. One test walks a table of edge values, one checks that
 * delayTime's text depends on delaySync, and one checks that the arp rate, LFO rate and VCO2 range
 * texts come from strings set on the parameters and from the panel switch.
 */
#include <gtest/gtest.h>

#include "processor/OrvCore.h"
#include "params/ParamIds.h"

namespace
{
// Text of a parameter for a value in its own range (not normalised).
juce::String textAt (OrvCore& core, const juce::String& id, float value, int maxLength = 1024)
{
    // getParameter gives null for an unknown id; the EXPECT names that id, and the empty string
    // returned then makes the caller's comparison fail instead of crashing.
    auto* p = core.params->getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    if (p == nullptr)
        return {};
    // Table values are in the parameter's own units, such as 11.0 voices or 3.0 for arpsyncmode;
    // convertTo0to1 maps them into the 0 to 1 range that getText expects.
    return p->getText (p->convertTo0to1 (value), maxLength);
}

// Unlike textAt, the value here must already be normalised.
void setValue (OrvCore& core, const juce::String& id, float normalised)
{
    core.params->getParameter (id)->setValueNotifyingHost (normalised);
}

// One table row: the parameter id, a value in the parameter's own units, and the exact text
// expected.
struct ValueTextCase
{
    const char* id;
    float value;
    const char* text;
};
} // namespace

TEST (ValueTexts, EveryRuleAtItsEdges)
{
    // Rows often come in pairs on either side of a switch point, such as keymode at 0.2499 giving
    // DUAL and at 0.25 giving SPLIT.
    const ValueTextCase cases[] = {
        // numbers with two decimals, four scalings
        { "mastervolume", 0.5f, "5.00" },
        { "paramattackenv12", 1.0f, "10.00" },
        { "unisonoSpread1", 0.0f, "0.00" },
        { "paramvcopitchwheel", 0.5f, "12.00" },
        { "balance", 0.0f, "-1.00" },
        { "paramkeyfollowenv21", 1.0f, "1.00" },
        { "pitchwheel", 0.5f, "0.00" },
        { "paramfilterenvelope2", 0.0f, "-10.00" },
        { "vcomodulatorlfoamount1", 1.0f, "10.00" },
        // cents
        { "mastertune", 0.0f, "-100.0 Cents" },
        { "finetune2", 1.0f, "100.0 Cents" },
        { "vco2finetune1", 1.0f, "50.0 Cents" },
        { "vco2finetune1", 0.5f, "0.0 Cents" },
        // whole numbers; octaves round halves away from zero
        { "masteroctave", 0.5625f, "1 Octave" },
        { "masteroctave", 0.4375f, "-1 Octave" },
        { "masteroctave", 1.0f, "4 Octave" },
        { "numberofvoices", 4.9f, "5" },
        { "numberofvoices", 11.0f, "12" },
        { "unisonoVoices1", 0.125f, "4" },
        { "unisonoVoices2", 1.0f, "7" },
        // two-state texts switch at exactly 0.5
        { "holdUpper", 0.5f, "ON" },
        { "holdLower", 0.4999f, "OFF" },
        { "arpsync1", 0.5f, "INTERN SYNC" },
        { "arpsync2", 0.0f, "EXT SYNC" },
        { "panelmodelowhigh", 0.5f, "UPPER" },
        { "vco2lowfreq1", 0.2f, "LFO MODE" },
        { "paramfilterslope1", 0.0f, "24 dB" },
        { "paramfilterslope2", 1.0f, "12 dB" },
        { "paramfilterenvelopesource1", 0.0f, "ENV-2" },
        { "paramfxlock", 1.0f, "ON" },
        // step names at their boundaries
        { "keymode", 0.2499f, "DUAL" },
        { "keymode", 0.25f, "SPLIT" },
        { "keymode", 1.0f, "WHOLE" },
        { "assignmode1", 0.5f, "POLY I" },
        { "assignmode2", 1.0f, "POLY II" },
        { "arpmode1", 0.875f, "RANDOM" },
        { "arpmode2", 0.7f, "UP & DOWN" },
        { "arpsyncmode", 1.49f, "HOST" },
        { "arpsyncmode", 3.0f, "EXT" },
        { "paramportamentomode", 1.0f, "UPPER ONLY" },
        { "vco1range1", 0.0f, "16'" },
        { "vco1range2", 1.0f, "2'" },
        { "vco2wave1", 1.0f, "NOISE" },
        { "vco2sync2", 0.5f, "OFF" },
        { "vcomodulatorvcodestination1", 1.0f, "X-Mod" },
        { "vcomodulatorpwmsource2", 0.7f, "MANUAL" },
        { "lfowaveform1", 0.3f, "SAW" },
        { "paramvcopitchwheeldest", 0.5f, "BOTH" },
        { "arprange1", 0.34f, "2 Octave" },
        // delay
        { "delayDryWet", 0.0f, "OFF" },
        { "delayDryWet", 0.001f, "-1.00" },
        { "delayDryWet", 0.5f, "0.00" },
        { "delayTime", 1.0f, "4.00 s" },
        { "delayTime", 0.0f, "0.04 s" },
        // default and framework texts
        { "chorusOne", 0.0f, "0.00" },
        { "chorusTwo", 1.0f, "1.00" },
        { "vcomodulatorpwmsourceinv1", 0.0f, "0.0000000" },
        { "arpextramode2", 2.0f, "2.0000000" },
    };

    // One core serves every row, and the loop sets no values, so the order of the rows does not
    // matter.
    OrvCore core;
    for (auto& c : cases)
        EXPECT_EQ (textAt (core, c.id, c.value), juce::String (c.text)) << c.id << " at " << c.value;

    // With maxLength 4, the framework's default text is cut to four characters; arpextramode2
    // shows the uncut form "2.0000000".
    EXPECT_EQ (textAt (core, "arpextramode1", 2.0f, 4), "2.00");
    // own texts are never cut
    EXPECT_EQ (textAt (core, "mastertune", 0.0f, 4), "-100.0 Cents");
}

// The same normalised delayTime reads in seconds while delaySync is off and as a note division
// while it is on.
TEST (ValueTexts, DelayTimeFollowsTheSyncSwitch)
{
    OrvCore core;
    setValue (core, ParamIds::delaySync, 0.0f);
    EXPECT_EQ (textAt (core, ParamIds::delayTime, 1.0f), "4.00 s");
    // With sync on, the range runs from 1/16 at 0 up to 8/1. at 1, and triplet steps such as 1/4T
    // at 0.35 sit between the plain ones.
    setValue (core, ParamIds::delaySync, 1.0f);
    EXPECT_EQ (textAt (core, ParamIds::delayTime, 1.0f), "8/1.");
    EXPECT_EQ (textAt (core, ParamIds::delayTime, 0.0f), "1/16");
    EXPECT_EQ (textAt (core, ParamIds::delayTime, 0.3f), "1/4");
    EXPECT_EQ (textAt (core, ParamIds::delayTime, 0.35f), "1/4T");
}

// The engine writes these texts into string fields on the parameters, and getText returns the
// field for the shown panel whatever value is asked for.
TEST (ValueTexts, EngineTextsFollowThePanelShown)
{
    OrvCore core;
    auto& p = *core.params;
    // Each panel gets different strings, so the result shows which panel's field was read.
    p.arpRateTextLower.set ("1/8 L");
    p.arpRateTextUpper.set ("1/4 U");
    p.lfoRateTextLower.set ("2.00 Hz");
    p.lfoRateTextUpper.set ("5.00 Hz");
    p.vco2RangeTextLower.set ("8'");
    p.vco2RangeTextUpper.set ("4'");

    struct PanelCase
    {
        float panel;
        const char *arp, *lfo, *range;
    };
    // 0.5 reads "UPPER" as a text but still selects the LOWER panel's texts
    for (auto& c : { PanelCase { 1.0f, "1/4 U", "5.00 Hz", "4'" }, PanelCase { 0.5f, "1/8 L", "2.00 Hz", "8'" },
                     PanelCase { 0.0f, "1/8 L", "2.00 Hz", "8'" } })
    {
        // Of the three panel values tried, only 1.0 selects the upper strings.
        setValue (core, ParamIds::panelModeLowHigh, c.panel);
        // Both layers' parameters return the same shared strings.
        for (auto* layer : { "1", "2" })
            for (float v : { 0.0f, 0.3f, 1.0f }) // the value asked for does not matter
            {
                EXPECT_EQ (textAt (core, juce::String ("arprate") + layer, v), c.arp) << c.panel;
                EXPECT_EQ (textAt (core, juce::String ("lforate") + layer, v), c.lfo) << c.panel;
                EXPECT_EQ (textAt (core, juce::String ("vco2range") + layer, v), c.range) << c.panel;
            }
    }
}
