#include "ui/editor/OrvLfoComponent.h"

#include "processor/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
using Kind = SectionControlKind;

// In the order the controls are built; the TRIG button goes before the SYNC button under it.
enum Control : size_t
{
    rateFader,
    delayFader,
    waveformKnob,
    triggerButton,
    syncButton
};

const std::vector<SectionControlSpec>& controlTable()
{
    static const std::vector<SectionControlSpec> table {
        { ParamIds::lfoRate, Kind::fader, 0, { 5, 100, 50, 125 } },
        { ParamIds::lfoDelay, Kind::fader, 0, { 57, 100, 50, 125 } },
        { ParamIds::lfoWaveform, Kind::knob, 4, { 134, 128, 60, 60 } },
        { ParamIds::lfoTrigger, Kind::textButton, 0, { 134, 193, 60, 24 }, "TRIG" },
        { ParamIds::lfoSync, Kind::textButton, 0, { 134, 222, 60, 24 }, "SYNC" },
    };
    return table;
}
} // namespace

OrvLfoComponent::OrvLfoComponent (OrvDisplay& display, const juce::String& suffix)
    : layerSuffix (suffix), controls (*this, display, layerSuffix, controlTable())
{
}

OrvLfoComponent::~OrvLfoComponent() = default;

void OrvLfoComponent::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    const auto& rate = controls[rateFader];
    const auto& delay = controls[delayFader];
    const auto& waveform = controls[waveformKnob];

    drawPanelHeader (palette, g, "LFO", 0.0f, (float) getWidth(), 54.0f);
    drawFaderScale (palette, g, rate, "10", "5", "0", true, false);
    drawControlCaption (g, rate, "RATE", palette.c2, 0, 0);
    drawFaderScale (palette, g, delay, "10", "5", "0", false, true);
    drawControlCaption (g, delay, "DELAY\nTIME", palette.c2, 0, 0);

    drawKnobScale (g, waveform, palette.c1, 4, {}, {});
    drawControlCaption (g, waveform, "WAVEFORM", palette.c2, knobCaptionRaise, 0);
    // the marks are drawn in the caption colour left current
    const auto marks = waveMarkCorners (waveform.getBounds());
    drawSineIcon (g, marks.left.x, marks.left.y);
    drawWaveIconA (g, marks.upperLeft.x, marks.upperLeft.y);
    drawWaveIconC (g, marks.upperRight.x, marks.upperRight.y);
    drawWaveWord (g, "RND", waveWordBox (waveform.getBounds(), 20));

    for (const auto* control : { &rate, &delay, &waveform })
        drawArrowUp (g, centreX (control->getBounds()), palette.c1);
}
