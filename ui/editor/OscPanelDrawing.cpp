/*
 * Sets fonts and strokes paths for the oscillator and LFO panels. Positions come from
 * OscPanelGeometry, and colours come from the palette or from whatever colour the caller left
 * current.
 */
#include "ui/editor/OscPanelDrawing.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

void drawFourPositionKnobLabels (const PanelPalette& palette, juce::Graphics& g, const juce::Component& knob,
                                 const juce::String& caption)
{
    drawControlCaption (g, knob, caption, palette.c2, SectionGeometry::knobCaptionRaise, 0);
    // The scale gets four steps and empty end captions, so only the ticks carry information.
    // drawKnobScale draws them at reduced alpha.
    drawKnobScale (g, knob, palette.c1, 4, {}, {});
    // This is reset after the scale so the marks that follow use c1 at full alpha instead of the
    // ticks' faded colour.
    g.setColour (palette.c1);
}

void drawKnobMark (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box,
                   juce::Justification justification, float horizontalScale)
{
    juce::Font font ("arial", 12.0f, juce::Font::bold);
    if (horizontalScale != 1.0f)
        font.setHorizontalScale (horizontalScale);
    g.setFont (font);
    g.drawFittedText (text, box, justification, 1);
}

void drawKnobMarks (juce::Graphics& g, const std::array<OscPanelGeometry::TextMark, 4>& marks)
{
    for (const auto& mark : marks)
        drawKnobMark (g, mark.text, mark.box, mark.justification, 1.0f);
}

void drawWaveWord (juce::Graphics& g, const juce::String& word, juce::Rectangle<int> box)
{
    // Uses the same face as the range marks, anchored top-left and narrowed to 0.8 horizontal
    // scale.
    drawKnobMark (g, word, box, juce::Justification::topLeft, 0.8f);
}

void drawTriangleIcon (juce::Graphics& g, float x, float y)
{
    strokeConnector (g, OscPanelGeometry::triangleIconPath (x, y));
}
