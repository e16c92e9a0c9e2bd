#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The three small interfaces through which slider controls report to the parameter display.

class OrvShowOnDisplayCallback
{
public:
    virtual ~OrvShowOnDisplayCallback() = default;
    // The mouse entered the given control: show its parameter.
    virtual void showOnDisplay (juce::Slider* slider) = 0;
};

// Second base of every slider control: the control is told where to report hovering.
class OrvSetOnDisplay
{
public:
    virtual ~OrvSetOnDisplay() = default;
    // Stores the target (not owned); null clears it.
    virtual void setShowOnDisplayCallback (OrvShowOnDisplayCallback* target) = 0;
};

// The display's side: a parameter was touched, a title and text are to be shown, a value changed.
class OrvDisplayParemterChangedCallback
{
public:
    virtual ~OrvDisplayParemterChangedCallback() = default;
    virtual void parameterTouched (juce::String parameterId, float value) = 0;
    virtual void showText (juce::String title, juce::String text) = 0;
    virtual void parameterValueChanged (juce::String parameterId, float value) = 0;
};

// The usual implementation of OrvSetOnDisplay: a control holds one of these and calls
// reportHover() from its mouseEnter after the slider's own handling.
class OrvShowOnDisplayTarget : public OrvSetOnDisplay
{
public:
    void setShowOnDisplayCallback (OrvShowOnDisplayCallback* newTarget) override { target = newTarget; }
    OrvShowOnDisplayCallback* getShowOnDisplayCallback() const noexcept { return target; }

protected:
    void reportHover (juce::Slider* self)
    {
        if (target != nullptr)
            target->showOnDisplay (self);
    }

private:
    OrvShowOnDisplayCallback* target = nullptr;
};
