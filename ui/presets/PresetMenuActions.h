#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

#include "ui/presets/PresetDialogs.h"

class OrvCore;

// Saving the current program through the save dialog: the dialog suggests the program's name in
// the current preset's folder (else the preset folder); the preset extension is added to the name
// chosen unless it has it, the user is asked before an existing file of that final name is
// replaced, and the file is written safely (SafeFile). Once it is written the program takes the
// file's name and the file becomes the current preset; a failed write changes neither, leaves any
// old file as it was and is shown. `onDone` runs when the action has ended, saved or not. Used by
// the preset menu and the front panel's save icon.
void savePresetWithDialog (OrvCore& processor, PresetDialogs& dialogs, std::function<void()> onDone = {});

// The preset menu's actions on the processor, its settings file and the engine's tuning. Settings
// are written to the settings file at once. Failures are shown through the dialogs' showError().
// Message thread only.
namespace PresetMenuActions
{
using Done = std::function<void()>;
// Sets the editor's size, keeping its position.
using EditorResizer = std::function<void (int width, int height)>;

// Dialog actions: each ends (changing nothing when the dialog is cancelled or the chosen file is
// not a regular file or cannot be read, which is shown) and then runs `onDone`. `parent` hosts a
// dialog that is not a native one.
void loadPresetWithDialog (OrvCore&, PresetDialogs&, juce::Component* parent, Done onDone);
void movePresetFolderWithDialog (OrvCore&, PresetDialogs&, juce::Component* parent, Done onDone);
void loadTuningWithDialog (OrvCore&, PresetDialogs&, juce::Component* parent, Done onDone);

// Where the tuning dialog opens: the remembered ".tun" location when it still exists, else the
// preset folder.
juce::File tuningDialogStart (OrvCore&);

// Writes the current program as "Default.pq7k" in the preset folder (created when missing); the
// program name and the current preset path stay.
void saveDefaultPreset (OrvCore&, PresetDialogs&);
// Opens the preset folder in the file manager; false when it does not exist.
bool showPresetFolder (OrvCore&);

void toggleTuningLock (OrvCore&);
void resetTuning (OrvCore&);
// Shows a failed save of a setting (a result of PluginSettings::set() or setScale()) as
// "Setting not saved" with the file and the reason; true when it was shown.
bool showIfNotSaved (PresetDialogs&, const juce::Result& saved);

// Each inverts its switch and stores the new state in the settings file.
void toggleProgramChangeDisabled (OrvCore&, PresetDialogs&);
void toggleMidiOutputDisabled (OrvCore&, PresetDialogs&);
// Sets "engineoff" to 0 when it is above 0, else to 1, without notifying the host.
void toggleAudioOutput (OrvCore&);

// The editor size at `scale` for the panel with or without the keyboard (1614 x 1004 or 824
// units), each side computed in single precision and truncated: 1210 x 753 or 618 at 0.75.
juce::Point<int> editorSizeFor (float scale, bool keyboardVisible) noexcept;
// Stores the default scale and sizes the editor for it and the stored keyboard setting.
void restorePluginSize (OrvCore&, PresetDialogs&, const EditorResizer& resizeEditor);
} // namespace PresetMenuActions
