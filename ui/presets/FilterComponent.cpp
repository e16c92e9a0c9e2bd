/*
 * Implements a preset-browser filter chip that sizes itself to its text at the given scale. Each
 * mouse-up toggles its selection, repaints it and broadcasts a change.
 */
#include "ui/presets/FilterComponent.h"
#include "ui/presets/PresetBrowserLayout.h"

FilterComponent::FilterComponent (const juce::String& chipText, float scale)
    : text (chipText),
      font (22.0f * scale, juce::Font::plain)
{
    // The font is 22 x scale points, so a scale of 1.5 gives 33; chipSize turns the text width
    // into the chip's size.
    const auto size = PresetBrowserLayout::chipSize (font.getStringWidthFloat (text), scale);
    setSize (size.x, size.y);
}

void FilterComponent::mouseUp (const juce::MouseEvent&)
{
    selected = ! selected;
    repaint();
    sendChangeMessage();
}

void FilterComponent::paint (juce::Graphics& g)
{
    const juce::Colour light (PresetBrowserLayout::foreground), dark (PresetBrowserLayout::background);
    g.setColour (selected ? light : light.withAlpha ((juce::uint8) 0x33));
    // A corner radius of half the height makes a pill. Unselected chips get a faint fill and light
    // text; selected chips invert the colours.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), (float) (getHeight() / 2));

    g.setColour (selected ? dark : light);
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}
