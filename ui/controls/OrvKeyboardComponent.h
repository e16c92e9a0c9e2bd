#pragma once

#include "ui/controls/OrvMidiKeyboardComponent.h"
#include "ui/controls/OrvModulationSlider.h"
#include "ui/controls/OrvSliderAttachment.h"
#include <memory>

// The keyboard panel: the on-screen keyboard with the pitch wheel and the modulation wheel to its
// left. The keyboard plays into the processor's MIDI keyboard state; the wheels are bound to
// "pitchwheel" and "modulationwheel" and report to the given display, which must outlive the
// panel. The modulation wheel starts hidden; the owner shows it. Every layout fits the white keys
// to the panel's width and scrolls the keyboard back to note 36; showing or hiding the modulation
// wheel lays the panel out again, so the keyboard always starts right of the wheels that are
// visible. Message thread only.
class OrvKeyboardComponent : public juce::Component,
                             private juce::ComponentListener
{
public:
    OrvKeyboardComponent (juce::MidiKeyboardState& keyboardState, juce::AudioProcessorValueTreeState& parameters,
                          OrvDisplayParemterChangedCallback& display);
    ~OrvKeyboardComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Sets the keyboard's colours, some derived from the panel's background colour; call again
    // after changing the panel's colours.
    void updateKeyboardColours();

    // The panel's colours. Only the background is drawn by the panel itself.
    void setColours (juce::Colour foreground, juce::Colour background);
    juce::Colour getForegroundColour() const noexcept { return foregroundColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    OrvMidiKeyboardComponent& getKeyboard() noexcept { return keyboard; }
    OrvModulationSlider& getModulationWheel() noexcept { return modulationWheel; }
    OrvModulationSlider& getPitchWheel() noexcept { return pitchWheel; }

private:
    void componentVisibilityChanged (juce::Component&) override;

    // Declared in this order so the attachments go before the wheels they bind.
    OrvMidiKeyboardComponent keyboard;
    OrvModulationSlider modulationWheel;
    OrvModulationSlider pitchWheel;
    std::unique_ptr<OrvSliderAttachment> modulationWheelAttachment;
    std::unique_ptr<OrvSliderAttachment> pitchWheelAttachment;
    juce::Colour foregroundColour { 0xff777777 };
    juce::Colour backgroundColour { 0xff1c1c1e };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvKeyboardComponent)
};
