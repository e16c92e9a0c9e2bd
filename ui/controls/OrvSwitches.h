#pragma once

#include "ui/controls/OrvButtons.h"
#include "ui/controls/OrvDisplayInterfaces.h"

// Controls that select one of a few positions of a parameter, drawn in code. The two sliders are
// bound through an OrvSliderAttachment and ask the display to show them when the mouse enters;
// the toggle button is bound through the framework's button attachment. Message thread only.

// Draws a row of `count` push-button caps with a red LED each at the origin, 48 x 70 per cap; the
// LED of the cap whose index equals litIndex exactly is lit.
void drawLedButtonRow (juce::Graphics& g, int count, float litIndex, juce::Colour capColour);

// A small vertical lever switch with 2 to 4 positions; position 0 (value 0) at the bottom, the
// last (value 1) at the top. A click (press and release at most 4 pixels apart) steps to the next
// position cyclically, from the position nearest the current value; a longer move drags it like a
// slider, 100 pixels for the full range. Either way the release ends the change gesture that the
// press began, so each press is one gesture of the bound parameter.
class OrvSwitchSlider : public juce::Slider,
                        public OrvShowOnDisplayTarget
{
public:
    explicit OrvSwitchSlider (int positions);
    ~OrvSwitchSlider() override = default;

    int getNumPositions() const noexcept { return positions; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int positions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvSwitchSlider)
};

// A row of 2 to 5 LED caps showing a stepped slider: the cap nearest the value is lit. It sizes
// itself to n x 48 by 70; a click or drag sets the value from the mouse's horizontal position,
// so clicking a cap near its centre selects that cap's step.
class OrvButtonToggleSlider : public juce::Slider,
                              public OrvShowOnDisplayTarget
{
public:
    OrvButtonToggleSlider (int buttons, juce::Colour capColour);
    ~OrvButtonToggleSlider() override = default;

    int getNumButtons() const noexcept { return buttons; }
    juce::Colour getCapColour() const noexcept { return capColour; }

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Colour capColour;
    int buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvButtonToggleSlider)
};

// A single LED cap, a toggle button of 42 x 70 whose LED is lit while its toggle state is on.
class OrvToggleButton : public OrvTextButton
{
public:
    explicit OrvToggleButton (juce::Colour capColour);
    ~OrvToggleButton() override = default;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour capColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvToggleButton)
};
