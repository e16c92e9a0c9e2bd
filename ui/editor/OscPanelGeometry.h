#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Where the LFO, VCO modulator, VCO-1 and VCO-2 panels draw their own marks, connectors and
// plates, computed from the bounds of the controls they belong to (in the panel's coordinates).
// Pure functions; the shared decorations (captions, scales, arrows) are placed by PanelGeometry,
// the arrows up into the title bar and the caption raise by SectionGeometry.
namespace OscPanelGeometry
{
struct VerticalArrow
{
    float x = 0, startY = 0, endY = 0;
};

// The top-left corners of the 14 x 7 waveform symbols around a 60-wide four-position knob, for
// its positions from left to right: left of the knob, over its left and right half, and right of
// it.
struct WaveMarkCorners
{
    juce::Point<float> left, upperLeft, upperRight, right;
};
WaveMarkCorners waveMarkCorners (juce::Rectangle<int> knob);

// The box of a word standing for the last position ("RND", "NOISE"), right of the knob.
juce::Rectangle<int> waveWordBox (juce::Rectangle<int> knob, int width);

// The triangle symbol, within 15.75 x 7 from (x, y): one period starting at the middle line.
juce::Path triangleIconPath (float x, float y);

// A footage mark beside a range knob.
struct TextMark
{
    const char* text;
    juce::Rectangle<int> box;
    juce::Justification justification;
};

// VCO-1's four range positions, 16' to 2' clockwise around the four-position knob.
std::array<TextMark, 4> vco1RangeMarks (juce::Rectangle<int> knob);

// VCO-2's continuous range knob: 8' and 4' over its sides, 16' and 2' under its feet.
std::array<TextMark, 4> vco2RangeMarks (juce::Rectangle<int> knob);

// VCO modulator: the "FREQ MOD" bracket from the LFO and envelope amount faders to the
// destination switch, the arrow down to the switch and where the bracket's caption goes.
juce::Path freqModBracket (juce::Rectangle<int> lfoFader, juce::Rectangle<int> envFader,
                           juce::Rectangle<int> destinationSwitch);
VerticalArrow freqModArrow (juce::Rectangle<int> lfoFader, juce::Rectangle<int> destinationSwitch);
juce::Point<float> freqModCaptionCentreTop (juce::Rectangle<int> lfoFader,
                                            juce::Rectangle<int> destinationSwitch);

// VCO modulator: the connector from under the PWM fader round its right side to the PWM source
// switch, and the arrow up into the fader.
juce::Path pwmConnector (juce::Rectangle<int> pwmFader, juce::Rectangle<int> sourceSwitch);
VerticalArrow pwmArrow (juce::Rectangle<int> pwmFader);

// VCO-2: its title bar leaves room for the sync fork on the left and the mix plates on the right.
struct Vco2Headers
{
    float titleX = 0, titleWidth = 0;
    juce::Rectangle<float> mixBar, mixRule, upperPlate, lowerPlate;
};
Vco2Headers vco2Headers (float panelWidth);

// VCO-2: the fork from the sync switch up to both oscillators' arrows.
struct SyncFork
{
    juce::Path path;
    float barY = 0, leftX = 0, rightX = 0;
};
SyncFork syncFork (juce::Rectangle<int> syncSwitch);

// VCO-2: the bracket from the low-frequency switch over to the range knob, and the arrow up from
// half-way along it.
juce::Path vco2RangeBracket (juce::Rectangle<int> lowFreqSwitch, juce::Rectangle<int> rangeKnob);
float vco2RangeArrowX (juce::Rectangle<int> lowFreqSwitch, juce::Rectangle<int> rangeKnob);

// VCO-2: the arc round the range knob and the band that cuts a gap into each of its flanks.
juce::Path rangeArc (juce::Rectangle<int> rangeKnob);
juce::Rectangle<float> rangeArcGapBand (juce::Rectangle<int> rangeKnob);
} // namespace OscPanelGeometry
