/*
 * Builds a momentary icon button from SVG text. The text is parsed once into two drawings: one
 * recoloured to the given colour, one to its dimmed shade. Both are child components covering the
 * button. Presses, releases and enablement changes pick the visible drawing through showDimmed,
 * and resizing fits both drawings to the bounds.
 */
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvButtonLook.h"

namespace
{
// Both drawings come from the one parsed document; an unparsable one gives empty drawings.
std::unique_ptr<juce::Drawable> drawingFrom (const juce::XmlElement* svg)
{
    // A null document (text that failed to parse), or SVG the drawable builder rejects, yields an
    // empty composite, so callers can always dereference the result.
    if (svg != nullptr)
        if (auto drawable = juce::Drawable::createFromSVG (*svg))
            return drawable;
    return std::make_unique<juce::DrawableComposite>();
}
} // namespace

OrvIconButtonComponent::OrvIconButtonComponent (const juce::String& svgText, const juce::Colour& colour)
{
    setMomentary (true);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);

    const auto svg = juce::parseXML (svgText);
    normalImage = drawingFrom (svg.get());
    dimmedImage = drawingFrom (svg.get());
    addAndMakeVisible (*normalImage);
    addAndMakeVisible (*dimmedImage);

    normalImage->replaceColour (juce::Colours::black, colour);
    dimmedImage->replaceColour (juce::Colours::black, OrvButtonLook::dimmedIconColour (colour));

    iconColour = colour;
    showDimmed (OrvButtonLook::showsDimmedIcon (isPressed(), isEnabled()));
}

OrvIconButtonComponent::~OrvIconButtonComponent()
{
    removeAllChildren();
}

void OrvIconButtonComponent::mouseDown (const juce::MouseEvent& e)
{
    // The base handler may run code that deletes this button. The safe pointer turns null in that
    // case, and the drawings are touched only if the button survived.
    juce::Component::SafePointer<juce::Component> alive (this);
    OrvButton::mouseDown (e);
    if (alive != nullptr)
        showDimmed (OrvButtonLook::showsDimmedIcon (isPressed(), isEnabled()));
}

void OrvIconButtonComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<juce::Component> alive (this);
    OrvButton::mouseUp (e);
    if (alive != nullptr)
        showDimmed (OrvButtonLook::showsDimmedIcon (isPressed(), isEnabled()));
}

void OrvIconButtonComponent::enablementChanged()
{
    showDimmed (! isEnabled());
}

void OrvIconButtonComponent::resized()
{
    const auto area = getLocalBounds();
    for (auto* image : { normalImage.get(), dimmedImage.get() })
    {
        image->setBounds (area);
        // An empty area resets the transform rather than fitting a drawing into zero size.
        if (area.getWidth() > 0 && area.getHeight() > 0)
            image->setTransformToFit (area.toFloat(), juce::RectanglePlacement::centred);
        else
            image->setTransform ({});
    }
}

void OrvIconButtonComponent::showDimmed (bool dimmed)
{
    normalImage->setVisible (! dimmed);
    dimmedImage->setVisible (dimmed);
}
