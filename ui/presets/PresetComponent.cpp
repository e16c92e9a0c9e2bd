/*
 * Builds the preset bar once: setup adds the two arrow buttons and the name box, binds the arrows
 * to the presetDown and presetUp parameters of the processor's value tree state, lays all three
 * out from PresetBoxLayout at the panel's width and then adds the bar to the panel. The destructor
 * drops the bindings before any member is destroyed.
 */
#include "ui/presets/PresetComponent.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "ui/presets/PresetBoxLayout.h"

PresetComponent::~PresetComponent()
{
    // The bindings go first, while the buttons they are attached to still exist.
    presetDownAttachment.reset();
    presetUpAttachment.reset();
}

void PresetComponent::setup (OrvCore& core, juce::Component& panel, PresetMenuActions::EditorResizer resizeEditor)
{
    processor = &core;

    for (auto* arrow : { &previousButton, &nextButton })
    {
        arrow->setDirection (arrow == &previousButton ? 1 : 0);
        arrow->setToggleState (false, juce::dontSendNotification);
        arrow->setLightColour (palette.c4);
        addAndMakeVisible (*arrow);
    }
    arrowWidth = 30;

    auto newChooser = std::make_unique<PresetChooser> (core, &panel, std::move (resizeEditor));
    // The name is read before the box is added, so its first paint already shows it.
    newChooser->updateProgramName();
    newChooser->setColours (palette.c0, palette.c4);
    chooser = std::move (newChooser);
    addAndMakeVisible (*chooser);

    auto& state = *core.params->valueTreeState;
    presetDownAttachment = std::make_unique<ButtonBinding> (state, ParamIds::presetDown, previousButton);
    presetUpAttachment = std::make_unique<ButtonBinding> (state, ParamIds::presetUp, nextButton);

    setBounds (PresetBoxLayout::barBounds (panel.getWidth()));
    previousButton.setBounds (PresetBoxLayout::previousArrowBounds (arrowWidth));
    nextButton.setBounds (PresetBoxLayout::nextArrowBounds (arrowWidth));
    chooser->setBounds (PresetBoxLayout::nameBoxBounds (arrowWidth));
    panel.addAndMakeVisible (*this);
}
