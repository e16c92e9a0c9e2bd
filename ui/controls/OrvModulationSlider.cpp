#include "ui/controls/OrvModulationSlider.h"
#include "ui/controls/KeyboardPanelGeometry.h"

OrvModulationSlider::OrvModulationSlider()
{
    setRange (0.0, 1.0, 0.0000001);
    setSliderStyle (juce::Slider::RotaryVerticalDrag); // a vertical drag; nothing rotary is drawn
    // No value text box: no hidden label that could take the keyboard focus.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setMouseDragSensitivity (200);
}

void OrvModulationSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void OrvModulationSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The slider only drags while it and its parents are enabled; the display follows either way.
    juce::Slider::mouseDrag (e);
    reportHover (this);
}

void OrvModulationSlider::mouseUp (const juce::MouseEvent& e)
{
    // Sent at once, so the parameter returns to rest before the release ends the drag's gesture.
    if (springsBack)
        setValue (restValue, juce::sendNotificationSync);
    juce::Slider::mouseUp (e);
}

void OrvModulationSlider::paint (juce::Graphics& g)
{
    const double value = getValue();
    g.setColour (foregroundColour.interpolatedWith (backgroundColour, WheelGeometry::trackBlend));
    g.fillRoundedRectangle (WheelGeometry::trackArea (getWidth(), getHeight()), WheelGeometry::cornerSize);
    g.setColour (foregroundColour);
    g.fillRoundedRectangle (WheelGeometry::thumbArea (getWidth(), getHeight(), value), WheelGeometry::cornerSize);
}

void OrvModulationSlider::resized()
{
    // Deliberately not the slider's own layout: the wheel has no text box.
    setMouseDragSensitivity (WheelGeometry::dragSensitivity (getHeight()));
}

void OrvModulationSlider::setColours (juce::Colour foreground, juce::Colour background)
{
    foregroundColour = foreground;
    backgroundColour = background;
    repaint();
}
