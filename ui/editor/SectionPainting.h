#pragma once

#include "ui/controls/PanelPalette.h"
#include "ui/editor/FilterSectionLayout.h"

// Paints a section panel from its control table: the title bar across the panel, then, control by
// control in table order, its fader scale, its switch captions, its caption, its arrow up into the
// title bar and its tags. The controls are those built from the same table, in the same order.
// Message thread only, inside the section's paint.
void paintSectionHeader (const PanelPalette&, juce::Graphics&, const SectionLayout&, int panelWidth);
void paintSectionControls (const PanelPalette&, juce::Graphics&, const SectionLayout&, const PanelControls&);
