/*
 * Carries out the preset menu's actions on the processor, its settings file and the engine's
 * tuning. Each dialog action hands a callback to PresetDialogs and does its work inside it, and
 * every return path of those callbacks ends in finish() to run onDone. Setting changes go through
 * store(), which writes the settings file and leaves the error display to showIfNotSaved(). Chosen
 * files pass canBeRead() before they are read, and preset saves go through writePreset(), which
 * renames the program and moves the current preset path only after a successful write.
 */
#include "ui/presets/PresetMenuActions.h"
#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"
#include "processor/SafeFile.h"
#include "ui/presets/FolderOpener.h"
#include "ui/presets/PresetFileNames.h"
#include "ui/presets/TuningFileReader.h"

namespace
{
// Filter for the file choosers: "*." followed by the preset extension, so the dialogs list only
// preset files.
const juce::String presetPattern = juce::String ("*.") + ParamIds::presetExtension;

juce::String withTrailingSeparator (const juce::String& path)
{
    // The separator is added only when it is missing, so the result never ends in two separators.
    return path.endsWith (juce::File::getSeparatorString()) ? path : path + juce::File::getSeparatorString();
}

juce::File fileAt (const juce::String& path)
{
    // Every action here resolves its stored folder string through PresetFiles::folderAt, so they
    // all agree on which folder is meant.
    return PresetFiles::folderAt (path);
}

juce::String describe (const juce::File& file, const juce::String& reason)
{
    return file.getFullPathName() + ": " + reason;
}

// Every setting the editor changes reaches the settings file at once; a failed write is shown.
void store (OrvCore& processor, PresetDialogs& dialogs, const juce::String& key, const juce::var& value)
{
    // The result of set() is passed on unchecked; showIfNotSaved() decides whether anything is
    // shown.
    PresetMenuActions::showIfNotSaved (dialogs, processor.settings.set (key, value));
}

// A chosen file that can be opened for reading. Only regular files: opening a pipe or a device
// could wait for ever. Anything else is refused with a message.
bool canBeRead (const juce::File& file, PresetDialogs& dialogs, const juce::String& title)
{
    if (! PresetFiles::isRegularFile (file))
    {
        // exists() tells a path that is gone apart from one that is a folder, pipe or device, so
        // the message names the right reason.
        dialogs.showError (title, describe (file, file.exists() ? "not a regular file" : "no such file"));
        return false;
    }
    // Opening a stream is the readability test only; the stream closes when this function returns
    // and the caller reads the file afresh.
    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
    {
        dialogs.showError (title, describe (file, stream.getStatus().getErrorMessage()));
        return false;
    }
    return true;
}

void finish (const PresetMenuActions::Done& onDone)
{
    // An empty function is allowed, since savePresetWithDialog defaults onDone to {}; calling an
    // empty std::function would throw std::bad_function_call.
    if (onDone != nullptr)
        onDone();
}

// Writes the program to `target` under the name of the file. Only once the file is written does
// the program take that name and the file become the current preset; a failure changes neither
// and is shown.
void writePreset (OrvCore& processor, PresetDialogs& dialogs, const juce::File& target)
{
    // The file name without its extension becomes the program name, e.g. "Warm Pad" for a file
    // named Warm Pad with the preset extension.
    const auto name = target.getFileNameWithoutExtension();
    // the document is made first: its "path" is the preset path from before the save
    auto document = processor.createStateXml ({});
    // A document without a program element is still written, keeping whatever program name it
    // already holds.
    if (auto* program = ProgramXml::programOf (document.get()))
        program->setAttribute ("programname", name);

    const auto written = SafeFile::writeText (target, document->toString());
    if (written.failed())
    {
        dialogs.showError ("Preset not saved", describe (target, written.getErrorMessage()));
        return;
    }
    processor.changeProgramName (0, name);
    processor.params->presetPath.set (target.getFullPathName());
}
} // namespace

