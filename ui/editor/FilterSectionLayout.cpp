/*
 * Builds the control tables of a layer's HPF, VCF, VCA and envelope sections as SectionLayout
 * values, each a title, a plate width and SectionControl entries in table order. Each entry wraps
 * a ControlEntry from faderRow or switchRow, placed by the fader and twoWaySwitch helpers so that
 * only its x and scope vary, together with the caption, scale and tags painted around it.
 * controlTableOf turns a layout back into its bare ControlEntry list in the same order.
 * vcfSourceConnector derives the VCF's connector from the bounds of two controls.
 */
#include "ui/editor/FilterSectionLayout.h"

namespace
{
using Scale = FaderScaleKind;
using Numbers = ScaleNumbers;

// Every section fader is 50 by 125 with its top at y 100, and its scope defaults to the layer's.
ControlEntry fader (const char* base, int x, BindingScope scope = BindingScope::layer)
{
    return faderRow (base, { x, 100, 50, 125 }, scope);
}

// Two-position switches are 32 by 30 at y 128, which is 28 below a fader's top.
ControlEntry twoWaySwitch (const char* base, int x, BindingScope scope = BindingScope::layer)
{
    return switchRow (base, 2, { x, 128, 32, 30 }, scope);
}

// The switch captions stay null and arrowUp stays true, so the entry carries only fader
// decorations.
SectionControl faderControl (ControlEntry entry, const char* caption, Scale scale, Numbers numbers,
                             std::vector<ArrowTag> tags = {})
{
    SectionControl c;
    c.control = std::move (entry);
    c.caption = caption;
    c.scale = scale;
    c.numbers = numbers;
    c.tags = std::move (tags);
    return c;
}

// Scale and numbers stay at none, and top and bottom may be null, as the VCF's source switch
// passes them.
SectionControl switchControl (ControlEntry entry, const char* caption, const char* top, const char* bottom,
                              std::vector<ArrowTag> tags = {})
{
    SectionControl c;
    c.control = std::move (entry);
    c.caption = caption;
    c.switchTop = top;
    c.switchBottom = bottom;
    c.tags = std::move (tags);
    return c;
}
} // namespace

SectionLayout hpfSectionLayout()
{
    return { "HPF",
             50.0f,
             { faderControl (fader ("paramhpcutoff", 5), "CUTOFF", Scale::unipolar, Numbers::left) } };
}

// Adjacent faders sit 52 apart, and each switch starts 66 right of the fader before it, with the
// next fader 48 after the switch: 57, 123, 171 and 171, 237, 285.
SectionLayout vcfSectionLayout()
{
    // the source switch has only its two tags: ENV-2 below (value 0), ENV-1 above (value 1)
    auto source = switchControl (twoWaySwitch ("paramfilterenvelopesource", 237), "", nullptr, nullptr,
                                 { { "ENV-2", true, 20.0f, 5.0f }, { "ENV-1", false, -20.0f, 5.0f } });
    // The source switch gets no arrow from the title bar, and only its two tags point at it.
    source.arrowUp = false;
    return { "VCF",
             60.0f,
             {
                 faderControl (fader ("paramfiltercutoff", 5), "CUTOFF\nFREQ", Scale::unipolar, Numbers::left),
                 faderControl (fader ("paramfilterresonance", 57), "RES", Scale::unipolar, Numbers::right),
                 switchControl (twoWaySwitch ("paramfilterslope", 123), "SLOPE", "12 dB", "24 dB"),
                 faderControl (fader ("paramfilterenvelope", 171), "ENV\nMOD", Scale::bipolar, Numbers::right),
                 source,
                 faderControl (fader ("paramfilterlfo", 285), "LFO\nMOD", Scale::bipolar, Numbers::left,
                               { { "LFO" } }),
                 faderControl (fader ("paramfilterkeyfollow", 337), "KEY\nFOLLOW", Scale::bipolar,
                               Numbers::right, { { "KYBD" } }),
                 faderControl (fader ("paramfiltervelocity", 389), "VELOCITY\nSENS", Scale::unipolar,
                               Numbers::right, { { "VELO" } }),
             } };
}

SectionLayout vcaSectionLayout()
{
    auto level = faderControl (fader ("paramvcaamount", 5), "LEVEL", Scale::unipolar, Numbers::both,
                               { { "ENV-2" } });
    level.scaleSpansNext = true; // one scale for level and velocity: numbers left of one, right of the other
    return { "VCA",
             60.0f,
             {
                 level,
                 faderControl (fader ("paramvcavelocityamount", 57), "VELOCITY\nSENS", Scale::none,
                               Numbers::none, { { "VELO" } }),
                 faderControl (fader ("paramvcalfoamount", 109), "LFO\nMOD", Scale::bipolar, Numbers::right,
                               { { "LFO" } }),
             } };
}

// The title is the number appended to ENV-, so "2" gives "ENV-2". The key-follow switch starts 66
// right of the release fader, at 161 + 66 = 227.
SectionLayout envelopeSectionLayout (const juce::String& envelopeNumber)
{
    constexpr auto env = BindingScope::envelope;
    return { "ENV-" + envelopeNumber,
             66.0f,
             {
                 faderControl (fader ("paramattackenv", 5, env), "A", Scale::unipolar, Numbers::left),
                 faderControl (fader ("paramdecayenv", 57, env), "D", Scale::unipolar, Numbers::none),
                 faderControl (fader ("paramsustainenv", 109, env), "S", Scale::unipolar, Numbers::none),
                 faderControl (fader ("paramreleaseenv", 161, env), "R", Scale::unipolar, Numbers::right),
                 switchControl (twoWaySwitch ("paramkeyfollowenv", 227, env), "KEY\nFOLLOW", "ON", "OFF",
                                { { "KYBD", true, 67.0f, 38.0f } }),
             } };
}

// Copies each entry's control in table order, and reserving the size first avoids regrowth. An
// empty layout gives an empty table.
std::vector<ControlEntry> controlTableOf (const SectionLayout& layout)
{
    std::vector<ControlEntry> table;
    table.reserve (layout.controls.size());
    for (const auto& item : layout.controls)
        table.push_back (item.control);
    return table;
}

namespace SectionGeometry
{
// On the VCF table the envelope fader's bottom is 100 + 125 = 225, so the line runs at y 231 from
// the fader's centre across to the switch's centre and up to 205. The arrow rises at the fader's
// centre from 231 to 215, ending 10 above the fader's bottom edge.
SourceConnector vcfSourceConnector (juce::Rectangle<int> envelopeFader, juce::Rectangle<int> sourceSwitch)
{
    const float faderX = centreX (envelopeFader);
    const float switchX = centreX (sourceSwitch);
    const float below = (float) envelopeFader.getBottom() + 6.0f;

    SourceConnector c;
    c.path.startNewSubPath (faderX, below);
    c.path.lineTo (switchX, below);
    c.path.lineTo (switchX, (float) envelopeFader.getBottom() - 20.0f);
    c.arrowX = faderX;
    c.arrowStartY = below;
    c.arrowEndY = (float) envelopeFader.getBottom() - 10.0f;
    return c;
}
} // namespace SectionGeometry
