/*
 * Paints a framework ComboBox and Label in the panels' style and leaves their behaviour to the
 * framework. The combo box draws the selected item's text and a triangle itself, so applyPanelLook
 * hides the framework's own text. The static textArea and triangleCorners derive both areas from
 * the box's size, so the text keeps clear of the triangle. The LCD label draws its text over a
 * filled rounded box and then outlines that box.
 */
#include "ui/controls/OrvComboBox.h"

OrvComboBox::OrvComboBox() = default;

OrvComboBox::~OrvComboBox() = default;

void OrvComboBox::applyPanelLook()
{
    setTextColour (palette.c0);
    setBackgroundColour (palette.c4);
    setEditableText (false);
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    // last: the framework turns focus back on when the text's editability changes
    setWantsKeyboardFocus (false);
}

void OrvComboBox::setTextColour (juce::Colour colour)
{
    textColour = colour;
    repaint();
}

void OrvComboBox::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

juce::String OrvComboBox::getShownText() const
{
    const int index = getSelectedItemIndex();
    // getSelectedItemIndex returns -1 when nothing is selected, hence the check.
    return index >= 0 ? getItemText (index) : juce::String();
}

juce::Rectangle<int> OrvComboBox::textArea (int width, int height)
{
    // Leaves height / 1.5 free at the right for the triangle: a 120 x 24 box gives x 4 and width
    // 104.
    return { 4, 0, juce::jmax (0, (int) ((float) width - (float) height / 1.5f)), height };
}

std::array<juce::Point<float>, 3> OrvComboBox::triangleCorners (float width, float height)
{
    const float l = height / 1.5f;
    const float m = l / 4.0f;
    const float o = (height - l) / 2.0f;
    // The triangle sits in an l x l square at the right end, centred vertically and inset by l /
    // 4: for 120 x 24, l is 16, m 4, o 4, and the corners are (108, 8), (116, 8) and (112, 16).
    return { { { width - l + m, o + m }, { width - m, o + m }, { width - l / 2.0f, o + l - m } } };
}

void OrvComboBox::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setColour (textColour);
    g.setFont (juce::Font ("dejavubold", 16.0f, juce::Font::bold).withHorizontalScale (0.8f));
    g.drawText (getShownText(), textArea (w, h), juce::Justification::centred, false);

    const auto corners = triangleCorners ((float) w, (float) h);
    juce::Path triangle;
    triangle.addTriangle (corners[0], corners[1], corners[2]);
    // The triangle is filled in the text colour set above.
    g.fillPath (triangle);
}

OrvLcdInfoLabelComponent::OrvLcdInfoLabelComponent() = default;

OrvLcdInfoLabelComponent::~OrvLcdInfoLabelComponent() = default;

juce::Rectangle<float> OrvLcdInfoLabelComponent::boxArea (int width, int height)
{
    // Inset 2 pixels on each side and clamped, so a label 4 pixels or smaller gives an empty box.
    return { 2.0f, 2.0f, (float) juce::jmax (0, width - 4), (float) juce::jmax (0, height - 4) };
}

juce::Rectangle<int> OrvLcdInfoLabelComponent::textArea (int width, int height)
{
    // Text starts 10 pixels in and one down and keeps 10 clear at the right; its height is the
    // label's full height.
    return { 10, 1, juce::jmax (0, width - 20), juce::jmax (0, height) };
}

void OrvLcdInfoLabelComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto box = boxArea (w, h);
    g.setColour (juce::Colour (boxArgb));
    g.fillRoundedRectangle (box, 3.0f);

    // One line; a text too wide for the area is squeezed by the framework's default factor.
    g.setFont (juce::Font ("Electronic Highway Sign", 15.0f, juce::Font::plain));
    g.setColour (juce::Colours::black);
    g.drawFittedText (getText(), textArea (w, h), juce::Justification::left, 0, 0.0f);

    g.setColour (juce::Colour (outlineArgb));
    // The outline is drawn last, over the text, on the same box as the fill.
    g.drawRoundedRectangle (box, 3.0f, 0.7f);
}
