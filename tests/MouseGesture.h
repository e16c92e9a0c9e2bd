#pragma once

#include "ControlTestSupport.h"

namespace orvtest
{
// One left-button mouse gesture on a control, delivered as the framework would: down at `start`,
// a drag event at every point of `path`, then up at the last point. `mods` are held throughout.
inline void dragGesture (juce::Component& c, juce::Point<float> start,
                         std::initializer_list<juce::Point<float>> path, juce::ModifierKeys mods = {})
{
    const auto held = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    const auto downTime = juce::Time::getCurrentTime();
    c.mouseDown (mouseAt (c, start, held, start, downTime));
    auto last = start;
    for (auto point : path)
    {
        c.mouseDrag (mouseAt (c, point, held, start, downTime, 1, true));
        last = point;
    }
    c.mouseUp (mouseAt (c, last, mods, start, downTime, 1, true));
}
} // namespace orvtest
