/*
 * Configures both knob classes as rotary vertical-drag sliders with no text box and no keyboard
 * focus. Their pointer angles come from knobPointerAngle, given the current value and a position
 * count, and paintKnob draws them. Each mouseEnter runs the slider's own handling before reporting
 * the hover.
 */
#include "ui/controls/OrvKnobs.h"

#include "ui/controls/KnobDrawing.h"

FilmStripKnob::FilmStripKnob (int frameCount) : frames (frameCount)
{
    jassert (frames > 0);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.001);
    setMouseDragSensitivity (frames == 4 ? 100 : 250);
    setWantsKeyboardFocus (false);
}

float FilmStripKnob::getPointerAngle() const
{
    return knobPointerAngle (getValue(), frames);
}

void FilmStripKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    // The last argument is true here and false for the calibration knob, which is drawn without a
    // shadow.
    paintKnob (g, getWidth(), getPointerAngle(), true);
}

// The base constructor already sets the style; setup() repeats it along with the range and the
// value.
OrvKnobComponent::OrvKnobComponent() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
}

void OrvKnobComponent::setup (const juce::String& name)
{
    setName (name);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0000001);
    setMouseDragSensitivity (200);
    setWantsKeyboardFocus (false);
    setValue (0.5, juce::dontSendNotification);
}

float OrvKnobComponent::getPointerAngle() const
{
    return knobPointerAngle (getValue(), pointerPositions);
}

void OrvKnobComponent::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void OrvKnobComponent::paint (juce::Graphics& g)
{
    paintKnob (g, getWidth(), getPointerAngle(), false);
}
