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
    // a and b are the two faders' centres, and mid lies halfway between them: centres 100 and 150
    // give 125. Each foot rises from foot to line, the feet are joined along line, and a 4-unit
    // tick drops from the joint. The caption sits 2 units below line.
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

// Width grows linearly with the horizontal scale, so the scale is cut in proportion. A width of
// 300 at scale 1.8 becomes 1.8 * 270 / 300 = 1.62, which gives exactly 270.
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

// The band runs from x 308 to 20 units short of the panel's right edge, and from 50 above the knob
// to 20 below it. For a knob at y 400 with height 60 on a 1614-wide panel, the band is (308, 350,
// 1286, 130).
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
    // Vertical rule at x 292, 2 units wide, in the caption colour at low alpha; it separates the
    // left column from the rest of the panel.
    g.fillRect (292, 45, 2, 769);

    // The band is placed from the upper layer panel's pan knob, so it is painted only once that
    // panel exists.
    if (upperPanel != nullptr)
    {
        g.setColour (captionColour.withAlpha ((juce::uint8) 0x14));
        g.fillRect (knobRowBand (upperPanel->getPanKnob().getBounds(), getWidth()));
    }
    using namespace FrontPanelLayout;
    // Until initialise has built the controls, painting stops after the background, logo, rule and
    // band; the indexing below needs the full tables.
    if (leftColumn.size() < LeftColumn::count || bottomRow.size() < BottomRow::count)
        return;

    // These five knobs each get a 12-mark scale, with end labels taken from the first two marks of
    // their table entry, and a caption.
    for (auto i : { LeftColumn::volume, LeftColumn::balance, LeftColumn::tune, LeftColumn::octave,
                    LeftColumn::portamentoAmount })
    {
        const auto& item = leftColumnTable[i];
        drawKnobScale (g, leftColumn[i], scaleColour, 12, item.marks[0], item.marks[1]);
        drawControlCaption (g, leftColumn[i], item.caption, captionColour, item.captionRaise, 0);
    }
    const auto& voices = leftColumnTable[LeftColumn::voices];
    drawControlCaption (g, leftColumn[LeftColumn::voices], voices.caption, captionColour, voices.captionRaise, 0);
    drawFourCaptions (g, leftColumn[LeftColumn::portamentoMode], leftColumnTable[LeftColumn::portamentoMode].marks,
                      captionColour);

    const auto& pitchVco = leftColumn[LeftColumn::pitchVco];
    const auto& pitchVcoMarks = leftColumnTable[LeftColumn::pitchVco].marks;
    drawFaderScale (palette, g, pitchVco, pitchVcoMarks[0], pitchVcoMarks[1], pitchVcoMarks[2], true, false);

    const auto& dest = leftColumn[LeftColumn::pitchDestination];
    const auto& destinationMarks = leftColumnTable[LeftColumn::pitchDestination].marks;
    g.setColour (captionColour);
    g.setFont (juce::Font ("dejavubold", 10.0f, juce::Font::bold));
    // Captions start 3 units inside the switch's right edge. The three rows sit at the top, at 9
    // above the middle and at 16 above the bottom, one for each position; each is fitted into a 50
    // x 20 box on up to two lines.
    const int captionX = dest.getX() + dest.getWidth() - 3;
    const int tops[] = { dest.getY(), dest.getY() + dest.getHeight() / 2 - 9, dest.getY() + dest.getHeight() - 16 };
    for (int i = 0; i < 3; ++i)
        g.drawFittedText (destinationMarks[i], captionX, tops[i], 50, 20, juce::Justification::centredLeft, 2);

    const auto& pitchVcfMarks = leftColumnTable[LeftColumn::pitchVcf].marks;
    drawFaderScale (palette, g, leftColumn[LeftColumn::pitchVcf], pitchVcfMarks[0], pitchVcfMarks[1], pitchVcfMarks[2],
                    true, true, &leftColumn[LeftColumn::lfoVcf]);
    for (auto i : { LeftColumn::pitchVco, LeftColumn::pitchVcf, LeftColumn::lfoVco, LeftColumn::lfoVcf })
        drawControlCaption (g, leftColumn[i], leftColumnTable[i].caption, captionColour, 0, 0);

    g.setColour (captionColour);
    // Every pair bracket shares this foot (5 above the pitch-VCO fader's bottom) and line (8 below
    // the foot), so all the brackets align on one level.
    const float foot = (float) (pitchVco.getBottom() - 5);
    const float line = foot + 8.0f;
    for (const auto& pair : faderPairs())
        drawFaderPairBracket (g, leftColumn[pair.first], leftColumn[pair.second], foot, line, pair.caption,
                              captionColour);

    const auto& time = leftColumn[LeftColumn::portamentoTime];
    // The connector drops 10 units from 5 below the portamento time control's centre, then runs 80
    // units left.
    const float c = (float) (time.getX() + time.getWidth() / 2);
    const float t = (float) (time.getBottom() + 5);
    juce::Path connector;
    connector.startNewSubPath (c, t);
    connector.lineTo (c, t + 10.0f);
    connector.lineTo (c - 80.0f, t + 10.0f);
    g.strokePath (connector, juce::PathStrokeType (1.5f));

    // Plate width for each bottom-row button group, paired with its index in the row.
    const std::pair<size_t, float> rows[] = { { BottomRow::keyMode, 60.0f },
                                              { BottomRow::panelSwitch, 84.0f },
                                              { BottomRow::holdLower, 34.0f } };
    for (const auto& [index, plateWidth] : rows)
        drawButtonRowCaptions (palette, g, bottomRow[index], plateWidth, bottomRowTable[index].caption,
                               bottomRowTable[index].marks, false);
}