void savePresetWithDialog (OrvCore& processor, PresetDialogs& dialogs, std::function<void()> onDone)
{
    // The preset folder is the fallback; the current preset's folder wins only when its path is
    // absolute and still exists, so a relative or stale path never steers the dialog.
    auto folder = withTrailingSeparator (processor.getPresetDirectory());
    const auto current = processor.getCurrentPresetPath();
    if (current.isNotEmpty() && juce::File::isAbsolutePath (current) && juce::File (current).exists())
        folder = withTrailingSeparator (juce::File (current).getParentDirectory().getFullPathName());

    const auto initial = PresetFileNames::initialSaveFile (folder, processor.params->programName.get());
    // processor and dialogs are captured by reference, so both must outlive the dialog; onDone is
    // moved in here and copied again into the replace callback below.
    dialogs.chooseFileToSave ("Save preset.", initial, presetPattern,
                              [&processor, &dialogs, onDone = std::move (onDone)] (std::optional<PresetDialogs::SaveChoice> choice)
    {
        // saveTarget may refuse a choice by giving no file, which ends the action like a cancelled
        // dialog.
        const auto target = choice.has_value() ? PresetFileNames::saveTarget (choice->folder, choice->name)
                                               : std::nullopt;
        if (! target.has_value())
            return finish (onDone);

        // The question is asked here, for the name with its extension: the dialog saw the name
        // as typed, which may lack it.
        if (! target->existsAsFile())
        {
            writePreset (processor, dialogs, *target);
            return finish (onDone);
        }
        // The target is copied into the callback because `target` is a local of this callback,
        // which returns before the user answers.
        dialogs.confirmReplace (*target, [&processor, &dialogs, file = *target, onDone] (bool replace)
        {
            if (replace)
                writePreset (processor, dialogs, file);
            // onDone runs whether the user replaces the file or declines.
            finish (onDone);
        });
    });
}

namespace PresetMenuActions
{
void loadPresetWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    // This chooser starts in the preset folder itself, not in the current preset's folder as the
    // save dialog does.
    dialogs.chooseFileToOpen ("Please choose a valid preset.", fileAt (processor.getPresetDirectory()),
                              presetPattern, parent,
                              [&processor, &dialogs, onDone = std::move (onDone)] (std::optional<juce::File> file)
    {
        // canBeRead() shows its own error, so a refused file only skips the load.
        if (file.has_value() && canBeRead (*file, dialogs, "Preset not loaded"))
            PresetFiles::load (*file, processor);
        finish (onDone);
    });
}

void movePresetFolderWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    dialogs.chooseFolder ("Please choose a new preset folder.", fileAt (processor.getPresetDirectory()), parent,
                          [&processor, &dialogs, onDone = std::move (onDone)] (std::optional<juce::File> folder)
    {
        if (folder.has_value())
        {
            // The new setting is stored first because the existence check below reads the folder
            // back through the settings.
            store (processor, dialogs, ParamIds::presetDirectory, withTrailingSeparator (folder->getFullPathName()));
            // The bank is installed only where the preset folder, found through the new
            // setting, does not exist yet; nothing of the old folder is moved.
            if (! fileAt (processor.settings.getPresetDirectory()).exists())
                if (auto bank = PluginSettings::loadFactoryBank())
                    if (const auto installed = processor.settings.writeFactoryPresets (*bank); installed.failed())
                        dialogs.showError ("Factory presets not installed", installed.getErrorMessage());
        }
        finish (onDone);
    });
}

juce::File tuningDialogStart (OrvCore& processor)
{
    // An empty or relative remembered path is ignored as well as one that no longer exists.
    auto& settings = processor.settings.getFile();
    const auto remembered = settings.getValue (ParamIds::tuningDirectory);
    if (remembered.isNotEmpty() && juce::File::isAbsolutePath (remembered) && juce::File (remembered).exists())
        return juce::File (withTrailingSeparator (remembered));
    return fileAt (processor.settings.getPresetDirectory());
}

void loadTuningWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    dialogs.chooseFileToOpen ("Please choose a tun file.", tuningDialogStart (processor), "*.tun", parent,
                              [&processor, &dialogs, onDone = std::move (onDone)] (std::optional<juce::File> file)
    {
        if (file.has_value() && canBeRead (*file, dialogs, "Tuning not loaded"))
        {
            // The tuning is applied before its location is stored, so a failed settings write
            // still leaves the tuning loaded.
            parseTunFile (TuningFileReader::readText (*file), file->getFileName(), *processor.engine->getState());
            store (processor, dialogs, ParamIds::tuningDirectory, withTrailingSeparator (file->getFullPathName()));
        }
        finish (onDone);
    });
}

