#pragma once

#include <juce_core/juce_core.h>

// One preset file as the preset browser lists it.
struct PresetRow
{
    juce::String fullPath;  // the file's full path
    juce::String folder;    // its parent folder relative to the preset folder; "." for the folder itself
    juce::String name;      // the file name without its extension
    juce::String bank;      // first level of `folder` (the pack); "." for files in the preset folder itself
    juce::String category;  // second level of `folder`; empty when there is none
};

// The columns of the preset list, by id.
enum PresetColumn
{
    presetNameColumn = 1,
    presetBankColumn = 2,
    presetCategoryColumn = 3
};

// The row of a file below `presetFolder`. The folder is split at the path separator keeping
// empty levels; levels after the second are ignored (Pack/Bass/Old gives bank Pack, category Bass).
PresetRow makePresetRow (const juce::File& file, const juce::File& presetFolder);

// Rows for every file named "*.<extension>" anywhere below `presetFolder`, in natural order of
// their full paths ignoring case. Symbolic-link cycles are not followed; a missing folder gives
// no rows. Files are not opened.
juce::Array<PresetRow> scanPresetRows (const juce::File& presetFolder, const juce::String& extension);

// True when some entry of `list` equals `text` once both are lower-cased.
bool containsIgnoringCase (const juce::StringArray& list, const juce::String& text);

// The rows, in their order, that pass all three filters: the bank is one of `selectedBanks` and
// the category one of `selectedCategories` (ignoring case; an empty list passes every row), and
// the name contains `searchText` ignoring case (the bank, category and path are not searched).
juce::Array<PresetRow> filterPresetRows (const juce::Array<PresetRow>& rows, const juce::StringArray& selectedBanks,
                                         const juce::StringArray& selectedCategories, const juce::String& searchText);

// Natural comparison ignoring case ("Bass 2" before "bass 10") of the rows' name, bank or
// category for the column ids 1, 2 and 3; 0 for any other column.
int comparePresetRows (const PresetRow& a, const PresetRow& b, int columnId);

// Sorts the rows by a column, backwards when `forwards` is false. Rows with equal keys keep their
// order; any other column id leaves the order as it is.
void sortPresetRows (juce::Array<PresetRow>& rows, int columnId, bool forwards);
