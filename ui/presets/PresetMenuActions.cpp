#include "ui/presets/PresetMenuActions.h"
#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "processor/PresetFiles.h"
#include "ui/presets/FolderOpener.h"
#include "ui/presets/PresetFileNames.h"
#include "ui/presets/TuningFileReader.h"

namespace
{
const juce::String presetPattern = juce::String ("*.") + ParamIds::presetExtension;

juce::String withTrailingSeparator (const juce::String& path)
{
    return path.endsWith (juce::File::getSeparatorString()) ? path : path + juce::File::getSeparatorString();
}

// The folder a path names; relative paths are taken from the working folder.
juce::File fileAt (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Every setting the editor changes reaches the settings file at once.
void store (OrvCore& processor, const juce::String& key, const juce::var& value)
{
    auto& file = processor.settings.getFile();
    file.setValue (key, value);
    file.saveIfNeeded();
}

bool canBeRead (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    juce::FileInputStream stream (file);
    return stream.openedOk();
}

void writePresetFile (const juce::File& file, const juce::XmlElement& document)
{
    file.replaceWithText (document.toString());
}

void finish (const PresetMenuActions::Done& onDone)
{
    if (onDone != nullptr)
        onDone();
}
} // namespace

void savePresetWithDialog (OrvCore& processor, PresetDialogs& dialogs, std::function<void()> onDone)
{
    auto folder = withTrailingSeparator (processor.getPresetDirectory());
    const auto current = processor.getCurrentPresetPath();
    if (current.isNotEmpty() && juce::File::isAbsolutePath (current) && juce::File (current).exists())
        folder = withTrailingSeparator (juce::File (current).getParentDirectory().getFullPathName());

    const auto initial = PresetFileNames::initialSaveFile (folder, processor.params->programName.get());
    dialogs.chooseFileToSave ("Save preset.", initial, presetPattern,
                              [&processor, onDone = std::move (onDone)] (std::optional<PresetDialogs::SaveChoice> choice)
    {
        if (choice.has_value())
        {
            if (const auto target = PresetFileNames::saveTarget (choice->folder, choice->name))
            {
                // the document is made first: its "path" is the preset path from before the save
                const auto document = processor.createStateXml (target->getFileNameWithoutExtension());
                writePresetFile (*target, *document);
                processor.params->presetPath.set (target->getFullPathName());
            }
        }
        finish (onDone);
    });
}

namespace PresetMenuActions
{
void loadPresetWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    dialogs.chooseFileToOpen ("Please choose a valid preset.", fileAt (processor.getPresetDirectory()),
                              presetPattern, parent,
                              [&processor, onDone = std::move (onDone)] (std::optional<juce::File> file)
    {
        if (file.has_value() && canBeRead (*file))
            PresetFiles::load (*file, processor);
        finish (onDone);
    });
}

void movePresetFolderWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    dialogs.chooseFolder ("Please choose a new preset folder.", fileAt (processor.getPresetDirectory()), parent,
                          [&processor, onDone = std::move (onDone)] (std::optional<juce::File> folder)
    {
        if (folder.has_value())
        {
            store (processor, ParamIds::presetDirectory, withTrailingSeparator (folder->getFullPathName()));
            // The bank is installed only where the preset folder, found through the new
            // setting, does not exist yet; nothing of the old folder is moved.
            if (! fileAt (processor.settings.getPresetDirectory()).exists())
                if (auto bank = PluginSettings::loadFactoryBank())
                    processor.settings.writeFactoryPresets (*bank);
        }
        finish (onDone);
    });
}

juce::File tuningDialogStart (OrvCore& processor)
{
    auto& settings = processor.settings.getFile();
    const auto remembered = settings.getValue (ParamIds::tuningDirectory);
    if (remembered.isNotEmpty() && juce::File::isAbsolutePath (remembered) && juce::File (remembered).exists())
        return juce::File (withTrailingSeparator (remembered));
    return fileAt (processor.settings.getPresetDirectory());
}

void loadTuningWithDialog (OrvCore& processor, PresetDialogs& dialogs, juce::Component* parent, Done onDone)
{
    dialogs.chooseFileToOpen ("Please choose a tun file.", tuningDialogStart (processor), "*.tun", parent,
                              [&processor, onDone = std::move (onDone)] (std::optional<juce::File> file)
    {
        if (file.has_value() && canBeRead (*file))
        {
            parseTunFile (TuningFileReader::readText (*file), file->getFileName(), *processor.engine->getState());
            store (processor, ParamIds::tuningDirectory, withTrailingSeparator (file->getFullPathName()));
        }
        finish (onDone);
    });
}

void saveDefaultPreset (OrvCore& processor)
{
    const auto document = processor.createStateXml ({});
    const auto target = fileAt (processor.settings.getPresetDirectory()).getChildFile (ParamIds::defaultPresetFile);
    // the preset folder may have been removed since it was installed
    target.getParentDirectory().createDirectory();
    writePresetFile (target, *document);
}

bool showPresetFolder (OrvCore& processor)
{
    return FolderOpener::open (fileAt (processor.getPresetDirectory()));
}

void toggleTuningLock (OrvCore& processor)
{
    processor.lockTuning = ! processor.lockTuning.load();
}

void resetTuning (OrvCore& processor)
{
    processor.engine->getState()->resetTuning();
}

void toggleProgramChangeDisabled (OrvCore& processor)
{
    const bool disabled = ! processor.midiProgramChangeDisabled.load();
    processor.midiProgramChangeDisabled = disabled;
    store (processor, ParamIds::midiProgramChangeDisabled, disabled ? "true" : "false");
}

void toggleMidiOutputDisabled (OrvCore& processor)
{
    const bool disabled = ! processor.midiOutputDisabled.load();
    processor.midiOutputDisabled = disabled;
    store (processor, ParamIds::midiOutputDisabled, disabled);
}

void toggleAudioOutput (OrvCore& processor)
{
    if (auto* engineOff = processor.params->getParameter (ParamIds::engineOff))
        engineOff->setValue (engineOff->getValue() > 0.0f ? 0.0f : 1.0f);
}

juce::Point<int> editorSizeFor (float scale, bool keyboardVisible) noexcept
{
    const float panelHeight = keyboardVisible ? 1004.0f : 824.0f;
    return { (int) (1614.0f * scale), (int) (panelHeight * scale) };
}

void restorePluginSize (OrvCore& processor, const EditorResizer& resizeEditor)
{
    processor.settings.setScale (processor.defaultScale);
    const bool keyboardVisible = processor.settings.getFile().getBoolValue (ParamIds::keyboardVisible, false);
    const auto size = editorSizeFor (processor.defaultScale, keyboardVisible);
    if (resizeEditor != nullptr)
        resizeEditor (size.x, size.y);
}
} // namespace PresetMenuActions
