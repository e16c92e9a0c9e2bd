#include "ui/editor/OrvVco1Component.h"

#include "processor/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
using Kind = SectionControlKind;

// In the order the controls are built; the range knob goes before the waveform knob right of it.
enum Control : size_t
{
    crossModFader,
    rangeKnob,
    waveformKnob
};

const std::vector<SectionControlSpec>& controlTable()
{
    static const std::vector<SectionControlSpec> table {
        { ParamIds::vco1CrossAmount, Kind::fader, 0, { 5, 100, 50, 125 } },
        { ParamIds::vco1Range, Kind::knob, 4, { 83, 128, 60, 60 } },
        { ParamIds::vco1Wave, Kind::knob, 4, { 176, 128, 60, 60 } },
    };
    return table;
}
} // namespace

OrvVco1Component::OrvVco1Component (OrvDisplay& display, const juce::String& suffix)
    : layerSuffix (suffix), controls (*this, display, layerSuffix, controlTable())
{
}

OrvVco1Component::~OrvVco1Component() = default;

void OrvVco1Component::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    const auto& crossMod = controls[crossModFader];
    const auto& range = controls[rangeKnob];
    const auto& waveform = controls[waveformKnob];

    drawPanelHeader (palette, g, "VCO-1", 0.0f, (float) getWidth(), 64.0f);
    drawFaderScale (palette, g, crossMod, "10", "5", "0", true, false);
    drawControlCaption (g, crossMod, "CROSS\nMOD", palette.c2, 0, 0);
    drawTaggedArrow (palette, g, "VCO-2", crossMod, true, 0.0f, 0.0f, 0.0f);

    drawControlCaption (g, range, "RANGE", palette.c2, knobCaptionRaise, 0);
    drawKnobScale (g, range, palette.c1, 4, {}, {});
    g.setColour (palette.c1);
    drawKnobMarks (g, vco1RangeMarks (range.getBounds()));

    drawControlCaption (g, waveform, "WAVEFORM", palette.c2, knobCaptionRaise, 0);
    drawKnobScale (g, waveform, palette.c1, 4, {}, {});
    g.setColour (palette.c1);
    const auto marks = waveMarkCorners (waveform.getBounds());
    drawTriangleIcon (g, marks.left.x, marks.left.y);
    drawWaveIconA (g, marks.upperLeft.x, marks.upperLeft.y);
    drawWaveIconB (g, marks.upperRight.x, marks.upperRight.y);
    drawWaveIconC (g, marks.right.x, marks.right.y);

    for (const auto* control : { &crossMod, &range, &waveform })
        drawArrowUp (g, centreX (control->getBounds()), palette.c1);
}
