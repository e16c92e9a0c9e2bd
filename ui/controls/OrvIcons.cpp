/*
 * Returns each icon's SVG text. The embedded UTF-8 data is decoded with its explicit size and
 * trimmed of surrounding whitespace.
 */
#include "ui/controls/OrvIcons.h"
#include "OrvBinaryData.h"

namespace OrvIcons
{
namespace
{
juce::String fromData (const char* data, int size) { return juce::String::fromUTF8 (data, size).trim(); }
} // namespace

juce::String svgText (Icon icon)
{
    using namespace OrvBinaryData;
    switch (icon)
    {
        case Icon::file: return fromData (file_svg, file_svgSize);
        case Icon::save: return fromData (save_svg, save_svgSize);
        case Icon::undo: return fromData (undo_svg, undo_svgSize);
        case Icon::redo: return fromData (redo_svg, redo_svgSize);
        case Icon::copy: return fromData (copy_svg, copy_svgSize);
        case Icon::paste: return fromData (paste_svg, paste_svgSize);
        case Icon::search: return fromData (search_svg, search_svgSize);
    }
    // Reached only for a value outside the enumeration, and yields empty text.
    return {};
}
} // namespace OrvIcons
