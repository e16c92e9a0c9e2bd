/*
 * Builds the LFO section from a five-row control table and paints its labels around those
 * controls. The enum names the rows by position, so paint finds each control by the index of the
 * row that built it. The table, the enum and the paint code must therefore stay in the same order.
 */
#include "ui/editor/OrvLfoComponent.h"

#include "params/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

namespace LfoPanel
{
namespace
{
// In the order the controls are built; the TRIG button goes before the SYNC button under it.
enum Control : size_t
{
    // Each value is a row index: rateFader is row 0, and so on up to syncButton at row 4.
    rateFader,
    delayFader,
    waveformKnob,
    triggerButton,
    syncButton
};

std::vector<ControlEntry> controlTable()
{
    return {
        faderRow (ParamIds::lfoRate, { 5, 100, 50, 125 }),
        faderRow (ParamIds::lfoDelay, { 57, 100, 50, 125 }),
        knobRow (ParamIds::lfoWaveform, 4, { 134, 128, 60, 60 }),
        textButtonRow (ParamIds::lfoTrigger, "TRIG", { 134, 193, 60, 24 }),
        textButtonRow (ParamIds::lfoSync, "SYNC", { 134, 222, 60, 24 }),
    };
}
} // namespace
} // namespace LfoPanel

OrvLfoComponent::OrvLfoComponent (OrvDisplay& display, const juce::String& suffix)
    : LayerSectionComponent (display, suffix, LfoPanel::controlTable())
{
}

void OrvLfoComponent::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    using namespace SectionGeometry;
    const auto& rate = controls[LfoPanel::rateFader];
    const auto& delay = controls[LfoPanel::delayFader];
    const auto& waveform = controls[LfoPanel::waveformKnob];

    // The header spans the full width of the section.
    drawPanelHeader (palette, g, "LFO", 0.0f, (float) getWidth(), 54.0f);
    drawFaderScale (palette, g, rate, "10", "5", "0", true, false);
    drawControlCaption (g, rate, "RATE", palette.c2, 0, 0);
    drawFaderScale (palette, g, delay, "10", "5", "0", false, true);
    drawControlCaption (g, delay, "DELAY\nTIME", palette.c2, 0, 0);

    drawFourPositionKnobLabels (palette, g, waveform, "WAVEFORM");
    g.setColour (palette.c2); // the marks take the caption colour
    // The sine icon, two wave icons and the RND word are placed from the knob's bounds, one mark
    // per waveform position.
    const auto marks = waveMarkCorners (waveform.getBounds());
    drawSineIcon (g, marks.left.x, marks.left.y);
    drawWaveIconA (g, marks.upperLeft.x, marks.upperLeft.y);
    drawWaveIconC (g, marks.upperRight.x, marks.upperRight.y);
    drawWaveWord (g, "RND", waveWordBox (waveform.getBounds(), 20));

    // Each arrow sits at its control's horizontal centre.
    for (const auto* control : { &rate, &delay, &waveform })
        drawArrowUp (g, centreX (control->getBounds()), palette.c1);
}
