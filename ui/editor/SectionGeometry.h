#pragma once

#include "ui/editor/PanelControls.h"
#include "ui/editor/PanelDrawingGeometry.h"

// Geometry that every section panel of a layer shares, in the panel's own coordinates. Pure.
namespace SectionGeometry
{
// Arrows leaving a section upwards run from y 70 into its title bar, up to y 40.
constexpr float arrowUpStartY = 70.0f;
constexpr float arrowUpEndY = 40.0f;

// Captions sit right over faders and this much higher over knobs and switches.
constexpr int knobCaptionRaise = 28;

constexpr int captionRaise (ControlKind kind)
{
    return kind == ControlKind::fader ? 0 : knobCaptionRaise;
}

// The horizontal centre of a control, as the shared panel decorations place it.
using PanelGeometry::centreX;
} // namespace SectionGeometry
