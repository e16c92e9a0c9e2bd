#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/PanelControls.h"

// What each of a layer's nine section panels shares: its palette and the controls it builds from
// its control table into itself, bound to its layer's parameters through the display's processor.
// A subclass gives the table and paints its own title bar, scales and captions; no background is
// filled. The layout is fixed at construction; the owner gives the panel its size and position.
// The display must outlive the panel. Message thread only.
class LayerSectionComponent : public juce::Component
{
public:
    // Every control the panel bound, with its full parameter identifier, in table order.
    const PanelBindingList& getBindings() const noexcept { return controls.getBindings(); }
    // The control built from the index-th row of the table.
    juce::Component& getControl (size_t index) const { return controls[index]; }

protected:
    // Builds and binds the table's controls in table order. envelopeNumber is the digit that
    // envelope-scoped rows put before the layer digit.
    LayerSectionComponent (OrvDisplay& display, const juce::String& layerSuffix,
                           const std::vector<ControlEntry>& table, int envelopeNumber = 0)
        : controls (*this, display, layerSuffix, envelopeNumber)
    {
        controls.addAll (table);
    }

    PanelPalette palette;
    PanelControls controls;

    JUCE_DECLARE_NON_COPYABLE (LayerSectionComponent)
};
