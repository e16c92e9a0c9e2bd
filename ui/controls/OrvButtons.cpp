/*
 * Implements four painted buttons on the framework Button. The caption, plain and arrow buttons,
 * in momentary mode, replace mouseDown and mouseUp with setMomentaryState, which sets the toggle
 * state with notification, so listeners hear the press and the release. In toggle mode they pass
 * the events to the framework. The flat text button flashes through its Timer instead: clicked
 * lights it and starts the timer, and timerCallback puts the light out. The caption and arrow
 * buttons take their colours from a PanelPalette member when setup or setDirection runs.
 */
#include "ui/controls/OrvButtons.h"
#include "ui/controls/OrvButtonLook.h"

namespace
{
// Turns a momentary button on or off with one click to its listeners. Returns false when a
// listener deleted the button.
bool setMomentaryState (juce::Button& button, bool on)
{
    // The pointer goes null if a listener deletes the button during the notification, and the
    // check below then returns before any repaint.
    juce::Component::SafePointer<juce::Button> alive (&button);
    button.setToggleState (on, juce::sendNotification);
    if (alive == nullptr)
        return false;
    button.repaint();
    return true;
}
} // namespace

//==============================================================================
OrvTextButton::OrvTextButton() : juce::Button (juce::String())
{
}

OrvTextButton::OrvTextButton (const juce::String& newCaption) : OrvTextButton()
{
    // false selects toggle mode.
    setup (newCaption, false);
}

void OrvTextButton::setup (const juce::String& newCaption, bool shouldBeMomentary)
{
    setButtonText (newCaption);
    momentary = shouldBeMomentary;
    caption = newCaption;
    // Set in both modes, but in momentary mode the mouse handlers never reach the framework's
    // click handling, so the state changes only through setMomentaryState.
    setClickingTogglesState (true);
    darkColour = palette.c0;
    lightColour = palette.c4;
    setWantsKeyboardFocus (false);
}

void OrvTextButton::setCaption (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void OrvTextButton::mouseDown (const juce::MouseEvent& e)
{
    if (momentary)
        setMomentaryState (*this, true);
    else
        juce::Button::mouseDown (e);
}

void OrvTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (momentary)
        setMomentaryState (*this, false);
    else
        juce::Button::mouseUp (e);
}

void OrvTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    // The highlight and down flags are ignored: the toggle state alone picks the fill and the text
    // colour.
    g.setColour (OrvButtonLook::buttonFill (on, lightColour, darkColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    // Off, the caption is palette c3 on the dimmed fill; on, it takes the dark colour on the light
    // fill.
    g.setColour (on ? darkColour : palette.c3);
    g.setFont (juce::Font ("dejavubold", 16.0f, juce::Font::bold).withHorizontalScale (0.8f));
    // Up to two lines; drawFittedText wraps or squeezes a caption that does not fit on one.
    g.drawFittedText (caption, getLocalBounds(), juce::Justification::centred, 2);
}

//==============================================================================
OrvButton::OrvButton (const juce::String& name) : juce::Button (name)
{
}

void OrvButton::mouseDown (const juce::MouseEvent& e)
{
    // Set before any notification, so the listeners reached by the press already read isPressed as
    // true.
    pressed = true;
    if (momentary)
        setMomentaryState (*this, true);
    else
        juce::Button::mouseDown (e);
}

void OrvButton::mouseUp (const juce::MouseEvent& e)
{
    // Cleared before the release notification, so the listeners see the button as released.
    pressed = false;
    if (momentary)
        setMomentaryState (*this, false);
    else
        juce::Button::mouseUp (e);
}

//==============================================================================
OrvArrowButton::OrvArrowButton() : juce::Button (juce::String())
{
}

void OrvArrowButton::setDirection (int newDirection)
{
    // Any non-zero argument makes the arrow point left.
    direction = newDirection != 0;
    momentary = true;
    setClickingTogglesState (true);
    darkColour = palette.c0;
    lightColour = palette.c3;
    setWantsKeyboardFocus (true);
}

void OrvArrowButton::setLightColour (juce::Colour colour)
{
    lightColour = colour;
    repaint();
}

void OrvArrowButton::mouseDown (const juce::MouseEvent& e)
{
    if (momentary)
        setMomentaryState (*this, true);
    else
        juce::Button::mouseDown (e);
}

void OrvArrowButton::mouseUp (const juce::MouseEvent& e)
{
    if (momentary)
        setMomentaryState (*this, false);
    else
        juce::Button::mouseUp (e);
}

bool OrvArrowButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

void OrvArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The body always takes the off fill; being held shows only in the triangle's colour.
    g.setColour (OrvButtonLook::buttonFill (false, lightColour, darkColour));
    g.fillRoundedRectangle (OrvButtonLook::arrowBody (direction, w, h), OrvButtonLook::arrowCorner);

    // Held, the triangle is 0.3 more contrasting than the light colour; released, a contrast of 0
    // leaves the light colour itself.
    g.setColour (lightColour.contrasting (getToggleState() ? 0.3f : 0.0f));
    const auto corners = OrvButtonLook::arrowTriangle (direction, w, h);
    juce::Path triangle;
    triangle.addTriangle (corners[0], corners[1], corners[2]);
    g.fillPath (triangle);
}

//==============================================================================
OrvSimpleTextButtonComponent::OrvSimpleTextButtonComponent (const juce::String& newCaption)
    : juce::Button ("no name"),
      caption (newCaption)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void OrvSimpleTextButtonComponent::setCaption (const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void OrvSimpleTextButtonComponent::setTextScale (float newScale)
{
    textScale = newScale;
    repaint();
}

void OrvSimpleTextButtonComponent::clicked()
{
    if (flashOnClick)
    {
        // The framework toggles the state before calling clicked, so this overwrites whatever the
        // toggle gave with on; with flashing off the button acts as a plain toggle.
        setToggleState (true, juce::dontSendNotification);
        startTimer (OrvButtonLook::flashMilliseconds);
    }
}

void OrvSimpleTextButtonComponent::timerCallback()
{
    // Stopped first so each flash ends after a single timer tick.
    stopTimer();
    // dontSendNotification keeps the flash from reaching listeners; only the click itself does.
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void OrvSimpleTextButtonComponent::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    constexpr juce::uint32 light = 0xffaaaaaa, dark = 0xff121212;
    const auto lit = OrvButtonLook::flatButtonLit (shouldDrawButtonAsDown, getToggleState());

    g.setColour (OrvButtonLook::buttonFill (lit, juce::Colour (light), juce::Colour (dark)));
    g.fillRoundedRectangle (OrvButtonLook::flatButtonBody (getWidth(), getHeight()), OrvButtonLook::flatCorner);

    // A disabled button gets fixed grey text; otherwise the text takes the colour that the fill
    // did not.
    g.setColour (! isEnabled() ? juce::Colour (0xff777777) : juce::Colour (lit ? dark : light));
    g.setFont (juce::Font (22.0f * textScale, juce::Font::bold));
    g.drawText (caption, getLocalBounds(), juce::Justification::centred, true);
}
