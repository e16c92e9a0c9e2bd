#pragma once

#include "ui/editor/PanelControls.h"
#include <array>
#include <vector>

// Where a layer panel puts its nine sections and its own controls, and what it paints around the
// latter. Pure functions of the display's right edge and the layer suffix; coordinates are those
// of the front panel, which the layer panel covers.

// The nine sections, row 1 (LFO, VCO MOD, VCO-1, VCO-2) then row 2 (HPF, VCF, VCA, ENV-1, ENV-2).
enum class LayerSection
{
    lfo,
    vcoMod,
    vco1,
    vco2,
    hpf,
    vcf,
    vca,
    env1,
    env2
};
constexpr size_t layerSectionCount = 9;

// Each section placed from the ones before it; VCO-2 overlaps VCO-1 by 20 and both rows end at 1589.
std::array<juce::Rectangle<int>, layerSectionCount> layerSectionBounds();
inline juce::Rectangle<int> layerSectionBounds (LayerSection section)
{
    return layerSectionBounds()[(size_t) section];
}

// The layer panel's own controls, in the order they are built (and stacked).
namespace LayerControlIndex
{
enum : size_t
{
    arpRate,
    arpSync,
    arpSyncMode,
    fineTune,
    pan,
    mpeCutoff,
    mpeVolume,
    unisonVoices,
    unisonDetune,
    unisonSpread,
    vcoTone,
    driveTone,
    resonanceTone,
    envTone,
    fxLock,
    delayDryWet,
    delayTime,
    delaySync,
    delaySpread,
    delayHighCut,
    delayLowCut,
    delayFeedback,
    chorusOne,
    chorusTwo,
    assignMode,
    arpMode,
    arpRange,
    arpExtraMode,
    count
};
}

// A control of the layer panel. Knobs also carry the end numbers of their scale and their caption.
struct LayerControl
{
    ControlEntry control;
    const char* scaleLeft = nullptr;
    const char* scaleRight = nullptr;
    const char* caption = nullptr;
    juce::Colour captionColour;
};

// Colours of the layer panel's own captions and brackets.
constexpr juce::uint32 layerCaptionArgb = 0xffa5a483;
constexpr juce::uint32 calibrationCaptionArgb = 0xffaa8800;

// The table of the layer panel's controls (indexed by LayerControlIndex). The knob row and the
// LED rows are placed from the display's right edge; the arpeggiator section is fixed. FX controls
// and the arpeggiator sync mode are global; the rest are the layer's. The sync mode's fourth item
// reads "EXT 15" on layer "1" and "EXT 16" on the other.
std::vector<LayerControl> layerControlTable (int displayRight, const juce::String& layerSuffix);

// The bracket joining the arpeggiator's rate fader and sync switch from above, and where its
// "ARPEGGIO" title goes (centre x, top y).
struct ArpeggiatorBracket
{
    juce::Path path;
    juce::Point<float> title;
};
ArpeggiatorBracket arpeggiatorBracket (juce::Rectangle<int> rateFader, juce::Rectangle<int> syncSwitch);
