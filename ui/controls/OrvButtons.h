#pragma once

#include "ui/controls/PanelPalette.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The buttons of the widget set, all painted in code. Message thread only.
//
// Momentary buttons (a momentary OrvTextButton, every OrvButton made momentary, the arrows) send
// their listeners two clicks per press: at mouse-down with the toggle state on and at mouse-up,
// wherever the mouse is released, with it off. Listeners act only on the click whose state reads
// on. A button attachment on such a button holds its parameter at 1 while the button is held.
// Toggle buttons keep the framework's rule: a click over the button flips the state.

// The rounded caption button: a toggle, or momentary. Its look follows the toggle state alone.
class OrvTextButton : public juce::Button
{
public:
    // Made without a caption: the owner calls setup next.
    OrvTextButton();
    // A toggle button with this caption.
    explicit OrvTextButton (const juce::String& caption);
    ~OrvTextButton() override = default;

    // Sets the button text and the caption drawn, the mode and the colours; no keyboard focus.
    void setup (const juce::String& caption, bool momentary);

    // Changes only the caption drawn (the button text stays), and repaints.
    void setCaption (const juce::String& newCaption);
    const juce::String& getCaption() const noexcept { return caption; }
    bool isMomentary() const noexcept { return momentary; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool momentary = false;
    juce::String caption;
    PanelPalette palette;
    juce::Colour darkColour;
    juce::Colour lightColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvTextButton)
};

// The momentary mechanism of OrvTextButton without a look; also knows whether it is held.
// Subclasses paint.
class OrvButton : public juce::Button
{
public:
    explicit OrvButton (const juce::String& name = {});
    ~OrvButton() override = default;

    void setMomentary (bool shouldBeMomentary) noexcept { momentary = shouldBeMomentary; }
    bool isMomentary() const noexcept { return momentary; }
    // True from mouse-down to mouse-up.
    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool momentary = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvButton)
};

// The momentary arrow at either end of the preset name box. It takes the keyboard focus when
// clicked but consumes no key, so every key passes on to its parents.
class OrvArrowButton : public juce::Button
{
public:
    OrvArrowButton();
    ~OrvArrowButton() override = default;

    // 1: points left (the left end of the name box); 0: points right. Called once, right after
    // construction; makes the button momentary and sets its colours.
    void setDirection (int direction);
    bool pointsLeft() const noexcept { return direction; }

    void setLightColour (juce::Colour colour);
    juce::Colour getLightColour() const noexcept { return lightColour; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool momentary = false;
    bool direction = false;
    PanelPalette palette;
    juce::Colour darkColour;
    juce::Colour lightColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvArrowButton)
};

// The flat text button of the preset browser. Each click reaches the listeners once and lights
// the button for 200 ms (a click within that time restarts the 200 ms); it is also lit while held.
// Takes no keyboard focus.
class OrvSimpleTextButtonComponent : public juce::Button,
                                     public juce::Timer
{
public:
    explicit OrvSimpleTextButtonComponent (const juce::String& caption = {});
    ~OrvSimpleTextButtonComponent() override = default;

    void setCaption (const juce::String& newCaption);
    const juce::String& getCaption() const noexcept { return caption; }
    void setFlashOnClick (bool shouldFlash) noexcept { flashOnClick = shouldFlash; }
    void setTextScale (float newScale);

    using juce::Button::clicked;
    void clicked() override;
    void timerCallback() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool flashOnClick = true;
    juce::String caption;
    float textScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvSimpleTextButtonComponent)
};
