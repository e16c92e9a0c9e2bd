#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/OscPanelGeometry.h"
#include <juce_gui_basics/juce_gui_basics.h>

// Small drawing steps that the LFO and oscillator panels share beyond the common panel drawing
// routines (PanelDrawing.h) and those of every section (SectionPainting.h). Message thread only,
// inside a panel's paint.

// A four-position knob's caption, raised over it as over every knob, then its four ticks in
// palette colour 2 (c1), which is left current for the marks drawn beside the knob.
void drawFourPositionKnobLabels (const PanelPalette&, juce::Graphics&, const juce::Component& knob,
                                 const juce::String& caption);

// Marks beside a knob, in the current colour, in "arial" 12 bold at the given horizontal scale:
// one line, squeezed sideways when it is wider than its box.
void drawKnobMark (juce::Graphics&, const juce::String& text, juce::Rectangle<int> box,
                   juce::Justification justification, float horizontalScale);
void drawKnobMarks (juce::Graphics&, const std::array<OscPanelGeometry::TextMark, 4>& marks);

// A word standing for a knob's last waveform ("RND", "NOISE") in the current colour.
void drawWaveWord (juce::Graphics&, const juce::String& word, juce::Rectangle<int> box);

// The triangle waveform symbol in the current colour.
void drawTriangleIcon (juce::Graphics&, float x, float y);
