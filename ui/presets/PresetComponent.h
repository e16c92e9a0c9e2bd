#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

#include "ui/controls/OrvButtons.h"
#include "ui/controls/PanelPalette.h"
#include "ui/controls/ParameterBinding.h"
#include "ui/presets/PresetChooser.h"

class OrvCore;

// The preset name bar at the top centre of the front panel: the name box between two arrows.
// The arrows load nothing themselves: they hold the parameters "presetdown" (left) and
// "presetup" (right) at 1 while pressed, and the engine steps to the previous or next preset
// file when one of them becomes 1. The bar paints nothing of its own. Message thread only.
class PresetComponent : public juce::Component
{
public:
    PresetComponent() = default;
    ~PresetComponent() override;

    // Builds the bar for the processor and adds it, laid out, to `panel` (the front panel, at
    // its design width). `resizeEditor` sizes the editor for the menu's "Restore original
    // plug-in size". Called once.
    void setup (OrvCore& processor, juce::Component& panel, PresetMenuActions::EditorResizer resizeEditor);

    PresetChooser* getChooser() const noexcept { return chooser.get(); }
    OrvArrowButton& getPreviousButton() noexcept { return previousButton; }
    OrvArrowButton& getNextButton() noexcept { return nextButton; }

private:
    // Destroyed in reverse: the attachments before their buttons, the name box last.
    OrvCore* processor = nullptr;
    std::unique_ptr<PresetChooser> chooser;
    OrvArrowButton previousButton;
    OrvArrowButton nextButton;
    std::unique_ptr<ButtonBinding> presetUpAttachment;
    std::unique_ptr<ButtonBinding> presetDownAttachment;
    int arrowWidth = 30;
    PanelPalette palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};
