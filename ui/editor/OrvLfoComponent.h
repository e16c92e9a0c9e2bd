#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/SectionControls.h"

// The LFO section of one layer: rate and delay faders, the four-position waveform knob (sine,
// sawtooth, square, random) and the TRIG and SYNC buttons, bound to the layer's parameters
// ("lforate" + layer digit and so on). The layout is fixed at construction; the owner gives the
// panel its size (210 x 260) and position. The panel paints its header, scales, captions, the
// waveform marks and the arrows up into the header, but no background. Message thread only.
class OrvLfoComponent : public juce::Component
{
public:
    // Builds and binds the controls; the display must have been built for a processor.
    OrvLfoComponent (OrvDisplay& display, const juce::String& layerSuffix);
    ~OrvLfoComponent() override;

    // Every control bound, with its parameter's full identifier.
    const PanelBindingList& getBindings() const noexcept { return controls.getBindings(); }

    void paint (juce::Graphics&) override;

private:
    PanelPalette palette;
    juce::String layerSuffix;
    SectionControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvLfoComponent)
};
