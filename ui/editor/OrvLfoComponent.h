#pragma once

#include "ui/editor/LayerSectionComponent.h"

// The LFO section of one layer: rate and delay faders, the four-position waveform knob (sine,
// sawtooth, square, random) and the TRIG and SYNC buttons, bound to the layer's parameters
// ("lforate" + layer digit and so on). The owner gives the panel its size (210 x 260). It paints
// its header, scales, captions, the waveform marks and the arrows up into the header.
class OrvLfoComponent : public LayerSectionComponent
{
public:
    OrvLfoComponent (OrvDisplay& display, const juce::String& layerSuffix);

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvLfoComponent)
};
