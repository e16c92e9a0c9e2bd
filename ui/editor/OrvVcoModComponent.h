#pragma once

#include "ui/editor/LayerSectionComponent.h"
#include <array>

// The VCO modulator section of one layer: LFO and envelope amount faders with the four-position
// frequency-modulation destination switch, and the PWM amount fader with the four-position PWM
// source switch and its INV button, bound to the layer's "vcomodulator..." parameters. The owner
// gives the panel its size (320 x 260). It paints its header, scales, captions, the FREQ MOD
// bracket, the PWM connector and the source tags under the amount faders.
class OrvVcoModComponent : public LayerSectionComponent
{
public:
    OrvVcoModComponent (OrvDisplay& display, const juce::String& layerSuffix);

    void paint (juce::Graphics&) override;

    // The captions beside the switches, from the top position (value 1) down to value 0.
    static constexpr std::array<const char*, 4> destinationCaptions { "X MOD", "VCO-1", "BOTH", "VCO-2" };
    static constexpr std::array<const char*, 4> pwmSourceCaptions { "LFO", "MANUAL", "ENV-2", "ENV-1" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVcoModComponent)
};