void saveDefaultPreset (OrvCore& processor, PresetDialogs& dialogs)
{
    // The state is taken with the same empty argument as a normal save, before the folder is
    // checked.
    const auto document = processor.createStateXml ({});
    const auto folder = fileAt (processor.settings.getPresetDirectory());
    // A default-constructed File is how the folder lookup reports that no preset folder can be
    // found.
    if (folder == juce::File())
    {
        // no preset folder at all: no usable home folder, and none beside the plug-in
        dialogs.showError ("Default preset not saved", "there is no preset folder: " + PluginSettings::homeFolderProblem());
        return;
    }
    const auto target = folder.getChildFile (ParamIds::defaultPresetFile);
    // the preset folder may have been removed since it was installed
    auto written = PluginSettings::createFolder (target.getParentDirectory());
    // The preset is written only when the folder exists or was created; otherwise the folder's
    // failure is the one shown.
    if (written.wasOk())
        written = SafeFile::writeText (target, document->toString());
    if (written.failed())
        dialogs.showError ("Default preset not saved", describe (target, written.getErrorMessage()));
}

bool showPresetFolder (OrvCore& processor)
{
    return FolderOpener::open (fileAt (processor.getPresetDirectory()));
}

void toggleTuningLock (OrvCore& processor)
{
    // Reads the atomic flag once and stores its inverse.
    processor.lockTuning = ! processor.lockTuning.load();
}

void resetTuning (OrvCore& processor)
{
    processor.engine->getState()->resetTuning();
}

void toggleProgramChangeDisabled (OrvCore& processor, PresetDialogs& dialogs)
{
    // The processor's flag changes first, so the new state takes effect even when the settings
    // write fails and an error is shown.
    const bool disabled = ! processor.midiProgramChangeDisabled.load();
    processor.midiProgramChangeDisabled = disabled;
    store (processor, dialogs, ParamIds::midiProgramChangeDisabled, disabled ? "true" : "false");
}

void toggleMidiOutputDisabled (OrvCore& processor, PresetDialogs& dialogs)
{
    const bool disabled = ! processor.midiOutputDisabled.load();
    processor.midiOutputDisabled = disabled;
    store (processor, dialogs, ParamIds::midiOutputDisabled, disabled);
}

void toggleAudioOutput (OrvCore& processor)
{
    // A missing parameter makes this do nothing; any value above 0 counts as on, e.g. 0.5 becomes
    // 0 and 0 becomes 1.
    if (auto* engineOff = processor.params->getParameter (ParamIds::engineOff))
        engineOff->setValue (engineOff->getValue() > 0.0f ? 0.0f : 1.0f);
}

bool showIfNotSaved (PresetDialogs& dialogs, const juce::Result& saved)
{
    // A successful result shows nothing and returns false, so callers may ignore the return value.
    if (saved.wasOk())
        return false;
    dialogs.showError ("Setting not saved", saved.getErrorMessage());
    return true;
}

juce::Point<int> editorSizeFor (float scale, bool keyboardVisible) noexcept
{
    // At scale 1.5 with the keyboard: 1614 × 1.5 = 2421 and 1004 × 1.5 = 1506; fractional results
    // are cut off by the int cast, not rounded.
    const float panelHeight = keyboardVisible ? 1004.0f : 824.0f;
    return { (int) (1614.0f * scale), (int) (panelHeight * scale) };
}

void restorePluginSize (OrvCore& processor, PresetDialogs& dialogs, const EditorResizer& resizeEditor)
{
    // A failed scale write is shown, but the editor is still resized.
    showIfNotSaved (dialogs, processor.settings.setScale (processor.defaultScale));
    // The keyboard setting is read from the settings file and counts as hidden when it is absent.
    const bool keyboardVisible = processor.settings.getFile().getBoolValue (ParamIds::keyboardVisible, false);
    const auto size = editorSizeFor (processor.defaultScale, keyboardVisible);
    // Without a resizer only the stored scale changes.
    if (resizeEditor != nullptr)
        resizeEditor (size.x, size.y);
}
} // namespace PresetMenuActions
