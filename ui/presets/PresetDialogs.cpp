#include "ui/presets/PresetDialogs.h"

NativePresetDialogs::~NativePresetDialogs() = default;

void NativePresetDialogs::launch (std::unique_ptr<juce::FileChooser> chooser, int flags, FileCallback callback)
{
    // The chooser is kept until the next request or this object's end: it must not be deleted
    // from inside its own callback.
    current = std::move (chooser);
    current->launchAsync (flags, [callback = std::move (callback)] (const juce::FileChooser& done)
    {
        const auto result = done.getResult();
        if (result == juce::File())
            callback (std::nullopt);
        else
            callback (result);
    });
}

void NativePresetDialogs::chooseFileToOpen (const juce::String& title, const juce::File& start,
                                            const juce::String& pattern, juce::Component* parent,
                                            FileCallback callback)
{
    launch (std::make_unique<juce::FileChooser> (title, start, pattern, true, false, parent),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            std::move (callback));
}

void NativePresetDialogs::chooseFolder (const juce::String& title, const juce::File& start, juce::Component* parent,
                                        FileCallback callback)
{
    launch (std::make_unique<juce::FileChooser> (title, start, "*", true, false, parent),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
            std::move (callback));
}

void NativePresetDialogs::chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                            const juce::String& pattern, SaveCallback callback)
{
    launch (std::make_unique<juce::FileChooser> (title, initialFile, pattern, true, false, nullptr),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            [callback = std::move (callback)] (std::optional<juce::File> file)
            {
                if (file.has_value())
                    callback (SaveChoice { file->getParentDirectory(), file->getFileName() });
                else
                    callback (std::nullopt);
            });
}

void NativePresetDialogs::confirmReplace (const juce::File& file, std::function<void (bool)> callback)
{
    std::weak_ptr<bool> owner = alive;
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace preset?",
                                        "\"" + file.getFileName() + "\" already exists in\n"
                                            + file.getParentDirectory().getFullPathName()
                                            + "\n\nDo you want to replace it?",
                                        "Replace", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([owner, callback = std::move (callback)] (int result)
                                        {
                                            if (! owner.expired())
                                                callback (result != 0);
                                        }));
}

void NativePresetDialogs::showError (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}
