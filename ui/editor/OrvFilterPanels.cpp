/*
 * Builds the HPF, VCF, VCA and envelope sections from their layouts' control tables and paints
 * each one from that same layout. The title bar is painted first, then the controls' scales and
 * captions. The VCF draws its source connector between those two steps, so the control labels land
 * on top of it.
 */
#include "ui/editor/OrvFilterPanels.h"
#include "ui/editor/PanelDrawing.h"
#include "ui/editor/SectionPainting.h"

// The base class is built before the layout member, so the table is read from sectionLayout before
// it is moved.
FilterSectionComponent::FilterSectionComponent (OrvDisplay& display, const juce::String& suffix,
                                                SectionLayout sectionLayout, int envelopeNumber)
    : LayerSectionComponent (display, suffix, controlTableOf (sectionLayout), envelopeNumber),
      layout (std::move (sectionLayout))
{
}

void FilterSectionComponent::paint (juce::Graphics& g)
{
    paintSectionHeader (palette, g, layout, getWidth());
    paintSectionControls (palette, g, layout, controls);
}

OrvHpComponent::OrvHpComponent (OrvDisplay& display, const juce::String& suffix)
    : FilterSectionComponent (display, suffix, hpfSectionLayout())
{
}

OrvVcfComponent::OrvVcfComponent (OrvDisplay& display, const juce::String& suffix)
    : FilterSectionComponent (display, suffix, vcfSectionLayout())
{
}

void OrvVcfComponent::paint (juce::Graphics& g)
{
    paintSectionHeader (palette, g, layout, getWidth());
    // If index 4 exists then index 3 does too, so both controls the connector joins are present.
    if (controls.size() > sourceSwitchIndex)
    {
        // the connector takes the colour the title bar leaves current, its title colour
        const auto connector = SectionGeometry::vcfSourceConnector (controls[envelopeFaderIndex].getBounds(),
                                                                    controls[sourceSwitchIndex].getBounds());
        g.setColour (palette.c3);
        strokeConnector (g, connector.path);
        drawArrow (g, connector.arrowX, connector.arrowStartY, connector.arrowEndY, palette.c2);
    }
    paintSectionControls (palette, g, layout, controls);
}

OrvVcaComponent::OrvVcaComponent (OrvDisplay& display, const juce::String& suffix)
    : FilterSectionComponent (display, suffix, vcaSectionLayout())
{
}

// getIntValue turns "1" or "2" into the digit that envelope-scoped rows bind with; text without a
// number gives 0.
OrvEnvComponent::OrvEnvComponent (OrvDisplay& display, const juce::String& suffix, const juce::String& envelope)
    : FilterSectionComponent (display, suffix, envelopeSectionLayout (envelope), envelope.getIntValue()),
      envelopeNumber (envelope)
{
}
