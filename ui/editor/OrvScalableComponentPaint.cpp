// The front panel's own drawing: background, logo, rule, the band behind the layer knob row, and
// the scales, captions and brackets of the left column and the bottom row.
#include "ui/editor/OrvLayerComponent.h"
#include "ui/editor/OrvScalableComponent.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
// A bracket under two faders joined in the middle, with its caption under the joint.
void drawFaderPairBracket (juce::Graphics& g, const juce::Component& first, const juce::Component& second, float foot,
                           float line, const juce::String& caption, juce::Colour colour)
{
    const float a = (float) first.getX() + (float) first.getWidth() * 0.5f;
    const float b = (float) second.getX() + (float) second.getWidth() * 0.5f;
    const float mid = a + (b - a) * 0.5f;
    juce::Path path;
    path.startNewSubPath (a, foot);
    path.lineTo (a, line);
    path.lineTo (b, line);
    path.lineTo (b, foot);
    path.startNewSubPath (mid, line);
    path.lineTo (mid, line + 4.0f);
    g.strokePath (path, juce::PathStrokeType (1.5f));
    drawCaptionAt (g, caption, mid, line + 2.0f, colour);
}
} // namespace

const char* const OrvScalableComponent::logoText = "ORV Q-7";

juce::Font OrvScalableComponent::logoFont()
{
    // The logo face is stretched to 1.8 times its width, but never past the left column's rule:
    // a stand-in face wider than the one the panel was drawn for is narrowed to fit.
    auto font = juce::Font ("arialbolt", 50.0f, juce::Font::bold).withHorizontalScale (1.8f);
    const float width = font.getStringWidthFloat (logoText);
    if (width > (float) logoMaxWidth)
        font.setHorizontalScale (1.8f * (float) logoMaxWidth / width);
    return font;
}

juce::Rectangle<int> OrvScalableComponent::knobRowBand (juce::Rectangle<int> panKnob, int panelWidth)
{
    return { 308, panKnob.getY() - 50, panelWidth - 328, panKnob.getHeight() + 70 };
}

void OrvScalableComponent::paint (juce::Graphics& g)
{
    const auto scaleColour = palette.c1;
    const auto captionColour = palette.c2;

    g.fillAll (palette.c0);

    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (logoFont());
    g.drawText (logoText, juce::Rectangle<float> (18.0f, 45.0f, 380.0f, 30.0f), juce::Justification::topLeft, true);

    g.setColour (captionColour.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (292, 45, 2, 769);

    if (upperPanel != nullptr)
    {
        g.setColour (captionColour.withAlpha ((juce::uint8) 0x14));
        g.fillRect (knobRowBand (upperPanel->getPanKnob().getBounds(), getWidth()));
    }
    if (volumeKnob == nullptr)
        return;

    struct KnobCaption
    {
        const juce::Component& knob;
        const char *left, *right, *caption;
        int raise;
    };
    const KnobCaption knobs[] = { { *volumeKnob, "0", "10", "VOLUME", 28 },
                                  { *balanceKnob, "LOWER", "UPPER", "BALANCE", 28 },
                                  { *tuneKnob, "-", "+", "MASTER\nTUNE", 7 },
                                  { *octaveKnob, "-4", "+4", "OCTAVE", 7 },
                                  { *portamentoAmountKnob, "0", "10", "PORTAMENTO", 7 } };
    for (const auto& k : knobs)
    {
        drawKnobScale (g, k.knob, scaleColour, 12, k.left, k.right);
        drawControlCaption (g, k.knob, k.caption, captionColour, k.raise, 0);
    }
    drawControlCaption (g, *voicesCombo, "VOICES", captionColour, 7, 0);
    drawFourCaptions (g, *portamentoModeSwitch, { "UPPER ONLY", "AUTO", "ON", "OFF" }, captionColour);

    drawFaderScale (palette, g, *pitchVcoFader, "24", "12", "0", true, false);

    const auto& dest = *pitchDestinationSwitch;
    g.setColour (captionColour);
    g.setFont (juce::Font ("dejavubold", 10.0f, juce::Font::bold));
    const int captionX = dest.getX() + dest.getWidth() - 3;
    const std::pair<const char*, int> destinations[] = { { "VCO-1", dest.getY() },
                                                         { "BOTH", dest.getY() + dest.getHeight() / 2 - 9 },
                                                         { "VCO-2", dest.getY() + dest.getHeight() - 16 } };
    for (const auto& [text, top] : destinations)
        g.drawFittedText (text, captionX, top, 50, 20, juce::Justification::centredLeft, 2);

    drawFaderScale (palette, g, *pitchVcfFader, "10", "5", "0", true, true, lfoVcfFader.get());
    drawControlCaption (g, *pitchVcoFader, "VCO", captionColour, 0, 0);
    drawControlCaption (g, *pitchVcfFader, "VCF", captionColour, 0, 0);
    drawControlCaption (g, *lfoVcoFader, "LFO\nVCO", captionColour, 0, 0);
    drawControlCaption (g, *lfoVcfFader, "LFO\nVCF", captionColour, 0, 0);

    g.setColour (captionColour);
    const float foot = (float) (pitchVcoFader->getBottom() - 5);
    const float line = foot + 8.0f;
    drawFaderPairBracket (g, *pitchVcoFader, *pitchVcfFader, foot, line, "PITCH WHEEL", captionColour);
    drawFaderPairBracket (g, *lfoVcoFader, *lfoVcfFader, foot, line, "MOD WHEEL", captionColour);

    const float c = (float) (portamentoTimeButton->getX() + portamentoTimeButton->getWidth() / 2);
    const float t = (float) (portamentoTimeButton->getBottom() + 5);
    juce::Path connector;
    connector.startNewSubPath (c, t);
    connector.lineTo (c, t + 10.0f);
    connector.lineTo (c - 80.0f, t + 10.0f);
    g.strokePath (connector, juce::PathStrokeType (1.5f));

    drawButtonRowCaptions (palette, g, *keyModeRow, 60.0f, "KEY MODE", { "DUAL", "SPLIT", "WHOLE" }, false);
    drawButtonRowCaptions (palette, g, *panelSwitch, 84.0f, "PANEL SELECT", { "LOWER", "UPPER", "LOAD", "COPY", "PASTE" },
                           false);
    drawButtonRowCaptions (palette, g, *holdLowerButton, 34.0f, "HOLD", { "LOWER", "UPPER" }, false);
}
