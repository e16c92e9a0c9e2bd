#pragma once

#include "ControlTestSupport.h"
#include <algorithm>
#include <string>
#include <vector>

namespace orvtest
{
// Paints a component and its children into an image of its size.
inline juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Records every click a button sends with the toggle state it read, and counts the actions a
// listener that acts only on the click whose state reads on would run.
struct ClickRecorder : juce::Button::Listener
{
    std::vector<bool> clickStates;
    int actions = 0;

    void buttonClicked (juce::Button* b) override
    {
        clickStates.push_back (b->getToggleState());
        if (b->getToggleState())
            ++actions;
    }
};

// Records a parameter's change gestures and value changes in the order they happen.
struct GestureSpy : juce::AudioProcessorParameter::Listener
{
    std::vector<std::string> events;
    float lastValue = -1.0f;

    void parameterValueChanged (int, float value) override
    {
        events.push_back ("value");
        lastValue = value;
    }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    int count (const std::string& kind) const { return (int) std::count (events.begin(), events.end(), kind); }
};

// A press at one point and a release at another, with a drag between when they differ, as the
// framework delivers it.
inline void pressAndRelease (juce::Component& c, juce::Point<float> down, juce::Point<float> up)
{
    c.mouseDown (mouseAt (c, down, {}, down));
    if (up != down)
        c.mouseDrag (mouseAt (c, up, {}, down, juce::Time::getCurrentTime(), 1, true));
    c.mouseUp (mouseAt (c, up, {}, down));
}
} // namespace orvtest
