#pragma once

#include "ui/editor/LayerSectionComponent.h"
#include <array>

// The VCO-2 section of one layer with the source mix: the three-position sync switch, the
// low-frequency switch, the range knob (continuous, 16' to 2'), the fine-tune knob, the
// four-position waveform knob (sine, sawtooth, variable-width pulse, noise) and the VCO-1/VCO-2
// mix knob, bound to the layer's "vco2..." and "vcomix" parameters. The owner gives the panel its
// size (454 x 260) and places it overlapping the VCO-1 panel by 20 units, where the sync fork's
// left arrow lands. It paints its header and the mix header, scales, captions, brackets, the
// range arc and the marks.
class OrvVco2Component : public LayerSectionComponent
{
public:
    OrvVco2Component (OrvDisplay& display, const juce::String& layerSuffix);

    void paint (juce::Graphics&) override;

    // The captions above (value 1) and below (value 0) the two switches; the sync switch's
    // middle position (off) has none.
    static constexpr std::array<const char*, 2> syncCaptions { "VCO-1", "VCO-2" };
    static constexpr std::array<const char*, 2> lowFrequencyCaptions { "NORMAL", "LOW FREQ" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVco2Component)
};
