/*
 * Builds and paints the VCO-1 section of one layer from a three-entry control table. The base
 * class creates the controls from the table and binds them to the layer's parameters via the
 * suffix. paint() reaches them by the positions in the Control enum. It draws the header, then
 * each control's scale, caption and marks, and finally an arrow up from each control's centre.
 */
#include "ui/editor/OrvVco1Component.h"

#include "params/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

namespace Vco1Panel
{
namespace
{
// In the order the controls are built; the range knob goes before the waveform knob right of it.
enum Control : size_t
{
    // Positions in controls; they must follow the order of the controlTable entries, or paint
    // draws against the wrong control.
    crossModFader,
    rangeKnob,
    waveformKnob
};

std::vector<ControlEntry> controlTable()
{
    // Both knobs sit on the same row at y 128, 93 units apart, beside the fader that starts higher
    // at y 100.
    return {
        faderRow (ParamIds::vco1CrossAmount, { 5, 100, 50, 125 }),
        knobRow (ParamIds::vco1Range, 4, { 83, 128, 60, 60 }),
        knobRow (ParamIds::vco1Wave, 4, { 176, 128, 60, 60 }),
    };
}
} // namespace
} // namespace Vco1Panel

OrvVco1Component::OrvVco1Component (OrvDisplay& display, const juce::String& suffix)
    : LayerSectionComponent (display, suffix, Vco1Panel::controlTable())
{
}

void OrvVco1Component::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    using namespace SectionGeometry;
    const auto& crossMod = controls[Vco1Panel::crossModFader];
    const auto& range = controls[Vco1Panel::rangeKnob];
    const auto& waveform = controls[Vco1Panel::waveformKnob];

    drawPanelHeader (palette, g, "VCO-1", 0.0f, (float) getWidth(), 64.0f);
    drawFaderScale (palette, g, crossMod, "10", "5", "0", true, false);
    drawControlCaption (g, crossMod, "CROSS\nMOD", palette.c2, 0, 0);
    drawTaggedArrow (palette, g, "VCO-2", crossMod, true, 0.0f, 0.0f, 0.0f);

    drawFourPositionKnobLabels (palette, g, range, "RANGE");
    drawKnobMarks (g, vco1RangeMarks (range.getBounds()));

    drawFourPositionKnobLabels (palette, g, waveform, "WAVEFORM");
    const auto marks = waveMarkCorners (waveform.getBounds());
    drawTriangleIcon (g, marks.left.x, marks.left.y);
    drawWaveIconA (g, marks.upperLeft.x, marks.upperLeft.y);
    drawWaveIconB (g, marks.upperRight.x, marks.upperRight.y);
    drawWaveIconC (g, marks.right.x, marks.right.y);

    // One arrow from each control's horizontal centre up into the header.
    for (const auto* control : { &crossMod, &range, &waveform })
        drawArrowUp (g, centreX (control->getBounds()), palette.c1);
}
