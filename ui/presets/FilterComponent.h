#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One filter chip of the preset browser: a pill showing a pack or category name. A click flips
// `selected`, repaints and sends an asynchronous change message to the browser, its one listener.
// `available` says whether the browser may show it. Message thread only.
class FilterComponent : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    // Sized for its text (see PresetBrowserLayout::chipSize), at (0, 0) until the browser places it.
    FilterComponent (const juce::String& text, float scale);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String text;
    bool selected = false;
    bool available = true;
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
