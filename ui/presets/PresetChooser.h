#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>

#include "processor/PresetFiles.h"
#include "ui/controls/PanelPalette.h"
#include "ui/presets/PresetDialogs.h"
#include "ui/presets/PresetMenuActions.h"

class OrvCore;

// The preset name box: shows the program name, and a mouse press on it opens the preset menu:
// the preset and tuning actions, three switches and the preset folder as a tree of submenus with
// one item per preset file. The menu is built anew at every opening; its result is performed by
// handleMenuResult. Message thread only.
class PresetChooser : public juce::Component
{
public:
    // Menu item ids.
    enum MenuId
    {
        savePresetId = 1,
        loadPresetId = 2,
        lockTuningId = 3,
        saveDefaultPresetId = 4,
        showPresetFolderId = 5,
        movePresetFolderId = 7,
        disableProgramChangeId = 9,
        loadTuningId = 13,
        resetTuningId = 14,
        restoreSizeId = 15,
        disableMidiOutputId = 17,
        disableAudioOutputId = 18,
        firstPresetFileId = 100  // tree items: 100, 101, ... in the order they were added
    };

    // Folders whose scan may begin per opening: a folder is scanned while fewer than this many
    // came before it, so at most 1001 with the root.
    static constexpr int maxFolderVisitsBefore = 1000;

    // `dialogParent` (the front panel) hosts file dialogs that are not native ones; may be null.
    // `resizeEditor` sizes the editor for "Restore original plug-in size"; may be empty.
    PresetChooser (OrvCore& processor, juce::Component* dialogParent, PresetMenuActions::EditorResizer resizeEditor);
    ~PresetChooser() override;

    // Shows the processor's current program name; true when the text shown changed (letter case
    // counts).
    bool updateProgramName();
    const juce::String& getProgramName() const noexcept { return programName; }

    void setColours (juce::Colour dark, juce::Colour light);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Resets the menu state and builds the whole menu for the processor's current state.
    juce::PopupMenu buildMenu();
    // Adds the tree of the folder at `folderPath` to `menu`, as PresetFiles::walk() finds it with
    // at most maxFolderVisitsBefore + 1 folders read; `folderPath` gets a trailing separator.
    void addPresetFolderToMenu (juce::PopupMenu& menu, juce::String& folderPath);

    // Performs the action of a menu id (0: none) and then shows the program name; actions with a
    // dialog finish when the dialog is answered. Ids of no item do nothing.
    void handleMenuResult (int id);

    // The preset file of a tree item of the last menu built; empty for any other id.
    juce::String getPresetPathForItem (int id) const;

    // The dialogs of the menu (native ones unless replaced); the front panel's save icon uses
    // them too, so one dialog is open at a time.
    PresetDialogs& getDialogs() noexcept { return *dialogs; }
    void setDialogs (std::unique_ptr<PresetDialogs> newDialogs);

private:
    void addFolderToMenu (juce::PopupMenu& menu, const PresetFiles::Folder& folder);

    OrvCore* processor;
    juce::String programName;
    int nextItemId = 0;
    std::map<int, juce::String> presetPaths;
    juce::String currentPresetPath;
    int folderVisits = 0;
    PanelPalette palette;
    juce::Colour darkColour { 0 };
    juce::Colour lightColour { 0 };
    juce::Component* panel;
    PresetMenuActions::EditorResizer resizeEditor;
    std::unique_ptr<PresetDialogs> dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChooser)
};

// The menu's callback: hands the chosen id to the chooser, or does nothing once the chooser is
// gone.
void presetMenuCallback (int result, PresetChooser* chooser);
