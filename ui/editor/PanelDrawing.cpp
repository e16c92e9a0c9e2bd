/*
 * Paints the shared panel decorations onto a Graphics context: headers, fader and knob scales,
 * captions, arrows, brackets and waveform icons. Each public routine asks PanelGeometry for a
 * layout computed from control bounds, then only sets colour and font and draws. All the numbers
 * live in the geometry. Colours come from palette slots or a colour the caller passes, and no
 * routine restores the colour or font it sets. The local helpers fix the stroke width, the bold
 * fonts and how text is fitted.
 */
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/PanelDrawingGeometry.h"

namespace
{
// The default width for every stroked path and arrow shaft here.
constexpr float strokeThickness = 1.5f;

juce::Font boldFont (const char* typefaceName, float height, float horizontalScale = 1.0f)
{
    juce::Font font (typefaceName, height, juce::Font::bold);
    // Scale 1 is the font's default, so the scale is set only when squeezing.
    if (horizontalScale != 1.0f)
        font.setHorizontalScale (horizontalScale);
    return font;
}

// Captions of controls and bracket titles.
juce::Font captionFont()
{
    return boldFont ("dejavubold", 14.0f, 0.8f);
}

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box,
                 juce::Justification justification = juce::Justification::centred)
{
    // Allows up to two lines before squeezing, unlike drawKnobMark's single line.
    g.drawFittedText (text, box, justification, 2);
}

void drawSingleLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                     juce::Justification justification)
{
    // Uses drawText with ellipses, so text too long for its box is cut short instead of squeezed.
    g.drawText (text, box, justification, true);
}

void stroke (juce::Graphics& g, const juce::Path& path, float thickness = strokeThickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness));
}

void drawRowBracket (const PanelPalette& palette, juce::Graphics& g, const PanelGeometry::RowBracketLayout& b,
                     const juce::String& title)
{
    // Draws the bracket lines in c3, then a c0 plate over them, then the title in c3 on the plate.
    // Drawing the plate after the lines keeps them from crossing the title.
    g.setColour (palette.c3);
    stroke (g, PanelGeometry::rowBracketPath (b));
    g.setColour (palette.c0);
    g.fillRect (b.plate);
    g.setColour (palette.c3);
    g.setFont (captionFont());
    drawFitted (g, title, b.title);
}
} // namespace

void drawPanelHeader (const PanelPalette& palette, juce::Graphics& g, const juce::String& title, float x,
                      float width, float plateWidth)
{
    // The c0 rule and plate are filled after the rounded bar so they sit on top of it; the title
    // goes last, onto the plate.
    const auto layout = PanelGeometry::panelHeaderLayout (x, width, plateWidth);
    g.setColour (palette.c5);
    g.fillRoundedRectangle (layout.bar, 4.0f);
    g.setColour (palette.c0);
    g.fillRect (layout.rule);
    g.fillRoundedRectangle (layout.plate, 2.0f);
    g.setColour (palette.c3);
    g.setFont (boldFont ("dejavubold", 18.0f));
    drawSingleLine (g, title, layout.title, juce::Justification::centred);
}

void drawFaderScale (const PanelPalette& palette, juce::Graphics& g, const juce::Component& fader,
                     const juce::String& top, const juce::String& middle, const juce::String& bottom,
                     bool captionsLeft, bool captionsRight, const juce::Component* secondFader)
{
    // Without a second fader, faderScaleTicks receives an empty optional.
    std::optional<juce::Rectangle<int>> second;
    if (secondFader != nullptr)
        second = secondFader->getBounds();
    const auto scale = PanelGeometry::faderScaleTicks (palette, fader.getBounds(), second, middle);
    // Captions are indexed by i / 3: ticks 0 to 2 take top, 3 to 5 middle, and 6 to 8 bottom. The
    // scale must have no major tick past index 8.
    const juce::String captions[] = { top, middle, bottom };

    g.setFont (boldFont ("arial", 12.0f));
    for (size_t i = 0; i < scale.ticks.size(); ++i)
    {
        const auto& tick = scale.ticks[i];
        if (tick.major)
        {
            // the caption keeps the grey even when its tick is amber
            const auto& caption = captions[i / 3];
            g.setColour (scale.captionColour);
            if (captionsLeft)
                drawSingleLine (g, caption, tick.leftCaption.toFloat(), juce::Justification::centredLeft);
            if (captionsRight)
                drawSingleLine (g, caption, tick.rightCaption.toFloat(), juce::Justification::centredRight);
        }
        g.setColour (tick.colour);
        // One tick can be several filled rectangles; empty ones are skipped.
        for (const auto& row : tick.rows)
            if (! row.isEmpty())
                g.fillRect (row);
    }
}

void drawTaggedArrow (const PanelPalette& palette, juce::Graphics& g, const juce::String& tag,
                      const juce::Component& control, bool fromBelow, float xShift, float yShift,
                      float extraLength)
{
    const auto layout = PanelGeometry::taggedArrowLayout (control.getBounds(), fromBelow, xShift, yShift,
                                                          extraLength);
    // drawArrow sets c1 itself; the plate and tag then switch to their own colours.
    drawArrow (g, layout.x, layout.startY, layout.endY, palette.c1);
    g.setColour (palette.c5);
    g.fillRoundedRectangle (layout.plate, 2.0f);
    g.setColour (palette.c0);
    g.setFont (boldFont ("dejavubold", 12.0f));
    drawSingleLine (g, tag, layout.text.toFloat(), juce::Justification::centred);
}

