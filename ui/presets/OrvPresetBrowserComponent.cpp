/*
 * Builds and runs the preset browser panel. The constructor wires up the three buttons, the search
 * field, the list and the search icon; rescanPresets fills the list and turns the scanned bank and
 * category texts into chips. Clicks on chips and list rows arrive as change messages in
 * changeListenerCallback, which sends list messages to presetListChanged (load, maybe close) and
 * all others to chipsChanged (refilter, reflow the category chips). Layout numbers come from
 * PresetBrowserLayout::geometryFor. A chip is owned by its OwnedArray at all times, but is a child
 * and is listened to only while it is placed.
 */
#include "ui/presets/OrvPresetBrowserComponent.h"

#include "ui/controls/OrvIcons.h"
#include "ui/presets/PresetBrowserLayout.h"

namespace
{
// If the icon text does not parse or convert, an empty DrawableComposite is returned, so the
// constructor and resized always have an object to add and size.
std::unique_ptr<juce::Drawable> searchIconDrawing()
{
    if (const auto svg = juce::parseXML (OrvIcons::svgText (OrvIcons::Icon::search)))
        if (auto drawable = juce::Drawable::createFromSVG (*svg))
        {
            // The drawing's black is recoloured to the panel foreground so that the icon matches
            // the heading text.
            drawable->replaceColour (juce::Colours::black, juce::Colour (PresetBrowserLayout::foreground));
            return drawable;
        }
    return std::make_unique<juce::DrawableComposite>();
}

// Texts of the chips that are on, in chip order; they become the list's selectedBanks or
// selectedCategories for filterPresetRows.
juce::StringArray selectedTexts (const juce::OwnedArray<FilterComponent>& chips)
{
    juce::StringArray texts;
    for (auto* chip : chips)
        if (chip->selected)
            texts.add (chip->text);
    return texts;
}
} // namespace

OrvPresetBrowserComponent::OrvPresetBrowserComponent (IOrvLoadPresetLoader& l, juce::Component* panel,
                                                      const juce::String& folder, const juce::String& ext)
    : loader (l),
      frontPanel (panel),
      presetFolder (folder),
      extension (ext),
      headingFont (22.0f, juce::Font::bold)
{
    // The three buttons are set up the same way, and each reports its clicks to buttonClicked
    // through this listener.
    const std::pair<OrvSimpleTextButtonComponent*, const char*> buttons[] = {
        { &closeButton, "CLOSE" }, { &openFolderButton, "OPEN FOLDER..." }, { &reloadButton, "RELOAD" }
    };
    for (auto [button, caption] : buttons)
    {
        button->setCaption (caption);
        button->setFlashOnClick (true);
        button->setTextScale (1.0f);
        button->setClickingTogglesState (true);
        button->setWantsKeyboardFocus (false);
        button->setToggleState (false, juce::dontSendNotification);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The second argument is the password character; 0 means the typed text is shown as it is.
    searchField = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0);
    searchField->addListener (this);
    addAndMakeVisible (*searchField);

    presetList = std::make_unique<OrvPresetListBox>();
    addAndMakeVisible (*presetList);
    // The browser is the list's only change listener, so every selection change and double-click
    // reaches presetListChanged.
    presetList->addChangeListener (this);

    searchField->setFont (headingFont);
    needsRescan = true;

    searchIcon = searchIconDrawing();
    addAndMakeVisible (*searchIcon);

    // Lays out at the size the panel has now; when there is a front panel, this first sets the
    // bounds to cover it.
    resized();
}

OrvPresetBrowserComponent::~OrvPresetBrowserComponent()
{
    presetList->removeChangeListener (this);
    searchField->removeListener (this);
    clearChips (bankChips);
    clearChips (categoryChips);
}

