#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/LayerPanelLayout.h"
#include "ui/editor/OrvFilterPanels.h"
#include "ui/editor/OrvLfoComponent.h"
#include "ui/editor/OrvVco1Component.h"
#include "ui/editor/OrvVco2Component.h"
#include "ui/editor/OrvVcoModComponent.h"
#include <memory>

class OrvDisplay;

// All synth controls of one layer ("1" LOWER, "2" UPPER), laid out over the whole front panel:
// the nine section panels in two rows, the arpeggiator section of the left column, the knob row
// (MAIN, MPE, UNISON, CALIBRATION, FX LOCK, DELAY, CHORUS), the LED rows of voice assign mode and
// arpeggiator mode and range, and the arpeggiator extra-mode box. Layer controls bind base + layer
// digit; the FX controls and the arpeggiator sync mode bind global parameters, so both layer
// panels show the same values for them.
//
// The display must already have its bounds (the knob row and LED rows follow its right edge) and
// must outlive the panel; its processor supplies the parameter tree. The panel takes no mouse
// clicks itself, only its children do, so a click on an empty spot reaches whatever lies beneath.
// It paints only the captions, brackets and scales of its own controls; no background. It keeps
// no state beyond its children. Message thread only.
class OrvLayerComponent : public juce::Component
{
public:
    OrvLayerComponent (OrvDisplay& display, const juce::String& layerSuffix);
    ~OrvLayerComponent() override;

    void paint (juce::Graphics&) override;

    // Every control bound by the panel and its sections, with its full parameter identifier: the
    // panel's own first, then the sections' in row order.
    const PanelBindingList& getBindings() const noexcept { return allBindings; }

    // The panel's own control at a LayerControlIndex.
    juce::Component& getControl (size_t index) const { return controls[index]; }
    // The front panel places its knob-row band from the pan knob.
    const juce::Component& getPanKnob() const { return controls[LayerControlIndex::pan]; }
    // One of the nine section panels.
    juce::Component& getSection (LayerSection section) const noexcept;

    const juce::String& getLayerSuffix() const noexcept { return layerSuffix; }

private:
    void paintKnobLabels (juce::Graphics&, size_t index) const;

    juce::String layerSuffix;
    PanelPalette palette;
    std::vector<LayerControl> table;

    // The sections, row 1 then row 2.
    std::unique_ptr<OrvLfoComponent> lfo;
    std::unique_ptr<OrvVcoModComponent> vcoMod;
    std::unique_ptr<OrvVco1Component> vco1;
    std::unique_ptr<OrvVco2Component> vco2;
    std::unique_ptr<OrvHpComponent> hpf;
    std::unique_ptr<OrvVcfComponent> vcf;
    std::unique_ptr<OrvVcaComponent> vca;
    std::unique_ptr<OrvEnvComponent> env1;
    std::unique_ptr<OrvEnvComponent> env2;

    PanelControls controls;
    PanelBindingList allBindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvLayerComponent)
};
