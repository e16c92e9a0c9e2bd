/*
 * Implements the preset name box: paint draws the program name cached by updateProgramName, and a
 * mouse press builds a fresh popup menu and shows it asynchronously. buildMenu clears the item
 * counter, the id-to-path map and the current preset path before adding the fixed action items and
 * then the preset folder tree, so tree ids and presetPaths describe only the last menu built. The
 * chosen id comes back through presetMenuCallback to handleMenuResult, which runs a
 * PresetMenuActions call or loads the mapped preset file, and then refreshes the shown name.
 */
#include "ui/presets/PresetChooser.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "ui/presets/PresetBoxLayout.h"

PresetChooser::PresetChooser (OrvCore& p, juce::Component* dialogParent, PresetMenuActions::EditorResizer resizer)
    : processor (&p), panel (dialogParent), resizeEditor (std::move (resizer)),
      dialogs (std::make_unique<NativePresetDialogs>())
{
}

PresetChooser::~PresetChooser() = default;

// Repaints only when the processor's name differs from the cached one; the return value tells the
// caller whether a redraw was asked for.
bool PresetChooser::updateProgramName()
{
    const auto current = processor->params->programName.get();
    if (current == programName)
        return false;
    programName = current;
    repaint();
    return true;
}

void PresetChooser::setColours (juce::Colour dark, juce::Colour light)
{
    darkColour = dark;
    lightColour = light;
    repaint();
}

void PresetChooser::setDialogs (std::unique_ptr<PresetDialogs> newDialogs)
{
    jassert (newDialogs != nullptr);
    dialogs = std::move (newDialogs);
}

void PresetChooser::paint (juce::Graphics& g)
{
    g.setColour (PresetBoxLayout::nameBoxFill (lightColour, darkColour));
    g.fillRect (getLocalBounds());
    g.setColour (palette.c3);
    g.setFont (juce::Font ("Verdana", PresetBoxLayout::nameHeight, juce::Font::bold)
                   .withHorizontalScale (PresetBoxLayout::nameHorizontalScale));
    g.drawText (programName, getLocalBounds(), juce::Justification::centred, false);
}

void PresetChooser::mouseDown (const juce::MouseEvent&)
{
    // The menu is anchored to the box and at least as wide as it; forComponent hands this chooser
    // to the callback only while the component still exists, so a menu answered after the chooser
    // is deleted reaches presetMenuCallback with null.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()),
                               juce::ModalCallbackFunction::forComponent (presetMenuCallback, this));
}

juce::PopupMenu PresetChooser::buildMenu()
{
    // Reset before adding anything, so tree ids start again at firstPresetFileId and the paths of
    // an earlier menu are dropped.
    folderVisits = 0;
    nextItemId = 0;
    presetPaths.clear();
    // Read once per build; every tick in the tree compares against this snapshot.
    currentPresetPath = processor->getCurrentPresetPath();

    juce::PopupMenu menu;
    menu.addItem (savePresetId, "Save Preset...");
    menu.addItem (loadPresetId, "Load Preset...");

    juce::PopupMenu tuning;
    tuning.addItem (loadTuningId, "Load *.tun file...");
    tuning.addItem (resetTuningId, "Reset tuning");
    // The fourth argument ticks the item with the processor's current switch state, as the two
    // MIDI items below do.
    tuning.addItem (lockTuningId, "Lock tuning", true, processor->lockTuning.load());
    menu.addSubMenu ("Microtuning", tuning, true);

    menu.addItem (movePresetFolderId, "Move Presets Location...");
    menu.addItem (saveDefaultPresetId, "Save as Default Preset");
    menu.addItem (disableProgramChangeId, "Disable MIDI Prg Change", true, processor->midiProgramChangeDisabled.load());
    menu.addItem (disableMidiOutputId, "Disable MIDI output", true, processor->midiOutputDisabled.load());

    // The engine-off parameter may be absent, and the item then shows unticked; getValue is
    // normalised, so any value above 0 counts as on.
    const auto* engineOff = processor->params->getParameter (ParamIds::engineOff);
    menu.addItem (disableAudioOutputId, "Disable audio output", true,
                  engineOff != nullptr && engineOff->getValue() > 0.0f);

    menu.addSeparator();
    menu.addItem (showPresetFolderId, "Show Presets Folder...");
    menu.addItem (restoreSizeId, "Restore original plug-in size");
    menu.addSeparator();

    // Copied into a local because addPresetFolderToMenu may append a separator to the string it is
    // given.
    auto root = processor->getPresetDirectory();
    addPresetFolderToMenu (menu, root);
    return menu;
}

