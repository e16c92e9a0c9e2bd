/*
 * Paints the decorations shared by a layer's section panels from a SectionLayout table: the title
 * bar across the panel width, then the drawings for each table entry. Entries are paired with
 * controls by index, so the controls must be built from the same table in the same order. When the
 * two lists differ in length, the extra items on the longer side are ignored. Nothing is stored;
 * each call draws only from its arguments.
 */
#include "ui/editor/SectionPainting.h"
#include "ui/editor/PanelDrawing.h"

namespace
{
void paintFaderScale (const PanelPalette& palette, juce::Graphics& g, const SectionControl& item,
                      const juce::Component& control, const juce::Component* next)
{
    // A control with no scale draws nothing. A bipolar scale is labelled 10 / 0 / -10 and any
    // other scale 10 / 5 / 0, and `both` puts numbers on each side.
    if (item.scale == FaderScaleKind::none)
        return;
    const bool bipolar = item.scale == FaderScaleKind::bipolar;
    const bool left = item.numbers == ScaleNumbers::left || item.numbers == ScaleNumbers::both;
    const bool right = item.numbers == ScaleNumbers::right || item.numbers == ScaleNumbers::both;
    drawFaderScale (palette, g, control, "10", bipolar ? "0" : "5", bipolar ? "-10" : "0", left, right,
                    item.scaleSpansNext ? next : nullptr);
}
} // namespace

void drawArrowUp (juce::Graphics& g, float x, juce::Colour colour)
{
    drawArrow (g, x, SectionGeometry::arrowUpStartY, SectionGeometry::arrowUpEndY, colour);
}

void strokeConnector (juce::Graphics& g, const juce::Path& path)
{
    g.strokePath (path, juce::PathStrokeType (1.5f));
}

void paintSectionHeader (const PanelPalette& palette, juce::Graphics& g, const SectionLayout& layout,
                         int panelWidth)
{
    drawPanelHeader (palette, g, layout.title, 0.0f, (float) panelWidth, layout.plateWidth);
}

void paintSectionControls (const PanelPalette& palette, juce::Graphics& g, const SectionLayout& layout,
                           const PanelControls& controls)
{
    // Pairing stops at the shorter list, so a table longer than the built controls never indexes
    // past them.
    const auto count = juce::jmin (layout.controls.size(), controls.size());
    for (size_t i = 0; i < count; ++i)
    {
        const auto& item = layout.controls[i];
        const auto& control = controls[i];
        // Only a control that has a successor within the paired range can extend its scale to the
        // next control; the last paired control always gets nullptr.
        paintFaderScale (palette, g, item, control, i + 1 < count ? &controls[i + 1] : nullptr);
        if (item.switchTop != nullptr)
            drawSwitchCaptions (g, control, item.switchTop, item.switchBottom, palette.c2);
        // The caption is dereferenced, so it must not be null; a caption whose first character is
        // 0 draws nothing.
        if (*item.caption != 0)
            drawControlCaption (g, control, item.caption, palette.c2,
                                SectionGeometry::captionRaise (item.control.kind), 0);
        if (item.arrowUp)
            drawArrowUp (g, SectionGeometry::centreX (control.getBounds()), palette.c1);
        for (const auto& tag : item.tags)
            drawTaggedArrow (palette, g, tag.text, control, tag.fromBelow, 0.0f, tag.yShift, tag.extraLength);
    }
}