void OrvPresetBrowserComponent::rescanPresets()
{
    auto& list = *presetList;
    // A relative or empty folder path is not scanned, so the list and both chip arrays end up
    // empty.
    const auto rows = juce::File::isAbsolutePath (presetFolder)
                          ? scanPresetRows (juce::File (presetFolder), extension)
                          : juce::Array<PresetRow>();
    // Both lists get the whole scan, so text left in the search field is not applied again until
    // it changes or a chip is clicked.
    list.allRows = rows;
    list.shownRows = rows;
    list.table.resized();
    list.repaint();

    // The old chips are detached and deleted before the new ones are built, so no listener or
    // child is left pointing at a deleted chip.
    clearChips (bankChips);
    clearChips (categoryChips);
    list.selectedBanks.clear();
    list.selectedCategories.clear();

    // Texts shorter than 2 characters and case-only duplicates get no chip, so there can be fewer
    // chips than distinct values.
    list.banks = PresetBrowserLayout::distinctChipTexts (rows, &PresetRow::bank);
    makeChips (bankChips, list.banks);
    list.categories = PresetBrowserLayout::distinctChipTexts (rows, &PresetRow::category);
    makeChips (categoryChips, list.categories);

    // Uses the tops stored by the last resized; these limits match geometryFor's packChipLimit and
    // categoryChipLimit.
    layoutChips (bankChips, banksTop, chipAreaWidth, categoriesTop - banksTop);
    layoutChips (categoryChips, categoriesTop, chipAreaWidth, closeButton.getY() - categoriesTop);
}

// Unlistens and removes the child before clear() deletes the chip, because the order matters:
// after clear the pointer is gone.
void OrvPresetBrowserComponent::clearChips (juce::OwnedArray<FilterComponent>& chips)
{
    for (auto* chip : chips)
    {
        chip->removeChangeListener (this);
        removeChildComponent (chip);
    }
    chips.clear();
}

void OrvPresetBrowserComponent::makeChips (juce::OwnedArray<FilterComponent>& chips,
                                           const juce::StringArray& texts)
{
    // New chips are not children yet; layoutChips adds only the ones it places.
    chips.ensureStorageAllocated (texts.size());
    for (const auto& text : texts)
        chips.add (new FilterComponent (text, layoutScale));
}

void OrvPresetBrowserComponent::layoutChips (juce::OwnedArray<FilterComponent>& chips, int top, int areaWidth,
                                             int maxHeight)
{
    // Each slot copies the chip's current size and availability, in chip order, so places[i]
    // belongs to chips[i].
    std::vector<PresetBrowserLayout::ChipSlot> slots;
    slots.reserve ((size_t) chips.size());
    for (auto* chip : chips)
        slots.push_back ({ chip->getWidth(), chip->getHeight(), chip->available });

    const auto places = PresetBrowserLayout::flowChips (slots, top, areaWidth, maxHeight, layoutScale);
    for (int i = 0; i < chips.size(); ++i)
    {
        auto* chip = chips.getUnchecked (i);
        // An empty place means the chip is unavailable or past maxHeight.
        if (const auto& place = places[(size_t) i])
        {
            chip->setTopLeftPosition (*place);
            chip->addChangeListener (this);
            addAndMakeVisible (chip);
        }
        else
        {
            // Not placed: not left at an old position where it could cover another area.
            chip->removeChangeListener (this);
            removeChildComponent (chip);
        }
    }
}

// The headings and the search field's rounded outline use the same geometry as resized, so they
// line up with the children.
void OrvPresetBrowserComponent::paint (juce::Graphics& g)
{
    const auto geometry = PresetBrowserLayout::geometryFor (getWidth(), getHeight(), layoutScale);
    g.fillAll (juce::Colour (PresetBrowserLayout::background));
    g.setColour (juce::Colour (PresetBrowserLayout::foreground));
    g.setFont (headingFont);
    g.drawText ("PRESET PACKS:", geometry.packsHeading, juce::Justification::centredLeft, true);
    g.drawText ("CATEGORIES:", geometry.categoriesHeading, juce::Justification::centredLeft, true);
    g.drawRoundedRectangle (searchField->getBounds().toFloat(), 4.0f, 1.0f);
}

