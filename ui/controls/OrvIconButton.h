#pragma once

#include "ui/controls/OrvButtons.h"

// A momentary button that shows a one-colour SVG icon: in its colour normally, dimmed while
// pressed or disabled (itself or a parent). Exactly one of its two drawings is visible at a time.
// The icon's black is what gets recoloured; text that does not parse as SVG gives a button with
// two empty drawings. Message thread only.
class OrvIconButtonComponent : public OrvButton
{
public:
    OrvIconButtonComponent (const juce::String& svgText, const juce::Colour& colour);
    ~OrvIconButtonComponent() override;

    juce::Colour getIconColour() const noexcept { return iconColour; }
    const juce::Drawable& getNormalImage() const noexcept { return *normalImage; }
    const juce::Drawable& getDimmedImage() const noexcept { return *dimmedImage; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;
    // Draws nothing: only the two child drawings are seen.
    void paintButton (juce::Graphics&, bool, bool) override {}

private:
    void showDimmed (bool dimmed);

    std::unique_ptr<juce::Drawable> normalImage;
    std::unique_ptr<juce::Drawable> dimmedImage;
    juce::Colour iconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvIconButtonComponent)
};
