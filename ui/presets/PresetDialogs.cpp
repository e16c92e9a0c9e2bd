#include "ui/presets/PresetDialogs.h"
#include "params/Utf8Text.h"
#include "processor/SystemFolders.h"

#include <algorithm>
#include <cstdlib>

NativePresetDialogs::~NativePresetDialogs()
{
    // Each alert leaves the modal state as it is deleted; the framework then calls its callback,
    // which finds this object gone.
    alerts.clear();
}

void NativePresetDialogs::showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> onClosed)
{
    alerts.emplace_back (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        options.getTitle(), options.getMessage(), options.getButtonText (0), options.getButtonText (1),
        options.getButtonText (2), options.getIconType(), options.getNumButtons(), nullptr));
    auto* alert = alerts.back().get();
    // Kept above the host's windows when any window of the plug-in is, as the framework's are.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i)->isAlwaysOnTop())
            alert->setAlwaysOnTop (true);

    auto closed = [this, owner = std::weak_ptr<bool> (alive), alert, onClosed = std::move (onClosed)] (int result)
    {
        if (owner.expired())
            return;
        // The framework calls this once the alert has left its modal state, so it may go here.
        const auto shown =
            std::find_if (alerts.begin(), alerts.end(), [alert] (const auto& a) { return a.get() == alert; });
        if (shown != alerts.end())
            alerts.erase (shown);
        if (onClosed != nullptr)
            onClosed (result);
    };
    alert->enterModalState (true, juce::ModalCallbackFunction::create (std::move (closed)), false);
}

namespace
{
// Why no file dialog can be opened now; empty when one can. The framework's dialogs ask it for the
// working folder and (to choose between the system's dialog programs) KDE_FULL_SESSION, and its own
// file browser (used where the system has no dialog program) for the home folder: the framework
// must not be asked for any of them when it is not UTF-8 text.
juce::String whyNoFileDialog()
{
    if (! SystemFolders::isWorkingFolderNamed())
        return "the host's working folder is not named in UTF-8 text, so no file dialog can be opened";
#if JUCE_LINUX
    if (const char* session = std::getenv ("KDE_FULL_SESSION"); session != nullptr && ! Utf8Text::read (session))
        return "KDE_FULL_SESSION is not UTF-8 text, so no file dialog can be opened";
#endif
    juce::String whyNoHome;
    if (! SystemFolders::home (&whyNoHome).has_value() && ! juce::FileChooser::isPlatformDialogAvailable())
        return whyNoHome + ", so no file dialog can be opened";
    return {};
}

// Where the dialog starts. The framework starts one whose file and folder are both missing in
// the home folder; without a usable home it starts in the root folder instead.
juce::File startOf (const juce::File& start)
{
    if (start.exists() || (start != juce::File() && start.getParentDirectory().exists())
        || SystemFolders::home().has_value())
        return start;
    const auto root = juce::File::getSeparatorString();
    return start.getFileName().isEmpty() ? juce::File (root) : juce::File (root + start.getFileName());
}
} // namespace

void NativePresetDialogs::launch (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                  juce::Component* parent, int flags, FileCallback callback)
{
    if (const auto why = whyNoFileDialog(); why.isNotEmpty())
    {
        showError ("File dialog not opened", why);
        callback (std::nullopt);
        return;
    }
    // The chooser is kept until the next request or this object's end: it must not be deleted
    // from inside its own callback.
    current = std::make_unique<juce::FileChooser> (title, startOf (start), pattern, true, false, parent);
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
    launch (title, start, pattern, parent,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, std::move (callback));
}

void NativePresetDialogs::chooseFolder (const juce::String& title, const juce::File& start, juce::Component* parent,
                                        FileCallback callback)
{
    launch (title, start, "*", parent,
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
            std::move (callback));
}

void NativePresetDialogs::chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                            const juce::String& pattern, SaveCallback callback)
{
    launch (title, initialFile, pattern, nullptr,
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
    showAlert (juce::MessageBoxOptions()
                   .withIconType (juce::MessageBoxIconType::QuestionIcon)
                   .withTitle ("Replace preset?")
                   .withMessage ("\"" + file.getFileName() + "\" already exists in\n"
                                 + file.getParentDirectory().getFullPathName() + "\n\nDo you want to replace it?")
                   .withButton ("Replace")
                   .withButton ("Cancel"),
               [callback = std::move (callback)] (int result) { callback (result != 0); });
}

void NativePresetDialogs::showError (const juce::String& title, const juce::String& message)
{
    showAlert (juce::MessageBoxOptions()
                   .withIconType (juce::MessageBoxIconType::WarningIcon)
                   .withTitle (title)
                   .withMessage (message)
                   .withButton ("OK"),
               {});
}
