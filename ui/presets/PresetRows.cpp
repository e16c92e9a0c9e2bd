/*
 * Turns preset files below the preset folder into browser rows, then filters, compares and sorts
 * them. scanPresetRows() builds one row per found file through makePresetRow(), and
 * filterPresetRows() keeps the rows matching the bank, category and name filters. sortPresetRows()
 * orders rows through comparePresetRows() for the chosen column. Bank and category come from the
 * first two levels of each file's folder relative to the preset folder.
 */
#include "ui/presets/PresetRows.h"

#include "processor/PresetFiles.h"

PresetRow makePresetRow (const juce::File& file, const juce::File& presetFolder)
{
    PresetRow row;
    row.fullPath = file.getFullPathName();
    const auto parent = file.getParentDirectory();
    // A file directly in the preset folder gets ".", so its bank is "." too; a file in Pack/Bass
    // gets the folder Pack/Bass, joined with the platform's separator.
    row.folder = parent == presetFolder ? juce::String (".") : parent.getRelativePathFrom (presetFolder);
    row.name = file.getFileNameWithoutExtension();

    // The empty quote string turns quoting off; indexes past the end of a StringArray read as
    // empty, so a one-level folder gives an empty category.
    const auto levels = juce::StringArray::fromTokens (row.folder, juce::File::getSeparatorString(), "");
    row.bank = levels[0];
    row.category = levels[1];
    return row;
}

juce::Array<PresetRow> scanPresetRows (const juce::File& presetFolder, const juce::String& extension)
{
    const auto files = PresetFiles::findSorted (presetFolder, "*." + extension);
    juce::Array<PresetRow> rows;
    // Each file yields exactly one row, so room for all of them is reserved once.
    rows.ensureStorageAllocated (files.size());
    for (const auto& file : files)
        rows.add (makePresetRow (file, presetFolder));
    return rows;
}

bool containsIgnoringCase (const juce::StringArray& list, const juce::String& text)
{
    // Both sides are lower-cased, e.g. "Bass" matches "bASS".
    const auto lowered = text.toLowerCase();
    for (const auto& entry : list)
        if (entry.toLowerCase() == lowered)
            return true;
    return false;
}

juce::Array<PresetRow> filterPresetRows (const juce::Array<PresetRow>& rows, const juce::StringArray& selectedBanks,
                                         const juce::StringArray& selectedCategories, const juce::String& searchText)
{
    // the selections lower-cased once, not once per row
    auto lowered = [] (const juce::StringArray& list)
    {
        juce::StringArray result;
        for (const auto& entry : list)
            result.add (entry.toLowerCase());
        return result;
    };
    const auto banks = lowered (selectedBanks);
    const auto categories = lowered (selectedCategories);

    juce::Array<PresetRow> shown;
    for (const auto& row : rows)
    {
        // The selections were lower-cased above, so comparing with the lower-cased bank makes the
        // test ignore case.
        if (! banks.isEmpty() && ! banks.contains (row.bank.toLowerCase()))
            continue;
        if (! categories.isEmpty() && ! categories.contains (row.category.toLowerCase()))
            continue;
        // indexOfIgnoreCase gives -1 when the text is absent; an empty search skips the test and
        // keeps the row.
        if (searchText.isNotEmpty() && row.name.indexOfIgnoreCase (searchText) < 0)
            continue;
        shown.add (row);
    }
    return shown;
}

int comparePresetRows (const PresetRow& a, const PresetRow& b, int columnId)
{
    switch (columnId)
    {
        case presetNameColumn: return a.name.compareNatural (b.name, false);
        case presetBankColumn: return a.bank.compareNatural (b.bank, false);
        case presetCategoryColumn: return a.category.compareNatural (b.category, false);
        // An unknown column compares every pair as equal, so the stable sort leaves the order
        // unchanged.
        default: return 0;
    }
}

void sortPresetRows (juce::Array<PresetRow>& rows, int columnId, bool forwards)
{
    struct ByColumn
    {
        int columnId, direction;
        int compareElements (const PresetRow& a, const PresetRow& b) const
        {
            // A direction of -1 flips the sign of each comparison, e.g. 1 becomes -1, which
            // reverses the order.
            return comparePresetRows (a, b, columnId) * direction;
        }
    } comparator { columnId, forwards ? 1 : -1 };

    // A stable sort: equal keys keep their scan order, so the result never depends on the sort
    // algorithm, and a merge sort stays within the array whatever the comparison does.
    if (rows.size() > 1)
        rows.sort (comparator, true);
}
