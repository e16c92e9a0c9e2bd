#include "ui/editor/OrvLayerComponent.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
template <typename Section>
void placeSection (juce::Component& layer, Section& section, LayerSection which)
{
    section.setBounds (layerSectionBounds (which));
    layer.addAndMakeVisible (section);
}

void appendBindings (PanelBindingList& to, const PanelBindingList& from)
{
    to.insert (to.end(), from.begin(), from.end());
}
} // namespace

OrvLayerComponent::OrvLayerComponent (OrvDisplay& display, const juce::String& suffix)
    : layerSuffix (suffix),
      table (layerControlTable (display.getRight(), suffix)),
      controls (*this, display, suffix)
{
    setInterceptsMouseClicks (false, true);

    // OSCILLATOR SECTIONS NOT YET BUILT: LFO, VCO MOD, VCO-1 and VCO-2 come first, row 1.
    hpf = std::make_unique<OrvHpComponent> (display, suffix);
    placeSection (*this, *hpf, LayerSection::hpf);
    vcf = std::make_unique<OrvVcfComponent> (display, suffix);
    placeSection (*this, *vcf, LayerSection::vcf);
    vca = std::make_unique<OrvVcaComponent> (display, suffix);
    placeSection (*this, *vca, LayerSection::vca);
    env1 = std::make_unique<OrvEnvComponent> (display, suffix, "1");
    placeSection (*this, *env1, LayerSection::env1);
    env2 = std::make_unique<OrvEnvComponent> (display, suffix, "2");
    placeSection (*this, *env2, LayerSection::env2);

    for (const auto& item : table)
        controls.add (item.control);

    appendBindings (allBindings, controls.getBindings());
    // OSCILLATOR SECTIONS NOT YET BUILT: their bindings come before the HPF's.
    appendBindings (allBindings, hpf->getBindings());
    appendBindings (allBindings, vcf->getBindings());
    appendBindings (allBindings, vca->getBindings());
    appendBindings (allBindings, env1->getBindings());
    appendBindings (allBindings, env2->getBindings());
}

OrvLayerComponent::~OrvLayerComponent() = default;

juce::Component* OrvLayerComponent::getSection (LayerSection section) const noexcept
{
    switch (section)
    {
        case LayerSection::hpf: return hpf.get();
        case LayerSection::vcf: return vcf.get();
        case LayerSection::vca: return vca.get();
        case LayerSection::env1: return env1.get();
        case LayerSection::env2: return env2.get();
        case LayerSection::lfo:
        case LayerSection::vcoMod:
        case LayerSection::vco1:
        case LayerSection::vco2: break; // OSCILLATOR SECTIONS NOT YET BUILT
    }
    return nullptr;
}

void OrvLayerComponent::paintKnobLabels (juce::Graphics& g, size_t index) const
{
    const auto& item = table[index];
    drawKnobScale (g, controls[index], palette.c1, 12, item.scaleLeft, item.scaleRight);
    drawControlCaption (g, controls[index], item.caption, item.captionColour, 2, 0);
}

void OrvLayerComponent::paint (juce::Graphics& g)
{
    using namespace LayerControlIndex;
    if (controls.size() < count)
        return;
    const juce::Colour captionColour (layerCaptionArgb), calibrationColour (calibrationCaptionArgb);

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
    drawBracketOverControls (g, controls[vcoTone], controls[envTone], 80.0f, "CALIBRATION", calibrationColour);
    for (auto i : { vcoTone, driveTone, resonanceTone, envTone })
        paintKnobLabels (g, i);
    drawBracketOverControls (g, controls[delayDryWet], controls[delayFeedback], 50.0f, "DELAY", captionColour);
    for (auto i : { delayDryWet, delayTime, delaySpread, delayHighCut, delayLowCut, delayFeedback })
        paintKnobLabels (g, i);
    drawBracketOverControls (g, controls[chorusOne], controls[chorusTwo], 50.0f, "CHORUS", captionColour);

    const auto& rate = controls[arpRate];
    const auto& sync = controls[arpSync];
    const auto bracket = arpeggiatorBracket (rate.getBounds(), sync.getBounds());
    g.setColour (palette.c2);
    g.strokePath (bracket.path, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
    drawCaptionAt (g, "ARPEGGIO", bracket.title.x, bracket.title.y, palette.c2);
    drawFaderScale (palette, g, rate, "10", "5", "0", true, true);
    drawControlCaption (g, rate, "RATE", palette.c2, 0, 0);
    drawSwitchCaptions (g, sync, "INT", "EXT", palette.c2);
    drawControlCaption (g, controls[arpSyncMode], "SYNC MODE", palette.c2, 7, 0);
}
