#pragma once

#include "ui/presets/PresetRows.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser's table of preset files, columns NAME, BANK and CATEGORY. It shows the rows
// of the last scan that pass the search text and the chips, sorts the shown rows when a column
// header is clicked, and sends an asynchronous change message (to the browser, its one listener)
// after every selection change and every double-click. The browser fills and reads the public
// lists directly. Message thread only.
class OrvPresetListBox : public juce::Component,
                         public juce::TableListBoxModel,
                         public juce::ChangeBroadcaster
{
public:
    OrvPresetListBox();
    ~OrvPresetListBox() override;

    // Rebuilds shownRows from allRows (in scan order) and the two selection lists, keeping the
    // rows whose name contains searchText ignoring case. Clears the selection first, which sends a
    // change message when a row was selected.
    void applyFilter (juce::String searchText);

    // The text that a cell shows: the name, bank or category of shownRows[row]; empty for a row
    // past the end or another column.
    juce::String cellText (int rowNumber, int columnId) const;

    // Cell geometry: the text area, and the one-pixel separator at the cell's right edge.
    static juce::Rectangle<int> cellTextArea (int width, int height) noexcept { return { 20, 0, width - 4, height }; }
    static juce::Rectangle<int> cellSeparator (int width, int height) noexcept { return { width - 1, 0, 1, height }; }
    // Column widths for a list `width` wide: NAME half, BANK and CATEGORY a quarter each.
    static int columnWidthFor (int columnId, int width) noexcept { return columnId == presetNameColumn ? width / 2 : width / 4; }
    // The fill of odd rows: the list background moved 3 % towards the list text colour.
    static juce::Colour oddRowColour (juce::LookAndFeel& lookAndFeel);

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void resized() override;

    juce::Array<PresetRow> allRows;    // every row of the last scan, in scan order
    juce::Array<PresetRow> shownRows;  // the rows shown, in the order shown; table rows index it
    juce::TableListBox table;
    juce::StringArray categories;      // distinct categories of the last scan (the category chips)
    juce::StringArray banks;           // distinct banks of the last scan (the pack chips)
    juce::StringArray selectedBanks;   // texts of the pack chips that are on
    juce::StringArray selectedCategories;
    juce::Font cellFont;
    bool doubleClicked = false;        // set by a double-click; the browser clears it

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvPresetListBox)
};
