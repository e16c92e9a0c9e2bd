#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <optional>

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

    // A file to write, starting with `initialFile` suggested; the user is warned before an
    // existing file is chosen.
    virtual void chooseFileToSave (const juce::String& title, const juce::File& initialFile,
                                   const juce::String& pattern, SaveCallback callback) = 0;
};

// The platform's file dialogs (juce::FileChooser, launched asynchronously). One dialog at a
// time: a new request closes one still open. Destroying this object closes an open dialog
// without calling its callback.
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

private:
    void launch (std::unique_ptr<juce::FileChooser> chooser, int flags, FileCallback callback);

    std::unique_ptr<juce::FileChooser> current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NativePresetDialogs)
};
