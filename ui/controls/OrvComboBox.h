#pragma once

#include "ui/controls/PanelPalette.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

// The panels' drop-down box: the framework combo box's behaviour (popup of items, selection,
// parameter attachment) drawn as a rounded box in a palette colour with the selected item's
// text and a down-pointing triangle. Message thread only.
class OrvComboBox : public juce::ComboBox
{
public:
    OrvComboBox();
    ~OrvComboBox() override;

    // The set-up every panel gives its boxes before adding items: palette c0 text on palette c4,
    // fixed items only, the framework's own inner text hidden (only this paint draws the text),
    // no keyboard focus.
    void applyPanelLook();

    void setTextColour (juce::Colour colour);
    void setBackgroundColour (juce::Colour colour);
    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    const PanelPalette& getPalette() const noexcept { return palette; }

    // The selected item's text, the index counting only items with a non-zero id (headings and
    // separators do not count); empty when nothing is selected.
    juce::String getShownText() const;

    void paint (juce::Graphics&) override;

    // Where the text is drawn in a box of this size.
    static juce::Rectangle<int> textArea (int width, int height);
    // The corners of the down-pointing triangle at the right end of a box of this size.
    static std::array<juce::Point<float>, 3> triangleCorners (float width, float height);

private:
    juce::Colour textColour { 0x00000000 };
    juce::Colour backgroundColour { 0x00000000 };
    PanelPalette palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvComboBox)
};

// The small green LCD-style label of the voice-calibration rows: the framework label's text
// drawn in the segment font on a translucent green box with a grey outline.
class OrvLcdInfoLabelComponent : public juce::Label
{
public:
    OrvLcdInfoLabelComponent();
    ~OrvLcdInfoLabelComponent() override;

    void paint (juce::Graphics&) override;

    static constexpr juce::uint32 boxArgb = 0x8046c846;
    static constexpr juce::uint32 outlineArgb = 0xff969696;

    // The rounded box (filled and outlined) and the text area in a label of this size.
    static juce::Rectangle<float> boxArea (int width, int height);
    static juce::Rectangle<int> textArea (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvLcdInfoLabelComponent)
};
