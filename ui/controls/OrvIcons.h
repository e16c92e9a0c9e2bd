#pragma once

#include <juce_core/juce_core.h>

// The seven one-colour icons, 24 x 24 SVG documents compiled into the library. Their outline
// carries no fill, so it draws black, which an icon button replaces with its own colour.
namespace OrvIcons
{
enum class Icon { file, save, undo, redo, copy, paste, search };

juce::String svgText (Icon icon);
} // namespace OrvIcons
