#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/SectionControls.h"

// The VCO-1 section of one layer: the cross-modulation fader and the four-position range
// (16' to 2') and waveform (triangle, sawtooth, variable-width pulse, square) knobs, bound to the
// layer's "vco1..." parameters. The layout is fixed at construction; the owner gives the panel
// its size (282 x 260) and position. The panel paints its header, scales, captions, the range
// and waveform marks and the arrows up into the header, but no background. Message thread only.
class OrvVco1Component : public juce::Component
{
public:
    // Builds and binds the controls; the display must have been built for a processor.
    OrvVco1Component (OrvDisplay& display, const juce::String& layerSuffix);
    ~OrvVco1Component() override;

    // Every control bound, with its parameter's full identifier.
    const PanelBindingList& getBindings() const noexcept { return controls.getBindings(); }

    void paint (juce::Graphics&) override;

private:
    PanelPalette palette;
    juce::String layerSuffix;
    SectionControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVco1Component)
};
