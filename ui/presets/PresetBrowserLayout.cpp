/*
 * Pure functions for the panel's geometry and chip rules. geometryFor turns a panel size into
 * rectangles and chip-area limits. distinctChipTexts and availableCategories compare texts through
 * a lower-cased std::string key kept in hash sets. flowChips places chips left to right within a
 * width and a height budget, and chipSize caps a chip's width at the chip area.
 */
#include "ui/presets/PresetBrowserLayout.h"

#include <unordered_set>

namespace PresetBrowserLayout
{
namespace
{
// The case-insensitive key shared by the set lookups below.
std::string loweredKey (const juce::String& text)
{
    return text.toLowerCase().toStdString();
}
} // namespace

Geometry geometryFor (int width, int height, float layoutScale)
{
    const auto s = (double) layoutScale;
    // A height of 0 or less counts as 100: banksTop int(18.18) = 18, categoriesTop int(55.55) =
    // 55.
    const int h = height > 0 ? height : 100;
    Geometry g;
    g.banksTop = (int) (h / 5.5);
    g.categoriesTop = (int) (h / 1.8);

    // The list sits right of the chip area: x 520, y 19, width - 540 wide (1074 at width 1614), h
    // - 38 high.
    g.list = { margin + chipAreaWidth, margin - 1, width - 2 * margin - chipAreaWidth, h - 2 * margin + 2 };

    const int buttonHeight = (int) (40 * s);
    // At scale 1 the buttons run along the bottom: CLOSE 20 to 140, OPEN FOLDER 160 to 360, RELOAD
    // 380 to 500, all at y = h - 60.
    g.closeButton = { chipAreaLeft, (int) (h - 60 * s), (int) (120 * s), buttonHeight };
    const int buttonsY = g.closeButton.getY();
    g.openFolderButton = { g.closeButton.getRight() + 20, buttonsY, (int) (200 * s), buttonHeight };
    g.reloadButton = { g.openFolderButton.getRight() + 20, buttonsY, (int) (120 * s), buttonHeight };

    g.searchIcon = { 10, 9, 30, 30 };
    g.searchIconFit = { 0.0f, 0.0f, (float) (40 * s), (float) (40 * s) };
    // At scale 1 the search field is x 65 (25 past the icon's right edge at 40), y 20, 425 x 30.
    g.searchField = { (int) (25 * s + g.searchIcon.getRight()), (int) (20 * s),
                      (int) ((chipAreaWidth - 75) * s), (int) (30 * s) };

    // Each heading sits 40 x scale above its chips.
    g.packsHeading = { chipAreaLeft, (int) (g.banksTop - 40 * s), width, headingHeight };
    g.categoriesHeading = { chipAreaLeft, (int) (g.categoriesTop - 40 * s), width, headingHeight };

    // Each chip area ends where the next thing below it begins: the pack chips at the top of the
    // category chips, the category chips at the buttons.
    g.packChipLimit = g.categoriesTop - g.banksTop;
    g.categoryChipLimit = g.closeButton.getY() - g.categoriesTop;
    return g;
}

juce::StringArray distinctChipTexts (const juce::Array<PresetRow>& rows, juce::String PresetRow::*field)
{
    juce::StringArray texts;
    std::unordered_set<std::string> seen; // lower-cased: a folder of thousands stays linear
    for (const auto& row : rows)
    {
        const auto& text = row.*field;
        // Skips texts of 0 or 1 characters; of "Pads" and a later "PADS", only "Pads" gets a chip.
        if (text.length() >= 2 && seen.insert (loweredKey (text)).second)
            texts.add (text);
    }
    return texts;
}

std::vector<bool> availableCategories (const juce::Array<PresetRow>& rows,
                                       const juce::StringArray& selectedBanks,
                                       const juce::StringArray& categoryTexts)
{
    if (selectedBanks.isEmpty())
        return std::vector<bool> ((size_t) categoryTexts.size(), true);

    std::unordered_set<std::string> banks, present;
    for (const auto& bank : selectedBanks)
        banks.insert (loweredKey (bank));
    for (const auto& row : rows)
        if (banks.count (loweredKey (row.bank)) != 0)
            present.insert (loweredKey (row.category));

    std::vector<bool> available;
    available.reserve ((size_t) categoryTexts.size());
    for (const auto& category : categoryTexts)
        available.push_back (present.count (loweredKey (category)) != 0);
    return available;
}

std::vector<std::optional<juce::Point<int>>> flowChips (const std::vector<ChipSlot>& chips, int top,
                                                       int areaWidth, int maxHeight, float scale)
{
    const int rowHeight = (int) (36 * scale);
    std::vector<std::optional<juce::Point<int>>> places (chips.size());
    int x = chipAreaLeft, y = top;
    // Example, area width 500, chips 200 wide: x 20, then 222, then 424, where 424 + 200 - 20 =
    // 604 > 500, so the third chip wraps to the next row 36 lower.
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto& chip = chips[i];
        if (! chip.available)
            continue;
        if (x + chip.width - chipAreaLeft > areaWidth)
        {
            x = chipAreaLeft;
            y += rowHeight;
        }
        // The flow stops here, so every later chip is left unplaced, even a narrower one. With
        // maxHeight 296 and rows 36 high, the row at offset 252 fits (288) and the one at 288 does
        // not (324).
        if (y + rowHeight - top > maxHeight)
            break;
        places[i] = juce::Point<int> (x, y);
        x += chip.width + chipGap;
    }
    return places;
}

juce::Point<int> chipSize (float textWidth, float scale)
{
    // Example: a text 87.3 wide at scale 1 gives 40 + 88 = 128 x 32.
    const int width = (int) (40.0f * scale + std::ceil (textWidth));
    return { juce::jmin (width, chipAreaWidth), (int) (32.0f * scale) };
}
} // namespace PresetBrowserLayout
