#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/SectionControls.h"
#include <array>

// The VCO modulator section of one layer: LFO and envelope amount faders with the four-position
// frequency-modulation destination switch, and the PWM amount fader with the four-position PWM
// source switch and its INV button, bound to the layer's "vcomodulator..." parameters. The layout
// is fixed at construction; the owner gives the panel its size (320 x 260) and position. The
// panel paints its header, scales, captions, the FREQ MOD bracket, the PWM connector and the
// source tags under the amount faders, but no background. Message thread only.
class OrvVcoModComponent : public juce::Component
{
public:
    // Builds and binds the controls; the display must have been built for a processor.
    OrvVcoModComponent (OrvDisplay& display, const juce::String& layerSuffix);
    ~OrvVcoModComponent() override;

    // Every control bound, with its parameter's full identifier.
    const PanelBindingList& getBindings() const noexcept { return controls.getBindings(); }

    void paint (juce::Graphics&) override;

    // The captions beside the switches, from the top position (value 1) down to value 0.
    static constexpr std::array<const char*, 4> destinationCaptions { "X MOD", "VCO-1", "BOTH", "VCO-2" };
    static constexpr std::array<const char*, 4> pwmSourceCaptions { "LFO", "MANUAL", "ENV-2", "ENV-1" };

private:
    PanelPalette palette;
    juce::String layerSuffix;
    SectionControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVcoModComponent)
};
