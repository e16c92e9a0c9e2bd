#pragma once

#include "ui/controls/OrvDisplayInterfaces.h"
#include <juce_gui_basics/juce_gui_basics.h>

// The two rotary knobs, drawn in code with the shared knob recipe. Both drag vertically (up
// increases), have no text box, take no keyboard focus and, when the mouse enters them, ask their
// show-on-display target (if one is set) to show them. Message thread only.

// The knob of the front panel and the layer panels. Its pointer is drawn at one of `frames`
// positions: 200 for an ordinary knob, 4 for a four-position selector (which also drags through
// its range in 100 pixels instead of 250), 1000 or 10000 for fine settings. It starts with the
// range 0 to 1 in steps of 0.001; a slider attachment replaces range and step with its
// parameter's.
class FilmStripKnob : public juce::Slider, public OrvShowOnDisplayTarget
{
public:
    explicit FilmStripKnob (int frames);

    int getFrameCount() const noexcept { return frames; }
    // The angle the pointer is drawn at for the current value (radians, 0 up, clockwise).
    float getPointerAngle() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    const int frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};

// The small knob of the voice-calibration dialog: not bound to a parameter, drawn with 2000
// pointer positions and without a drop shadow. setup() gives it its working configuration.
class OrvKnobComponent : public juce::Slider, public OrvShowOnDisplayTarget
{
public:
    OrvKnobComponent();

    // Names the knob and sets range 0 to 1 in steps of 0.0000001, 200 pixels of drag for the
    // full range and the value 0.5, without telling the listeners.
    void setup (const juce::String& name);

    float getPointerAngle() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr int pointerPositions = 2000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvKnobComponent)
};
