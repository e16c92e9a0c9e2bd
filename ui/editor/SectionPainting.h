#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/FilterSectionLayout.h"

// Painting that the section panels of a layer share. Message thread only, inside a section's paint.

// An arrow from y 70 up into the section's title bar at x.
void drawArrowUp (juce::Graphics&, float x, juce::Colour colour);

// A connector or bracket line, stroked 1.5 wide in the current colour.
void strokeConnector (juce::Graphics&, const juce::Path& path);

// Paints a section panel from its control table: the title bar across the panel, then, control by
// control in table order, its fader scale, its switch captions, its caption, its arrow up into the
// title bar and its tags. The controls are those built from the same table, in the same order.
void paintSectionHeader (const PanelPalette&, juce::Graphics&, const SectionLayout&, int panelWidth);
void paintSectionControls (const PanelPalette&, juce::Graphics&, const SectionLayout&, const PanelControls&);
