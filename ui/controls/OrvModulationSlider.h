#pragma once

#include "ui/controls/OrvDisplayInterfaces.h"
#include <juce_gui_basics/juce_gui_basics.h>

// A pitch or modulation wheel: a vertical-drag slider over 0..1 drawn as a track with a thumb.
// A drag over the wheel's own height sweeps the whole range. It reports to its display target on
// hover and on every drag step. With spring-back set (the pitch wheel) a release returns it to 0.5
// inside the same change gesture, which the release then ends. Message thread only.
class OrvModulationSlider : public juce::Slider,
                            public OrvShowOnDisplayTarget
{
public:
    OrvModulationSlider();
    ~OrvModulationSlider() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Thumb colour and the background that the track colour is blended towards.
    void setColours (juce::Colour foreground, juce::Colour background);
    juce::Colour getForegroundColour() const noexcept { return foregroundColour; }
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

    void setSpringsBack (bool shouldSpringBack) noexcept { springsBack = shouldSpringBack; }
    bool springsBackOnRelease() const noexcept { return springsBack; }

    static constexpr double restValue = 0.5;

private:
    juce::Colour foregroundColour { 0xff999999 };
    juce::Colour backgroundColour { 0xff1c1c1e };
    bool springsBack = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvModulationSlider)
};
