#pragma once

#include "ui/presets/PresetRows.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <vector>

// The pure rules of the preset browser panel: its geometry from its size, the chip texts of a
// scan, which category chips the pack chips leave available, and the flow of chips in an area.
// No component state; every number a paint or a layout of the panel uses comes from here.
namespace PresetBrowserLayout
{
constexpr int margin = 20;
constexpr int chipAreaLeft = 20;
constexpr int chipAreaWidth = 500;
constexpr int chipGap = 2;
constexpr int headingHeight = 30;
constexpr juce::uint32 background = 0xff121212;
constexpr juce::uint32 foreground = 0xffaaaaaa;

// Where everything of the panel goes for a panel `width` x `height` (a height of 0 or less counts
// as 100). Buttons, the search field and the heading offsets scale with `layoutScale`.
struct Geometry
{
    int banksTop = 140;       // top of the pack chips
    int categoriesTop = 440;  // top of the category chips
    juce::Rectangle<int> list;
    juce::Rectangle<int> closeButton, openFolderButton, reloadButton;
    juce::Rectangle<int> searchIcon;       // the icon's bounds before its drawing is scaled
    juce::Rectangle<float> searchIconFit;  // the square its 24 x 24 drawing is fitted into
    juce::Rectangle<int> searchField;
    juce::Rectangle<int> packsHeading, categoriesHeading;
    int packChipLimit = 0;      // the height the pack chips may fill below banksTop
    int categoryChipLimit = 0;  // the height the category chips may fill below categoriesTop
};
Geometry geometryFor (int width, int height, float layoutScale);

// The distinct values of one field (bank or category) over the rows, in row order, for the chips:
// only texts of at least 2 characters, compared ignoring case; the first spelling met is kept.
juce::StringArray distinctChipTexts (const juce::Array<PresetRow>& rows, juce::String PresetRow::*field);

// For each category chip text, whether the chip stays available with these pack chips on: all are
// when no pack is on; otherwise a category is available when some row of one of the packs has
// that category (packs and categories compared ignoring case).
std::vector<bool> availableCategories (const juce::Array<PresetRow>& rows,
                                       const juce::StringArray& selectedBanks,
                                       const juce::StringArray& categoryTexts);

// One chip to place: its size, and whether it may be shown at all.
struct ChipSlot
{
    int width = 0, height = 0;
    bool available = true;
};

// Flows the available chips, in order, left to right in rows int(36 x scale) high with 2-pixel
// gaps, starting at (20, top); a chip that would pass x = 20 + areaWidth starts a new row (a chip
// wider than the area gets a row of its own). The first chip whose row would end more than
// maxHeight below `top` ends the flow. Gives each chip's top-left, or nothing for a chip that is
// not placed (unavailable, or past the limit).
std::vector<std::optional<juce::Point<int>>> flowChips (const std::vector<ChipSlot>& chips, int top,
                                                       int areaWidth, int maxHeight, float scale);

// The size of a chip whose text is `textWidth` wide in the chip font: the text plus 20 x scale on
// each side, 32 x scale high. It is never wider than the chip area (a longer text is shortened
// with an ellipsis), so no chip reaches over the list.
juce::Point<int> chipSize (float textWidth, float scale);
} // namespace PresetBrowserLayout
