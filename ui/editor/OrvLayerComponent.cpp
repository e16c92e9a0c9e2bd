/*
 * Builds one layer's panel. It places nine section panels, each by its section, then adds the
 * panel's own knob, LED-row and arpeggiator controls from a table that follows the display's right
 * edge. Each section's bindings are gathered as the section is built, and the panel's own bindings
 * come first in the combined list. Painting covers only the panel's own controls, looked up by
 * LayerControlIndex.
 */
#include "ui/editor/OrvLayerComponent.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
// Builds a section with the display and the layer suffix (and any further arguments), places it
// and shows it; its bindings join the layer's list.
template <typename Section, typename... Extra>
std::unique_ptr<Section> makeSection (juce::Component& layer, PanelBindingList& bindings, LayerSection which,
                                      OrvDisplay& display, const juce::String& suffix, Extra&&... extra)
{
    // The section builds and binds its controls in its own constructor, so its bindings are
    // complete by the time they are copied below.
    auto section = std::make_unique<Section> (display, suffix, std::forward<Extra> (extra)...);
    section->setBounds (layerSectionBounds (which));
    layer.addAndMakeVisible (*section);
    // Bindings are appended, so the list follows the order in which the sections are made.
    bindings.insert (bindings.end(), section->getBindings().begin(), section->getBindings().end());
    return section;
}
} // namespace

OrvLayerComponent::OrvLayerComponent (OrvDisplay& display, const juce::String& suffix)
    : layerSuffix (suffix),
      table (layerControlTable (display.getRight(), suffix)),
      controls (*this, display, suffix)
{
    setInterceptsMouseClicks (false, true);

    // the sections first (they lie beneath the panel's own controls), row 1 then row 2
    PanelBindingList sectionBindings;
    // Each call adds its section as a child, so the order of these calls is also the stacking
    // order among the sections.
    lfo = makeSection<OrvLfoComponent> (*this, sectionBindings, LayerSection::lfo, display, suffix);
    vcoMod = makeSection<OrvVcoModComponent> (*this, sectionBindings, LayerSection::vcoMod, display, suffix);
    vco1 = makeSection<OrvVco1Component> (*this, sectionBindings, LayerSection::vco1, display, suffix);
    vco2 = makeSection<OrvVco2Component> (*this, sectionBindings, LayerSection::vco2, display, suffix);
    hpf = makeSection<OrvHpComponent> (*this, sectionBindings, LayerSection::hpf, display, suffix);
    vcf = makeSection<OrvVcfComponent> (*this, sectionBindings, LayerSection::vcf, display, suffix);
    vca = makeSection<OrvVcaComponent> (*this, sectionBindings, LayerSection::vca, display, suffix);
    // Both envelopes use one class; the digit picks the title and the envelope-scoped parameter
    // identifiers.
    env1 = makeSection<OrvEnvComponent> (*this, sectionBindings, LayerSection::env1, display, suffix, "1");
    env2 = makeSection<OrvEnvComponent> (*this, sectionBindings, LayerSection::env2, display, suffix, "2");

    // One control is added per row, in order, so controls[i] belongs to table[i] and a
    // LayerControlIndex names both.
    for (const auto& item : table)
        controls.add (item.control);

    allBindings = controls.getBindings();
    allBindings.insert (allBindings.end(), sectionBindings.begin(), sectionBindings.end());
}

OrvLayerComponent::~OrvLayerComponent() = default;

juce::Component& OrvLayerComponent::getSection (LayerSection section) const noexcept
{
    switch (section)
    {
        case LayerSection::lfo: return *lfo;
        case LayerSection::vcoMod: return *vcoMod;
        case LayerSection::vco1: return *vco1;
        case LayerSection::vco2: return *vco2;
        case LayerSection::hpf: return *hpf;
        case LayerSection::vcf: return *vcf;
        case LayerSection::vca: return *vca;
        case LayerSection::env1: return *env1;
        // env2 leaves the switch so that every path returns; a value outside the enum also gives
        // env2.
        case LayerSection::env2: break;
    }
    return *env2;
}