void PresetChooser::addPresetFolderToMenu (juce::PopupMenu& menu, juce::String& folderPath)
{
    // An empty preset directory adds no tree, so the menu ends with the separator above.
    if (folderPath.isEmpty())
        return;
    if (! folderPath.endsWith (juce::File::getSeparatorString()))
        folderPath += juce::File::getSeparatorString();
    const auto folder = PresetFiles::folderAt (folderPath);

    // the walk that the preset list and stepping use too, so all list the same files
    addFolderToMenu (menu, PresetFiles::walk (folder, juce::String ("*.") + ParamIds::presetExtension,
                                              maxFolderVisitsBefore + 1));
}

void PresetChooser::addFolderToMenu (juce::PopupMenu& menu, const PresetFiles::Folder& folder)
{
    // Counts folders added to this menu; the limit on how many are read is applied by
    // PresetFiles::walk through the count passed to it.
    ++folderVisits;
    for (const auto& file : folder.files)
    {
        // Ids run on across folders in walk order, a folder's files first and then its sub-folders
        // depth first: two root files get 100 and 101, and the first file of the first sub-folder
        // gets 102.
        const int id = firstPresetFileId + nextItemId++;
        const auto path = file.getFullPathName();
        // File paths compare without letter case; an empty current path ticks nothing.
        const bool ticked = currentPresetPath.isNotEmpty() && currentPresetPath.equalsIgnoreCase (path);
        menu.addItem (id, file.getFileNameWithoutExtension(), true, ticked);
        presetPaths[id] = path;
    }

    for (const auto& subFolder : folder.subFolders)
    {
        juce::PopupMenu subMenu;
        addFolderToMenu (subMenu, subFolder);
        const auto subPath = subFolder.folder.getFullPathName();
        // A sub-folder holding the current preset is ticked, so the ticks lead down to the loaded
        // file; this prefix test, unlike the file test, keeps letter case.
        const bool ticked = currentPresetPath.isNotEmpty() && currentPresetPath.startsWith (subPath);
        menu.addSubMenu (subFolder.folder.getFileName(), std::move (subMenu), true, juce::Image(), ticked);
    }
}

juce::String PresetChooser::getPresetPathForItem (int id) const
{
    const auto found = presetPaths.find (id);
    // Ids of the fixed items never enter the map, so they give an empty path here.
    return found != presetPaths.end() ? found->second : juce::String();
}

void PresetChooser::handleMenuResult (int id)
{
    // 0 is what the menu gives when it is dismissed without a choice.
    if (id == 0)
        return;

    // Captures a SafePointer because dialog actions run this later, from their own callbacks, when
    // the chooser may already be deleted.
    auto done = [safeThis = juce::Component::SafePointer<PresetChooser> (this)]
    {
        if (safeThis != nullptr)
            safeThis->updateProgramName();
    };

    auto& core = *processor;
    switch (id)
    {
        // Returning skips the call to done below: the dialog actions are handed done and run it
        // once their dialog is answered.
        case savePresetId:          savePresetWithDialog (core, *dialogs, done); return;
        case loadPresetId:          PresetMenuActions::loadPresetWithDialog (core, *dialogs, panel, done); return;
        case movePresetFolderId:    PresetMenuActions::movePresetFolderWithDialog (core, *dialogs, panel, done); return;
        case loadTuningId:          PresetMenuActions::loadTuningWithDialog (core, *dialogs, panel, done); return;
        case lockTuningId:          PresetMenuActions::toggleTuningLock (core); break;
        case saveDefaultPresetId:   PresetMenuActions::saveDefaultPreset (core, *dialogs); break;
        case showPresetFolderId:    PresetMenuActions::showPresetFolder (core); break;
        case disableProgramChangeId: PresetMenuActions::toggleProgramChangeDisabled (core, *dialogs); break;
        case resetTuningId:         PresetMenuActions::resetTuning (core); break;
        case restoreSizeId:         PresetMenuActions::restorePluginSize (core, *dialogs, resizeEditor); break;
        case disableMidiOutputId:   PresetMenuActions::toggleMidiOutputDisabled (core, *dialogs); break;
        case disableAudioOutputId:  PresetMenuActions::toggleAudioOutput (core); break;
        default:
        {
            // Every other id is looked up as a tree item; an id of no item gives an empty path and
            // loads nothing, but the name is still refreshed.
            const auto path = getPresetPathForItem (id);
            if (path.isNotEmpty())
                PresetFiles::load (juce::File (path), core);
            break;
        }
    }
    // The immediate actions refresh the shown name here, since a load or a toggle may change it.
    done();
}

void presetMenuCallback (int result, PresetChooser* chooser)
{
    if (chooser != nullptr)
        chooser->handleMenuResult (result);
}
