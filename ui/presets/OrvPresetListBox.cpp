/*
 * Table model behind the preset list. The table reads shownRows, which applyFilter rebuilds from
 * allRows and the two selection lists, and which sortOrderChanged reorders in place. A selection
 * change and a double-click both send a change message; the doubleClicked flag lets the listener
 * tell them apart. Column widths follow the component width in resized.
 */
#include "ui/presets/OrvPresetListBox.h"

namespace
{
const juce::Colour listBackground (0xff121212);
const juce::Colour listText (0xffaaaaaa);
const juce::Colour selectedRowFill (0xffaaaaaa);
} // namespace

// The component is its own table model: the table calls back into the overrides below.
OrvPresetListBox::OrvPresetListBox()
    : table ({}, this),
      cellFont (22.0f, juce::Font::plain)
{
    table.setRowHeight (32);

    auto& header = table.getHeader();
    // These starting widths are replaced by columnWidthFor in resized.
    header.addColumn ("NAME", presetNameColumn, 500, 100, 1000);
    header.addColumn ("BANK", presetBankColumn, 50, 50, 500);
    header.addColumn ("CATEGORY", presetCategoryColumn, 50, 50, 500);

    addAndMakeVisible (table);
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff808080));
    table.setOutlineThickness (1);

    if (auto* viewport = table.getViewport())
    {
        viewport->setScrollBarThickness (30);
        // Only a vertical scroll bar, always shown; no horizontal scrolling.
        viewport->setScrollBarsShown (true, false, false, false);
    }

    table.setColour (juce::ListBox::backgroundColourId, listBackground);
    table.setColour (juce::ListBox::textColourId, listText);
    table.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff262323));
    table.setColour (juce::TableHeaderComponent::textColourId, listText);

    resized();
    table.setHeaderHeight (30);
}

OrvPresetListBox::~OrvPresetListBox() = default;

void OrvPresetListBox::applyFilter (juce::String searchText)
{
    // The selection is cleared before the rows are replaced, so a selected index never lands on a
    // different preset; the change message this sends finds no row.
    table.deselectAllRows();
    // The result is in scan order: a column sort chosen earlier is not applied again.
    shownRows = filterPresetRows (allRows, selectedBanks, selectedCategories, searchText);
    table.resized();
    repaint();
}

juce::String OrvPresetListBox::cellText (int rowNumber, int columnId) const
{
    // Guards against negative indices and against rows past the end after shownRows has shrunk.
    if (! juce::isPositiveAndBelow (rowNumber, shownRows.size()))
        return {};
    const auto& row = shownRows.getReference (rowNumber);
    switch (columnId)
    {
        case presetNameColumn: return row.name;
        case presetBankColumn: return row.bank;
        case presetCategoryColumn: return row.category;
        default: return {};
    }
}

juce::Colour OrvPresetListBox::oddRowColour (juce::LookAndFeel& lookAndFeel)
{
    return lookAndFeel.findColour (juce::ListBox::backgroundColourId)
        .interpolatedWith (lookAndFeel.findColour (juce::ListBox::textColourId), 0.03f);
}

int OrvPresetListBox::getNumRows()
{
    return shownRows.size();
}

void OrvPresetListBox::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Rows alternate: even rows keep the table background, and odd rows get the tinted fill.
    if (rowIsSelected)
        g.fillAll (selectedRowFill);
    else if (rowNumber % 2 != 0)
        g.fillAll (oddRowColour (getLookAndFeel()));
}

void OrvPresetListBox::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                  bool rowIsSelected)
{
    // The text colours are swapped on a selected row: dark text on the light fill.
    g.setColour (rowIsSelected ? listBackground : listText);
    g.setFont (cellFont);
    const auto text = cellText (rowNumber, columnId);
    if (text.isNotEmpty())
        g.drawText (text, cellTextArea (width, height), juce::Justification::centredLeft, true);

    // The cell's one-pixel right edge is painted in the background colour as a column separator.
    g.setColour (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    g.fillRect (cellSeparator (width, height));
}

void OrvPresetListBox::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    // The first click's selection message has already loaded the preset; this message tells the
    // browser to close.
    doubleClicked = true;
    sendChangeMessage();
}

void OrvPresetListBox::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Only shownRows is sorted; allRows keeps scan order, so the next applyFilter undoes the sort.
    sortPresetRows (shownRows, newSortColumnId, isForwards);
    table.updateContent();
}

void OrvPresetListBox::selectedRowsChanged (int)
{
    sendChangeMessage();
}

void OrvPresetListBox::resized()
{
    table.setBounds (0, 0, getWidth(), getHeight());
    auto& header = table.getHeader();
    // At width 800: NAME 400, BANK 200 and CATEGORY 200.
    for (int column : { presetNameColumn, presetBankColumn, presetCategoryColumn })
        header.setColumnWidth (column, columnWidthFor (column, getWidth()));
}
