/*
 * Builds and paints the VCO modulator section of one layer: three faders, two four-position
 * switches and an invert button, built from a table and indexed by the Control enum. paint() draws
 * the header first and relies on the colour it leaves current to stroke the frequency-modulation
 * bracket. It then sets the caption colour itself for the PWM connector, and finishes with the
 * fader scales, the four-caption sets and the tagged arrows.
 */
#include "ui/editor/OrvVcoModComponent.h"

#include "params/ParamIds.h"
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

namespace VcoModPanel
{
namespace
{
// Positions in controls; they must follow the order of the controlTable entries below.
enum Control : size_t
{
    lfoAmountFader,
    envAmountFader,
    destinationSwitch,
    pwmAmountFader,
    pwmSourceSwitch,
    invertButton
};

std::vector<ControlEntry> controlTable()
{
    // The invert button sits under the PWM source switch, 8 units to its right and starting at y
    // 222.
    return {
        faderRow (ParamIds::vcoModLfoAmount, { 5, 100, 50, 125 }),
        faderRow (ParamIds::vcoModEnvAmount, { 57, 100, 50, 125 }),
        switchRow (ParamIds::vcoModVcoDestination, 4, { 111, 128, 32, 60 }),
        faderRow (ParamIds::vcoModPwmAmount, { 189, 100, 50, 125 }),
        switchRow (ParamIds::vcoModPwmSource, 4, { 251, 128, 32, 60 }),
        textButtonRow (ParamIds::vcoModPwmSourceInv, "INV", { 259, 222, 60, 24 }),
    };
}

// Converts a fixed array of four captions into the list that drawFourCaptions takes.
juce::StringArray captionList (const std::array<const char*, 4>& captions)
{
    return juce::StringArray (captions.data(), (int) captions.size());
}
} // namespace
} // namespace VcoModPanel

OrvVcoModComponent::OrvVcoModComponent (OrvDisplay& display, const juce::String& suffix)
    : LayerSectionComponent (display, suffix, VcoModPanel::controlTable())
{
}

void OrvVcoModComponent::paint (juce::Graphics& g)
{
    using namespace OscPanelGeometry;
    const auto& lfoAmount = controls[VcoModPanel::lfoAmountFader];
    const auto& envAmount = controls[VcoModPanel::envAmountFader];
    const auto& destination = controls[VcoModPanel::destinationSwitch];
    const auto& pwmAmount = controls[VcoModPanel::pwmAmountFader];
    const auto& pwmSource = controls[VcoModPanel::pwmSourceSwitch];

    drawPanelHeader (palette, g, "VCO MODULATOR", 0.0f, (float) getWidth(), 170.0f);
    // the bracket is stroked in the title colour the header leaves current
    strokeConnector (g, freqModBracket (lfoAmount.getBounds(), envAmount.getBounds(),
                                        destination.getBounds()));
    const auto freqArrow = freqModArrow (lfoAmount.getBounds(), destination.getBounds());
    drawArrow (g, freqArrow.x, freqArrow.startY, freqArrow.endY, palette.c2);
    const auto freqCaption = freqModCaptionCentreTop (lfoAmount.getBounds(), destination.getBounds());
    drawCaptionAt (g, "FREQ MOD", freqCaption.x, freqCaption.y, palette.c2);

    // The caption colour is set explicitly here, because the connector is stroked in whatever
    // colour is current.
    g.setColour (palette.c2);
    strokeConnector (g, pwmConnector (pwmAmount.getBounds(), pwmSource.getBounds()));
    const auto intoPwm = pwmArrow (pwmAmount.getBounds());
    drawArrow (g, intoPwm.x, intoPwm.startY, intoPwm.endY, palette.c2);

    drawFaderScale (palette, g, lfoAmount, "10", "0", "-10", true, false);
    drawControlCaption (g, lfoAmount, "LFO\nMOD", palette.c2, 0, 0);
    drawFaderScale (palette, g, envAmount, "10", "0", "-10", false, true);
    drawControlCaption (g, envAmount, "ENV-1\nMOD", palette.c2, 0, 0);
    drawFaderScale (palette, g, pwmAmount, "10", "5", "0", false, true);
    drawControlCaption (g, pwmAmount, "PW MOD", palette.c2, 0, 0);

    drawFourCaptions (g, destination, VcoModPanel::captionList (destinationCaptions), palette.c2);
    drawFourCaptions (g, pwmSource, VcoModPanel::captionList (pwmSourceCaptions), palette.c2);

    drawTaggedArrow (palette, g, "LFO", lfoAmount, true, 0.0f, 0.0f, 0.0f);
    drawTaggedArrow (palette, g, "ENV-1", envAmount, true, 0.0f, 0.0f, 0.0f);
}
