#pragma once

#include "ui/controls/OrvButtons.h"
#include "ui/presets/FilterComponent.h"
#include "ui/presets/FolderOpener.h"
#include "ui/presets/OrvPresetListBox.h"
#include "ui/presets/PresetBrowser.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The preset browser panel that covers the front panel when opened: a search field, the pack
// ("PRESET PACKS:") and category ("CATEGORIES:") filter chips and the buttons CLOSE, OPEN
// FOLDER... and RELOAD on the left, the preset list on the right. Selecting a row loads that
// preset through the loader and keeps the browser open; a double-click loads and closes it.
//
// The front panel builds it hidden, at its own size, and opens it by adding it as a child; while
// needsRescan is set it first calls resized and rescanPresets. Closing removes the panel from the
// front panel, which keeps it with all its state. The preset folder is fixed at construction.
// Scans, file reads and loads run synchronously on the message thread.
class OrvPresetBrowserComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener,
                                  public juce::TextEditor::Listener
{
public:
    // `frontPanel` is the component the panel covers and leaves when closed (may be null when
    // the panel stands alone). `extension` is the preset file extension without its dot.
    OrvPresetBrowserComponent (IOrvLoadPresetLoader& loader, juce::Component* frontPanel,
                               const juce::String& presetFolder, const juce::String& extension);
    ~OrvPresetBrowserComponent() override;

    // Rebuilds every row and chip from the disk: all rows shown, new chips all off. Folders reached
    // again through links are searched once; unreadable entries are left out.
    void rescanPresets();

    // Places the available chips of one array in their area (see PresetBrowserLayout::flowChips),
    // makes them visible children and listens to them; every other chip of the array is removed
    // from the panel, so a chip that does not fit is neither shown nor clickable.
    void layoutChips (juce::OwnedArray<FilterComponent>& chips, int top, int areaWidth, int maxHeight);

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    // Parts reached by the front panel and by tests.
    OrvPresetListBox& getList() noexcept { return *presetList; }
    juce::TextEditor& getSearchField() noexcept { return *searchField; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::Button& getOpenFolderButton() noexcept { return openFolderButton; }
    juce::Button& getReloadButton() noexcept { return reloadButton; }
    const juce::OwnedArray<FilterComponent>& getBankChips() const noexcept { return bankChips; }
    const juce::OwnedArray<FilterComponent>& getCategoryChips() const noexcept { return categoryChips; }
    const juce::String& getPresetFolder() const noexcept { return presetFolder; }

    bool needsRescan = true; // true until the first opening has scanned

    // What OPEN FOLDER... does with the preset folder: starts the file manager without a shell
    // (FolderOpener::open). Tests put a recorder here.
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder)
    {
        FolderOpener::open (folder);
    };

private:
    void closeBrowser();
    void clearChips (juce::OwnedArray<FilterComponent>& chips);
    void makeChips (juce::OwnedArray<FilterComponent>& chips, const juce::StringArray& texts);
    void chipsChanged();
    void presetListChanged();

    int margin = 20;
    int banksTop = 140;
    int categoriesTop = 440;
    int chipAreaWidth = 500;
    IOrvLoadPresetLoader& loader;
    juce::Component* frontPanel;
    std::unique_ptr<OrvPresetListBox> presetList;
    std::unique_ptr<juce::TextEditor> searchField;
    OrvSimpleTextButtonComponent closeButton, openFolderButton, reloadButton;
    juce::String presetFolder, extension;
    juce::OwnedArray<FilterComponent> bankChips, categoryChips;
    std::unique_ptr<juce::Drawable> searchIcon;
    juce::Font headingFont;
    float layoutScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvPresetBrowserComponent)
};
