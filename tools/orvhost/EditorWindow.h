#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

// A top-level window showing a hosted instance's editor, as a host's plug-in window does: the
// editor comes from the format adapter (AudioPluginInstance::createEditorIfNeeded), the window
// takes the editor's size and follows it when the editor resizes itself. The window has the
// system's own title bar, so its client area is exactly the editor.
class EditorWindow : public juce::DocumentWindow
{
public:
    // The instance's editor in a new window, not shown yet (showAt), so that the caller can place
    // it by its size. None, with a reason, when the instance has no editor.
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& instance, const juce::String& title,
                                               juce::String& error);

    // Shows the window with its top left at the given screen position.
    void showAt (juce::Point<int> topLeft);

    // Deletes the editor (deleteEditor) if that was not done yet. The instance must outlive the
    // window.
    ~EditorWindow() override;

    // Tells the instance that its editor goes (editorBeingDeleted) before deleting the editor, as
    // an editor's owner must; the format adapters' editors repeat that themselves, which is
    // harmless. The window stays, empty, with whatever windows the plug-in still keeps in it.
    void deleteEditor();

    juce::Rectangle<int> getWindowScreenBounds() const { return getScreenBounds(); }
    juce::Rectangle<int> getEditorBounds() const;

    // The X window of this top-level window; 0 while it is not on the desktop.
    unsigned long getNativeWindowId() const;

    // Lets go of the plug-in's own X windows embedded in the editor (the VST3 adapter embeds the
    // plug-in's window through the framework's XEmbedComponent). Call it, then let the message
    // queue drain, before deleting the window: the embedding queues a call holding a raw pointer
    // to itself each time the plug-in's window is reconfigured, and a call still queued when the
    // editor goes would run on freed memory. Once detached it queues no more. Does nothing for
    // editors that embed no X window, and on other systems.
    void detachEmbeddedWindows();

    bool closeWasRequested() const { return closeRequested; }

    void closeButtonPressed() override { closeRequested = true; }

private:
    EditorWindow (juce::AudioPluginInstance& instance, std::unique_ptr<juce::AudioProcessorEditor> editor,
                  const juce::String& title);

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool closeRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};