void OrvLayerComponent::paintKnobLabels (juce::Graphics& g, size_t index) const
{
    // The scale texts, caption and caption colour all come from the control's table row.
    const auto& item = table[index];
    drawKnobScale (g, controls[index], palette.c1, 12, item.scaleLeft, item.scaleRight);
    drawControlCaption (g, controls[index], item.caption, item.captionColour, 2, 0);
}

void OrvLayerComponent::paint (juce::Graphics& g)
{
    using namespace LayerControlIndex;
    // With fewer controls than LayerControlIndex::count, the indices below could run past the end,
    // so nothing is painted.
    if (controls.size() < count)
        return;
    const juce::Colour captionColour (layerCaptionArgb), calibrationColour (calibrationCaptionArgb);

    // Each bracket spans a group from its first to its last control, with the group's name as its
    // caption.
    drawBracketOverControls (g, controls[fineTune], controls[pan], 40.0f, "MAIN", captionColour);
    for (auto i : { fineTune, pan })
        paintKnobLabels (g, i);
    drawBracketOverControls (g, controls[mpeCutoff], controls[mpeVolume], 40.0f, "MPE", captionColour);
    for (auto i : { mpeCutoff, mpeVolume })
        paintKnobLabels (g, i);

    drawButtonRowCaptions (palette, g, controls[assignMode], 98.0f, "ASSIGN MODE",
                           { "SOLO", "UNISON", "POLY I", "POLY II" }, false);
    // the nine captions run across the mode row and on over the range row beside it
    drawButtonRowCaptions (palette, g, controls[arpMode], 98.0f, "ARPEGGIATOR",
                           { "OFF", "UP", "DOWN", "U & D", "RANDOM", "1", "2", "3", "4" }, true);
    drawControlBracketTitle (palette, g, controls[arpMode], "MODE", 5);
    drawControlBracketTitle (palette, g, controls[arpRange], "RANGE", 4);

    drawBracketOverControls (g, controls[unisonVoices], controls[unisonSpread], 50.0f, "UNISON", captionColour);
    for (auto i : { unisonVoices, unisonDetune, unisonSpread })
        paintKnobLabels (g, i);
    // CALIBRATION takes its own colour; the other groups share the layer caption colour.
    drawBracketOverControls (g, controls[vcoTone], controls[envTone], 80.0f, "CALIBRATION", calibrationColour);
    for (auto i : { vcoTone, driveTone, resonanceTone, envTone })
        paintKnobLabels (g, i);
    drawBracketOverControls (g, controls[delayDryWet], controls[delayFeedback], 50.0f, "DELAY", captionColour);
    for (auto i : { delayDryWet, delayTime, delaySpread, delayHighCut, delayLowCut, delayFeedback })
        paintKnobLabels (g, i);
    // CHORUS gets only its bracket; its controls get no knob labels here.
    drawBracketOverControls (g, controls[chorusOne], controls[chorusTwo], 50.0f, "CHORUS", captionColour);

    const auto& rate = controls[arpRate];
    const auto& sync = controls[arpSync];
    // The ARPEGGIO bracket is shaped from the bounds of the rate fader and the sync switch, and it
    // also gives the title position.
    const auto bracket = arpeggiatorBracket (rate.getBounds(), sync.getBounds());
    g.setColour (palette.c2);
    // Mitered corners and butt ends keep the bracket's corners sharp and stop its ends at the
    // path's end points.
    g.strokePath (bracket.path, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    drawCaptionAt (g, "ARPEGGIO", bracket.title.x, bracket.title.y, palette.c2);
    drawFaderScale (palette, g, rate, "10", "5", "0", true, true);
    drawControlCaption (g, rate, "RATE", palette.c2, 0, 0);
    drawSwitchCaptions (g, sync, "INT", "EXT", palette.c2);
    drawControlCaption (g, controls[arpSyncMode], "SYNC MODE", palette.c2, 7, 0);
}
