#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// How a panel control names its parameter, and the record of what each panel bound.
enum class BindingScope
{
    global,   // the base identifier as it stands ("delayFeedback")
    layer,    // base + layer digit ("arprate" -> "arprate1")
    envelope  // base + envelope digit + layer digit ("paramattackenv" -> "paramattackenv12")
};

inline juce::String boundParameterId (const juce::String& base, BindingScope scope, const juce::String& layerSuffix,
                                      int envelopeNumber = 0)
{
    switch (scope)
    {
        case BindingScope::layer: return base + layerSuffix;
        case BindingScope::envelope: return base + juce::String (envelopeNumber) + layerSuffix;
        case BindingScope::global: break;
    }
    return base;
}

// One control of a panel and the parameter it is bound to.
struct BoundControl
{
    juce::Component* control = nullptr;
    juce::String parameterId;
};

// Panels append one entry per attachment they make; the front panel gathers them, so tests can
// check that every parameter is reachable and that each control moves its own parameter.
using PanelBindingList = std::vector<BoundControl>;
