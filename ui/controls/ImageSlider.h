#pragma once

#include "ui/controls/FaderDragLogic.h"
#include "ui/controls/OrvDisplayInterfaces.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The vertical fader. Its slot and thumb are rendered into two images when it is resized, and a
// paint only blits them. Dragging up raises the value (100 pixels for the full range, relative to
// the value at mouse-down: a click on the slot does not jump); dragging sideways first enters a
// fine mode (see FaderDragLogic); with steps set, holding shift snaps a normal drag to them.
// When the mouse enters it, it asks its show-on-display target (if one is set) to show it.
//
// resized() configures the slider as well (range 0 to 1 in steps of 0.001, no text box, no
// keyboard focus), so the owner sizes the fader before attaching it to a parameter, whose range
// then replaces that one. Message thread only.
class ImageSlider : public juce::Slider, public OrvShowOnDisplayTarget
{
public:
    ImageSlider() = default;

    // The step count for shift-snapping and for the fine mode's resolution; 0 (the default)
    // means no snapping.
    void setSteps (int steps) noexcept { dragLogic.setSteps (steps); }
    int getSteps() const noexcept { return dragLogic.getSteps(); }

    FaderDragLogic::Mode getDragMode() const noexcept { return dragLogic.getMode(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void configure();
    void renderImages();

    juce::Image trackImage;
    juce::Image thumbImage;
    FaderDragLogic dragLogic;
    int dragSensitivity = 100; // pixels of vertical drag for the full range
    bool configuring = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};
