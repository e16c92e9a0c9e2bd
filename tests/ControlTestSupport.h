#pragma once

#include "BareProcessor.h"
#include "ui/controls/OrvDisplayInterfaces.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace orvtest
{
// A parameter tree of a few 0..1 parameters for binding controls without a whole processor.
struct ControlParams
{
    BareProcessor processor;
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state;

    explicit ControlParams (std::initializer_list<const char*> ids = { "alpha", "beta", "gamma" })
        : state (processor, &undo, "test", makeLayout (ids))
    {
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *state.getParameter (id); }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (std::initializer_list<const char*> ids)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (auto* id : ids)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id,
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
        return layout;
    }
};

// Records every report a control or attachment makes to the display.
struct RecordingDisplay : OrvDisplayParemterChangedCallback
{
    struct Report
    {
        juce::String kind, id;
        float value;
    };
    std::vector<Report> reports;

    void parameterTouched (juce::String id, float value) override { reports.push_back ({ "touched", id, value }); }
    void showText (juce::String title, juce::String text) override { reports.push_back ({ "text", title + "|" + text, 0.0f }); }
    void parameterValueChanged (juce::String id, float value) override { reports.push_back ({ "changed", id, value }); }
};

// A synthesized mouse event at a position inside a component, as the framework would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {},
                                 juce::Point<float> downPos = {}, juce::Time downTime = juce::Time::getCurrentTime(),
                                 int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), downPos, downTime, clicks, dragged);
}

// Runs the message loop for a while so asynchronous updates arrive.
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until `done` holds or `timeoutMs` have passed; true when it holds. For
// what a timer or a posted message brings about, which a busy machine may delay past any fixed
// wait.
template <class Condition>
bool pumpMessagesUntil (Condition&& done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}
} // namespace orvtest