void drawButtonRowCaptions (const PanelPalette& palette, juce::Graphics& g, const juce::Component& row,
                            float plateWidth, const juce::String& title, const juce::StringArray& captions,
                            bool captionsAbove)
{
    const auto layout = PanelGeometry::buttonRowBracket (row.getBounds(), captions.size(), plateWidth,
                                                         captionsAbove);
    // When PanelGeometry returns no layout, the row gets neither a bracket nor captions.
    if (! layout)
        return;
    drawRowBracket (palette, g, *layout, title);
    // Captions reuse the c3 colour and caption font that drawRowBracket left current. Each index i
    // needs a box at layout->captions[i].
    for (int i = 0; i < captions.size(); ++i)
        drawFitted (g, captions[i], layout->captions[(size_t) i]);
}

void drawControlBracketTitle (const PanelPalette& palette, juce::Graphics& g, const juce::Component& row,
                              const juce::String& title, int cellCount)
{
    if (const auto layout = PanelGeometry::controlBracket (row.getBounds(), cellCount))
        drawRowBracket (palette, g, *layout, title);
}

void drawControlCaption (juce::Graphics& g, const juce::Component& control, const juce::String& text,
                         juce::Colour colour, int raise, int shift)
{
    g.setColour (colour);
    g.setFont (captionFont());
    drawFitted (g, text, PanelGeometry::controlCaptionBox (control.getBounds(), raise, shift));
}

void drawArrow (juce::Graphics& g, float x, float startY, float endY, juce::Colour colour)
{
    g.setColour (colour);
    // The shaft is drawn first at the shared width, then the head over its tip end.
    g.drawLine (x, startY, x, endY, strokeThickness);
    const auto head = PanelGeometry::arrowHead (x, startY, endY);
    // an open outline back to the tip, stroked thin and then filled
    juce::Path path;
    path.startNewSubPath (head.tip);
    path.lineTo (head.baseLeft);
    path.lineTo (head.baseRight);
    path.lineTo (head.tip);
    stroke (g, path, 1.0f);
    g.fillPath (path);
}

void drawSwitchCaptions (juce::Graphics& g, const juce::Component& control, const juce::String& topText,
                         const juce::String& bottomText, juce::Colour colour)
{
    const auto boxes = PanelGeometry::switchCaptionBoxes (control.getBounds());
    g.setColour (colour);
    g.setFont (boldFont ("dejavubold", 12.0f, 0.8f));
    drawFitted (g, topText, boxes.top);
    drawFitted (g, bottomText, boxes.bottom);
}

void drawKnobScale (juce::Graphics& g, const juce::Component& knob, juce::Colour colour, int stepCount,
                    const juce::String& leftCaption, const juce::String& rightCaption)
{
    const auto scale = PanelGeometry::knobScaleTicks (knob.getBounds(), stepCount);
    // Ticks use alpha 0x99; the captions below switch back to the full colour.
    g.setColour (colour.withAlpha ((juce::uint8) 0x99));
    for (const auto& tick : scale.ticks)
        g.drawLine (tick.line, tick.thickness);
    // When the geometry reports no captions, the caption strings are ignored.
    if (! scale.hasCaptions)
        return;
    g.setColour (colour);
    g.setFont (boldFont ("arial", 14.0f, 0.8f));
    drawSingleLine (g, rightCaption, scale.rightCaption, juce::Justification::centred);
    drawSingleLine (g, leftCaption, scale.leftCaption, juce::Justification::centred);
}

void drawSineIcon (juce::Graphics& g, float x, float y)
{
    stroke (g, PanelGeometry::sineIconPath (x, y));
}

void drawWaveIconA (juce::Graphics& g, float x, float y)
{
    stroke (g, PanelGeometry::sawtoothIconPath (x, y));
}

void drawWaveIconB (juce::Graphics& g, float x, float y)
{
    stroke (g, PanelGeometry::pulseIconPath (x, y));
    // Half-pixel dashes along the edges that pulseIconDashedEdge returns, at the shared stroke
    // width.
    const float dashes[] = { 0.5f, 0.5f };
    for (const auto& edge : PanelGeometry::pulseIconDashedEdge (x, y))
        g.drawDashedLine (edge, dashes, 2, strokeThickness);
}

void drawWaveIconC (juce::Graphics& g, float x, float y)
{
    stroke (g, PanelGeometry::squareIconPath (x, y));
}

void drawCaptionAt (juce::Graphics& g, const juce::String& text, float centreX, float topY, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (captionFont());
    drawFitted (g, text, PanelGeometry::captionBoxAt (centreX, topY));
}

void drawFourCaptions (juce::Graphics& g, const juce::Component& control, const juce::StringArray& texts,
                       juce::Colour colour)
{
    const auto boxes = PanelGeometry::fourCaptionBoxes (control.getBounds());
    g.setColour (colour);
    g.setFont (boldFont ("dejavubold", 12.0f, 0.8f));
    // The loop follows the geometry's box count. StringArray's [] yields an empty string past its
    // end, so fewer texts than boxes leave the remaining boxes blank.
    for (int i = 0; i < (int) boxes.size(); ++i)
        drawFitted (g, texts[i], boxes[(size_t) i], juce::Justification::topLeft);
}

void drawBracketOverControls (juce::Graphics& g, const juce::Component& first, const juce::Component& second,
                              float gapWidth, const juce::String& text, juce::Colour colour)
{
    // The lines and the title share one colour and the caption font; gapWidth goes straight to the
    // geometry.
    const auto layout = PanelGeometry::bracketOverControls (first.getBounds(), second.getBounds(), gapWidth);
    g.setColour (colour);
    stroke (g, PanelGeometry::bracketOverControlsPath (layout));
    g.setFont (captionFont());
    drawFitted (g, text, layout.title);
}
