#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The file dialogs of the preset menu. Each call returns at once and answers later through its
// callback, on the message thread: with the user's choice, or with nothing when the dialog was
// cancelled (or replaced by a later one before it was answered; then the callback is never
// called). Tests put stand-ins behind this interface that answer at once.
class PresetDialogs
{
public:
    // What a save dialog was left with: the folder it ended in and the name typed or picked
    // there, as given (it may hold separators; the caller makes a file name of it).
    struct SaveChoice
    {
        juce::File folder;
        juce::String name;
    };

    using FileCallback = std::function<void (std::optional<juce::File>)>;
    using SaveCallback = std::function<void (std::optional<SaveChoice>)>;

    virtual ~PresetDialogs() = default;

    // One existing file matching `pattern` ("*.pq7k"), starting at `start` (a folder, or a file
    // to preselect). `parent` hosts the dialog when it is not a native one; may be null.
    virtual void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& pattern,
                                   juce::Component* parent, FileCallback callback) = 0;

    // One folder, starting at `start`.
    virtual void chooseFolder (const juce::String& title, const juce::File& start, juce::Component* parent,
                               FileCallback callback) = 0;

    // A file to write, starting with `initialFile` suggested. It does not ask about replacing an
    // existing file: the caller asks with confirmReplace() once it knows the file's final name.
    virtual void chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                   const juce::String& pattern, SaveCallback callback) = 0;

    // Asks whether the existing `file` may be replaced; answers true to replace it.
    virtual void confirmReplace (const juce::File& file, std::function<void (bool)> callback) = 0;

    // Tells the user that an action failed; the message names the file and the system's reason.
    virtual void showError (const juce::String& title, const juce::String& message) = 0;
};

// The platform's file dialogs (juce::FileChooser, launched asynchronously) and the framework's
// alert windows. One file dialog at a time: a new request closes one still open. The alerts
// (errors and questions) belong to this object, as the file dialog does: destroying it (on the
// message thread, with the editor that holds it) closes an open file dialog and every alert still
// shown, without calling their callbacks, so that none outlives the editor.
class NativePresetDialogs : public PresetDialogs
{
public:
    NativePresetDialogs() = default;
    ~NativePresetDialogs() override;

    void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& pattern,
                           juce::Component* parent, FileCallback callback) override;
    void chooseFolder (const juce::String& title, const juce::File& start, juce::Component* parent,
                       FileCallback callback) override;
    void chooseFileToSave (const juce::String& title, const juce::File& initialFile, const juce::String& pattern,
                           SaveCallback callback) override;
    void confirmReplace (const juce::File& file, std::function<void (bool)> callback) override;
    void showError (const juce::String& title, const juce::String& message) override;

private:
    // Opens the framework's file dialog, or where it cannot be opened safely (SystemFolders) says
    // why in an alert and answers `callback` with no file.
    void launch (const juce::String& title, const juce::File& start, const juce::String& pattern,
                 juce::Component* parent, int flags, FileCallback callback);
    // Shows an alert window of this object, modal and asynchronous as the framework's own message
    // boxes are; once the user closes it, it is deleted and `onClosed` gets the result of the
    // button (1 for the first of two, 0 for the other or for a single button).
    void showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> onClosed);

    std::unique_ptr<juce::FileChooser> current;
    std::vector<std::unique_ptr<juce::AlertWindow>> alerts;
    // The framework answers an alert after this object may have gone: such answers reach nobody.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NativePresetDialogs)
};