void OrvPresetBrowserComponent::resized()
{
    // The panel always covers the whole front panel; a change of size lays it out again at once,
    // from inside setBounds.
    if (frontPanel != nullptr)
    {
        // The cover rectangle starts at (0, 0) because the panel is a child of the front panel.
        const juce::Rectangle<int> cover (frontPanel->getWidth(), frontPanel->getHeight());
        if (getBounds() != cover)
        {
            // setBounds calls resized again only when the size changes. A size change therefore
            // does the layout in that nested call and returns here; a change of position alone
            // falls through and lays out below.
            const bool resizes = getWidth() != cover.getWidth() || getHeight() != cover.getHeight();
            setBounds (cover);
            if (resizes)
                return;
        }
    }

    // The stored tops and width are reused by rescanPresets and chipsChanged. At height 800:
    // banksTop 145, categoriesTop 444, close button y 740, so the chip limits are 299 and 296.
    const auto geometry = PresetBrowserLayout::geometryFor (getWidth(), getHeight(), layoutScale);
    margin = PresetBrowserLayout::margin;
    banksTop = geometry.banksTop;
    categoriesTop = geometry.categoriesTop;
    chipAreaWidth = PresetBrowserLayout::chipAreaWidth;

    presetList->setBounds (geometry.list);
    closeButton.setBounds (geometry.closeButton);
    openFolderButton.setBounds (geometry.openFolderButton);
    reloadButton.setBounds (geometry.reloadButton);

    searchIcon->setBounds (geometry.searchIcon);
    if (! geometry.searchIconFit.isEmpty())
        searchIcon->setTransformToFit (geometry.searchIconFit, juce::RectanglePlacement::centred);
    searchField->setBounds (geometry.searchField);

    layoutChips (bankChips, banksTop, chipAreaWidth, geometry.packChipLimit);
    layoutChips (categoryChips, categoriesTop, chipAreaWidth, geometry.categoryChipLimit);
}

// OPEN FOLDER... does nothing when the folder path is not absolute; otherwise it goes through the
// replaceable openFolder.
void OrvPresetBrowserComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        closeBrowser();
    else if (button == &reloadButton)
        rescanPresets();
    else if (button == &openFolderButton && juce::File::isAbsolutePath (presetFolder))
        openFolder (juce::File (presetFolder));
}

void OrvPresetBrowserComponent::closeBrowser()
{
    // Clearing the selection sends a change message that later finds no row and loads nothing, and
    // the next opening starts with no row selected.
    presetList->table.deselectAllRows();
    if (frontPanel != nullptr)
        frontPanel->removeChildComponent (this);
}

// Any source other than the list is taken to be a chip.
void OrvPresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == presetList.get())
        presetListChanged();
    else
        chipsChanged();
}

void OrvPresetBrowserComponent::presetListChanged()
{
    // One callback can stand for several merged messages: it acts on the selection as it is now.
    auto& list = *presetList;
    // getLastRowSelected gives -1 when nothing is selected; isPositiveAndBelow rejects that value
    // and any index past a shrunken shownRows.
    const int row = list.table.getLastRowSelected();
    juce::String path;
    if (juce::isPositiveAndBelow (row, list.shownRows.size()))
        path = list.shownRows.getReference (row).fullPath;
    // Every change message loads the selected row again, so the message from a double-click
    // reloads the preset that its first click already loaded.
    if (path.isNotEmpty())
        loader.loadPreset (path);

    if (list.doubleClicked)
    {
        // The flag is cleared before closing, so a later plain selection does not close the panel.
        list.doubleClicked = false;
        closeBrowser();
    }
}

void OrvPresetBrowserComponent::chipsChanged()
{
    auto& list = *presetList;
    // For example, with packs A and B, rows A/Pad and B/Lead, and only A on: Lead becomes
    // unavailable and is switched off.
    list.selectedBanks = selectedTexts (bankChips);

    // Category chips follow the packs that are on: one with no row in those packs is hidden and
    // switched off, so it no longer filters.
    juce::StringArray categoryTexts;
    for (auto* chip : categoryChips)
        categoryTexts.add (chip->text);
    const auto available = PresetBrowserLayout::availableCategories (list.allRows, list.selectedBanks, categoryTexts);
    for (int i = 0; i < categoryChips.size(); ++i)
    {
        auto* chip = categoryChips.getUnchecked (i);
        chip->available = available[(size_t) i];
        if (! chip->available && chip->selected)
        {
            chip->selected = false;
            chip->repaint();
        }
    }
    list.selectedCategories = selectedTexts (categoryChips);
    // Refilters with the current search text; this also clears the row selection.
    list.applyFilter (searchField->getText());

    // The available category chips close up in a fresh flow.
    for (auto* chip : categoryChips)
    {
        chip->removeChangeListener (this);
        removeChildComponent (chip);
    }
    const auto geometry = PresetBrowserLayout::geometryFor (getWidth(), getHeight(), layoutScale);
    layoutChips (categoryChips, categoriesTop, chipAreaWidth, geometry.categoryChipLimit);
}

// Search edits refilter with the chips' current selections.
void OrvPresetBrowserComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    presetList->applyFilter (editor.getText());
}
