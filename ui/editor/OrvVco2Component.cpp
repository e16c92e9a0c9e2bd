/*
 * Builds and paints the VCO-2 section of one layer, together with the source mix, from a six-entry
 * control table. The base class creates and binds the controls, and paint() reaches them by the
 * positions in the Control enum. The header geometry comes from the panel width. The range arc is
 * drawn, then partly covered by a band in the background colour, and the marks are drawn over
 * both, so the painting order matters.
 */
#include "ui/editor/OrvVco2Component.h"

#include "params/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

namespace Vco2Panel
{
namespace
{
// Positions in controls; they must follow the order of the controlTable entries below.
enum Control : size_t
{
    syncSwitch,
    lowFrequencySwitch,
    rangeKnob,
    fineTuneKnob,
    waveformKnob,
    mixKnob
};

std::vector<ControlEntry> controlTable()
{
    return {
        switchRow (ParamIds::vco2Sync, 3, { 10, 128, 32, 45 }),
        switchRow (ParamIds::vco2LowFreq, 2, { 54, 128, 32, 30 }),
        knobRow (ParamIds::vco2Range, 1000, { 111, 128, 60, 60 }),
        knobRow (ParamIds::vco2FineTune, 10000, { 199, 128, 60, 60 }),
        knobRow (ParamIds::vco2Wave, 4, { 287, 128, 60, 60 }),
        knobRow (ParamIds::vcoMix, 1000, { 381, 128, 60, 60 }),
    };
}

// The range caption stands left of the knob, over the bracket from the low-frequency switch.
constexpr int rangeCaptionShift = -37;
} // namespace
} // namespace Vco2Panel

OrvVco2Component::OrvVco2Component (OrvDisplay& display, const juce::String& suffix)
    : LayerSectionComponent (display, suffix, Vco2Panel::controlTable())
{
}

void OrvVco2Component::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    using namespace SectionGeometry;
    const auto& sync = controls[Vco2Panel::syncSwitch];
    const auto& lowFrequency = controls[Vco2Panel::lowFrequencySwitch];
    const auto& range = controls[Vco2Panel::rangeKnob];
    const auto& fineTune = controls[Vco2Panel::fineTuneKnob];
    const auto& waveform = controls[Vco2Panel::waveformKnob];
    const auto& mix = controls[Vco2Panel::mixKnob];

    // Title, mix bar, rule and both plates are all placed from the panel width.
    const auto headers = vco2Headers ((float) getWidth());
    drawPanelHeader (palette, g, "VCO-2", headers.titleX, headers.titleWidth, 64.0f);
    g.setColour (palette.c5);
    g.fillRoundedRectangle (headers.mixBar, 4.0f);
    // The rule and the two plates are cut out of the mix bar in the background colour; their
    // labels then go on top in c3.
    g.setColour (palette.c0);
    g.fillRect (headers.mixRule);
    g.fillRoundedRectangle (headers.upperPlate, 2.0f);
    g.fillRoundedRectangle (headers.lowerPlate, 2.0f);
    g.setColour (palette.c3);
    g.setFont (juce::Font ("dejavubold", 16.0f, juce::Font::bold));
    g.drawText ("VCO-1", headers.upperPlate, juce::Justification::centred, true);
    g.drawText ("VCO-2", headers.lowerPlate, juce::Justification::centred, true);

    drawSwitchCaptions (g, sync, syncCaptions[0], syncCaptions[1], palette.c2);
    drawSwitchCaptions (g, lowFrequency, lowFrequencyCaptions[0], lowFrequencyCaptions[1], palette.c2);
    drawControlCaption (g, sync, "SYNC", palette.c2, knobCaptionRaise, 0);
    drawTaggedArrow (palette, g, "VCO", sync, true, 0.0f, 52.0f, 7.0f);

    drawControlCaption (g, range, "RANGE", palette.c2, knobCaptionRaise, Vco2Panel::rangeCaptionShift);
    g.setColour (palette.c2);
    strokeConnector (g, vco2RangeBracket (lowFrequency.getBounds(), range.getBounds()));
    // The arc is stroked faded, then a background-coloured band breaks it, and the marks are drawn
    // afterwards in full colour so the band does not cover them.
    g.setColour (palette.c1.withAlpha ((juce::uint8) 0x99));
    strokeConnector (g, rangeArc (range.getBounds()));
    g.setColour (palette.c0);
    g.fillRect (rangeArcGapBand (range.getBounds()));
    g.setColour (palette.c1);
    drawKnobMarks (g, vco2RangeMarks (range.getBounds()));

    drawControlCaption (g, fineTune, "FINE\nTUNE", palette.c2, knobCaptionRaise, 0);
    drawKnobScale (g, fineTune, palette.c1, 12, "-", "+");

    drawFourPositionKnobLabels (palette, g, waveform, "WAVEFORM");
    const auto marks = waveMarkCorners (waveform.getBounds());
    drawSineIcon (g, marks.left.x, marks.left.y);
    drawWaveIconA (g, marks.upperLeft.x, marks.upperLeft.y);
    drawWaveIconB (g, marks.upperRight.x, marks.upperRight.y);
    drawWaveWord (g, "NOISE", waveWordBox (waveform.getBounds(), 30));

    // A single fork path from the sync switch, with an arrow up from each end; the left one lands
    // over the overlapping VCO-1 panel.
    const auto fork = syncFork (sync.getBounds());
    g.setColour (palette.c1);
    strokeConnector (g, fork.path);
    drawArrow (g, fork.rightX, fork.barY, arrowUpEndY, palette.c1);
    drawArrow (g, fork.leftX, fork.barY, arrowUpEndY, palette.c1);

    // The range arrow's x comes from both the low-frequency switch and the range knob, unlike the
    // centred arrows of fine tune and waveform.
    drawArrowUp (g, vco2RangeArrowX (lowFrequency.getBounds(), range.getBounds()), palette.c1);
    drawArrowUp (g, centreX (fineTune.getBounds()), palette.c1);
    drawArrowUp (g, centreX (waveform.getBounds()), palette.c1);

    drawControlCaption (g, mix, "SOURCE\nMIX", palette.c2, knobCaptionRaise, 0);
    // A 12-mark scale with empty end labels.
    drawKnobScale (g, mix, palette.c1, 12, {}, {});
    // Two tagged arrows, set 22 units either side of the mix knob's centre.
    drawTaggedArrow (palette, g, "VCO-1", mix, true, -22.0f, 37.0f, 21.0f);
    drawTaggedArrow (palette, g, "VCO-2", mix, true, 22.0f, 37.0f, 21.0f);
}
