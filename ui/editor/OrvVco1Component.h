#pragma once

#include "ui/editor/LayerSectionComponent.h"

// The VCO-1 section of one layer: the cross-modulation fader and the four-position range
// (16' to 2') and waveform (triangle, sawtooth, variable-width pulse, square) knobs, bound to the
// layer's "vco1..." parameters. The owner gives the panel its size (282 x 260). It paints its
// header, scales, captions, the range and waveform marks and the arrows up into the header.
class OrvVco1Component : public LayerSectionComponent
{
public:
    OrvVco1Component (OrvDisplay& display, const juce::String& layerSuffix);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVco1Component)
};
