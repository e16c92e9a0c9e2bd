#pragma once

#include "ui/controls/OrvButtons.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/editor/QueuedWindowEvents.h"
#include "ui/editor/VBlankRepaintFallback.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class OrvCore;
class OrvScalableComponent;
class PluginSettings;

// The plug-in's editor: the front panel laid out once at its design size and shown through a
// uniform scale, the size kept in the settings file ("scale"), the keyboard shown or hidden
// ("keyboardvisible") by the SHOW/HIDE KEYB button. A refused save of either is shown once per
// editor; the editor changes all the same. Message thread only.
class OrvComponent : public juce::AudioProcessorEditor, public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1614;
    static constexpr int heightWithKeyboard = 1004;
    static constexpr int heightWithoutKeyboard = 824;
    static constexpr int minimumSize = 201;
    static constexpr int maximumSize = 2000;

    explicit OrvComponent (OrvCore& processor);
    ~OrvComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    // Switches between the two panel heights and sizes the editor from the stored scale.
    void setPanelHeight (int height);

    // The stored scale as the editor uses it: absent or not finite gives the default, anything
    // else is kept within the limits the settings accept.
    static double usableScale (double stored, bool present, double defaultScale) noexcept;
    // The editor's size for a scale and a panel height (products truncated).
    static juce::Point<int> editorSize (double scale, int panelHeight) noexcept;

    OrvScalableComponent& getPanel() noexcept { return *panel; }
    OrvTextButton& getKeyboardButton() noexcept { return keyboardButton; }

private:
    double readScale();
    // Shows a refused save of the keyboard setting or the scale through the preset menu's
    // dialogs, once per editor: a resize drag saves the scale at every step.
    void tellIfNotSaved (const juce::Result& saved);

    OrvSharedLookAndFeel lookAndFeel;
    std::unique_ptr<OrvScalableComponent> panel;
    OrvTextButton keyboardButton;
    PluginSettings* settings;
    OrvCore& core;
    bool storesScale = false; // from the end of construction on, resizes store the scale
    bool notSavedShown = false; // a refused save was shown by this editor
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    QueuedWindowEvents queuedWindowEvents;
    // Last, so that it stops first.
    VBlankRepaintFallback repaintFallback { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvComponent)
};
