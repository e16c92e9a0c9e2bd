/*
 * Wraps a hosted instance's editor in a native-titled, fixed-size top-level window. open asks the
 * instance for its editor and builds the window, showAt places and shows it, and deleteEditor or
 * the destructor tears the editor down. The window keeps the editor in its own pointer and lends
 * it as non-owned content, so teardown can tell the instance first. detachEmbeddedWindows detaches
 * embedded X clients beforehand.
 */
#include "EditorWindow.h"
#include "processor/SystemFolders.h"

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& instance, const juce::String& title,
                                                  juce::String& error)
{
    // Owning it at once means a null result leaves nothing to clean up, and a real editor passes
    // straight to the window.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    if (editor == nullptr)
    {
        // The plug-in offers none where the system's font folders cannot be named (in this
        // process it reads the same surroundings as the tool).
        const auto why = SystemFolders::whyFontsCannotBeListed();
        error = "the plug-in returned no editor" + (why.isNotEmpty() ? " (" + why + ")" : juce::String());
        return {};
    }
    return std::unique_ptr<EditorWindow> (new EditorWindow (instance, std::move (editor), title));
}

void EditorWindow::showAt (juce::Point<int> topLeft)
{
    setTopLeftPosition (topLeft);
    setVisible (true);
}

EditorWindow::EditorWindow (juce::AudioPluginInstance& i, std::unique_ptr<juce::AudioProcessorEditor> e,
                            const juce::String& title)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton, true),
      instance (i),
      editor (std::move (e))
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    // Not owned: the destructor must tell the instance before the editor is deleted.
    setContentNonOwned (editor.get(), true);
}

EditorWindow::~EditorWindow()
{
    deleteEditor();
}

void EditorWindow::deleteEditor()
{
    // The editor is null once deleted, so the destructor does nothing after an explicit
    // deleteEditor.
    if (editor == nullptr)
        return;
    // The instance hears of the deletion while the editor still exists, then the window drops its
    // pointer, then the editor is freed.
    instance.editorBeingDeleted (editor.get());
    clearContentComponent();
    editor.reset();
}

juce::Rectangle<int> EditorWindow::getEditorBounds() const
{
    return editor != nullptr ? editor->getBounds() : juce::Rectangle<int>();
}

unsigned long EditorWindow::getNativeWindowId() const
{
    // Without a peer the window is not on the desktop and has no native handle.
    if (auto* peer = getPeer())
        return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
    return 0;
}

namespace
{
#if JUCE_LINUX || JUCE_BSD
void detachEmbeddedIn (juce::Component& component)
{
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (&component))
        embedding->removeClient();
    // Recursing into every child reaches an embedding nested anywhere under the editor.
    for (auto* child : component.getChildren())
        detachEmbeddedIn (*child);
}
#endif
} // namespace

void EditorWindow::detachEmbeddedWindows()
{
#if JUCE_LINUX || JUCE_BSD
    if (editor != nullptr)
        detachEmbeddedIn (*editor);
#endif
}
