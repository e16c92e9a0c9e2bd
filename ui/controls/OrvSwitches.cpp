/*
 * Draws the lever switch and the LED-cap controls, and turns their clicks into parameter steps.
 * drawLedButtonRow serves two controls. The LED slider passes the index nearest its value, and the
 * single toggle button passes 0 or 1 to light or darken its one cap. The lever switch takes all
 * its shapes from OrvSwitchGeometry on each paint. On a release that counts as a click, it sets
 * the next position before the base slider finishes the release. The two sliders report a mouse
 * enter to their display target.
 */
#include "ui/controls/OrvSwitches.h"
#include "ui/controls/OrvSwitchGeometry.h"

// Each cap is drawn back to front: a black frame, an upper cap shaded towards the light colour, a
// lower cap shaded up from the dark one, then a black socket with the LED. The float litIndex is
// compared exactly, so a value that matches no index leaves every LED dark.
void drawLedButtonRow (juce::Graphics& g, int count, float litIndex, juce::Colour capColour)
{
    const juce::Colour black (0xff121212), red (0xffff1212);
    const auto light = capColour.brighter (0.2f);
    const auto dark = capColour.darker (0.2f);

    for (int i = 0; i < count; ++i)
    {
        const auto cap = OrvLedRow::capGeometry (i);
        using Cap = OrvLedRow::Cap;

        g.setColour (black);
        g.fillRoundedRectangle (cap.frame, Cap::frameCorner);

        using Gradient = juce::ColourGradient;
        g.setGradientFill (Gradient::vertical (capColour, cap.upperGradientFrom, light, cap.upperGradientTo));
        g.fillRoundedRectangle (cap.upperCap, Cap::capCorner);
        g.setGradientFill (Gradient::vertical (dark, cap.lowerGradientFrom, capColour, cap.lowerGradientTo));
        g.fillRoundedRectangle (cap.lowerCap, Cap::capCorner);

        g.setColour (black);
        g.fillEllipse (cap.socket);
        g.setColour ((float) i == litIndex ? red : black);
        g.fillEllipse (cap.led);
    }
}

//==============================================================================
OrvSwitchSlider::OrvSwitchSlider (int numPositions) : positions (numPositions)
{
    // Range 0..1 in steps of 0.0001, with 100 pixels of drag for the whole range; the lever does
    // not snap to the mouse, so a press alone leaves the value as it was.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    setSliderSnapsToMousePosition (false);
    setRange (0.0, 1.0, 0.0001);
    setMouseDragSensitivity (100);
    // Double-click reset is off, so a double click does not reset the lever to a fixed value.
    setDoubleClickReturnValue (false, 0.0);
    setWantsKeyboardFocus (false);
}

void OrvSwitchSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void OrvSwitchSlider::mouseUp (const juce::MouseEvent& e)
{
    // The step is set synchronously, inside the gesture the press opened; the slider's own release
    // then closes that gesture, for a click as for a drag.
    if (OrvSwitchGeometry::isClick (e.mouseDownPosition, e.position))
        setValue (OrvSwitchGeometry::nextValue ((float) getValue(), positions), juce::sendNotificationSync);

    juce::Slider::mouseUp (e);
}

void OrvSwitchSlider::paint (juce::Graphics& g)
{
    // Geometry is recomputed from the current value on every paint, so the lever always snaps to
    // its nearest position, even mid-drag.
    const auto lever = OrvSwitchGeometry::leverGeometry ((float) getValue(), positions, getWidth(), getHeight());
    using Lever = OrvSwitchGeometry::Lever;

    g.setColour (juce::Colour (0xff454545));
    g.fillRoundedRectangle (lever.slot, Lever::slotCorner);
    g.setColour (juce::Colour (0xff121212));
    g.fillRoundedRectangle (lever.slotInner, Lever::slotCorner);

    g.setColour (juce::Colour (0xffaaaaaa));
    g.fillEllipse (lever.rim);

    juce::Path face;
    face.addEllipse (lever.face);
    // The shadow is drawn around the face path first, and the face fill then covers its centre.
    juce::DropShadow (juce::Colour (0x66000000), 10, { 0, 3 }).drawForPath (g, face);

    // The gradient runs diagonally across the lever's 16-pixel box: grey at both ends and lighter
    // halfway.
    juce::ColourGradient faceFill (juce::Colour (0xff898989), lever.faceGradientStart,
                                   juce::Colour (0xff898989), lever.faceGradientEnd, false);
    faceFill.addColour (0.5, juce::Colour (0xffaaaaaf));
    g.setGradientFill (faceFill);
    g.fillEllipse (lever.face);
}

//==============================================================================
OrvButtonToggleSlider::OrvButtonToggleSlider (int numButtons, juce::Colour colour)
    : capColour (colour),
      buttons (numButtons)
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (false);
    // Snapping is on, so a press sets the value from the pointer's horizontal place along the row,
    // and that picks the nearest cap.
    setSliderSnapsToMousePosition (true);
    // The size follows the cap count: 3 caps give 144 x 70.
    setSize (OrvLedRow::rowWidth (buttons), OrvLedRow::rowHeight);
    setSliderStyle (juce::Slider::LinearHorizontal);
}

void OrvButtonToggleSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportHover (this);
}

void OrvButtonToggleSlider::paint (juce::Graphics& g)
{
    // The index is passed as an exact whole float, so drawLedButtonRow's equality test finds the
    // nearest cap.
    drawLedButtonRow (g, buttons, (float) OrvLedRow::litIndex (getValue(), buttons), capColour);
}

//==============================================================================
OrvToggleButton::OrvToggleButton (juce::Colour colour)
    : OrvTextButton (juce::String()),
      capColour (colour)
{
    // 42 pixels wide holds the one cap's 36-pixel frame, which starts 6 pixels in.
    setSize (42, OrvLedRow::rowHeight);
}

// Index 0 lights the single cap; index 1 matches no cap in a row of one, so the LED stays dark.
void OrvToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    // One cap, lit exactly while the state is on.
    drawLedButtonRow (g, 1, getToggleState() ? 0.0f : 1.0f, capColour);
}
