#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>

// Keeps a control and a host parameter in step, as the framework's parameter attachments do: the
// control follows every change of the parameter (at once when the change is made on the message
// thread, soon after on it otherwise), and what the user does with the control sets the parameter
// in gestures that the host sees and the undo history records.
//
// The control always shows the value the parameter holds, read from the parameter when a change
// is told. The framework tells listeners the number a host sent, NaN included, even when the
// parameter refused it, and its own attachments show that number until the next change.
class ParameterBinding final : private juce::AudioProcessorParameter::Listener, private juce::AsyncUpdater
{
public:
    // showValue gets values in the parameter's range units, on the message thread.
    ParameterBinding (juce::RangedAudioParameter& parameter, std::function<void (float)> showValue,
                      juce::UndoManager* undoManager);
    ~ParameterBinding() override;

    void showCurrentValue();

    // Values in the parameter's range units; nothing happens when the parameter holds the value,
    // nor while the control is being shown a value (its own notification of it comes back here).
    void setValueAsCompleteGesture (float value);
    void setValueAsPartOfGesture (float value);
    void beginGesture();
    void endGesture();

    juce::RangedAudioParameter& parameter;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;
    template <typename Set>
    void setIfChanged (float value, Set&& set);

    const std::function<void (float)> showValue;
    juce::UndoManager* const undoManager;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterBinding)
};

// A slider bound to the parameter of the tree state with the identifier `id`: its range, value
// texts and double-click value are the parameter's, and a drag is one gesture.
class SliderBinding : private juce::Slider::Listener
{
public:
    SliderBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Slider& slider);
    ~SliderBinding() override;

private:
    void show (float value);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    std::unique_ptr<ParameterBinding> binding;

    JUCE_DECLARE_NON_COPYABLE (SliderBinding)
};

// A button bound to a parameter: toggled on from 0.5 up; a click sets 1 or 0.
class ButtonBinding : private juce::Button::Listener
{
public:
    ButtonBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Button& button);
    ~ButtonBinding() override;

private:
    void show (float value);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    std::unique_ptr<ParameterBinding> binding;

    JUCE_DECLARE_NON_COPYABLE (ButtonBinding)
};

// A combo box bound to a parameter: its items stand for the parameter's range in equal steps, in
// order.
class ComboBoxBinding : private juce::ComboBox::Listener
{
public:
    ComboBoxBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::ComboBox& comboBox);
    ~ComboBoxBinding() override;

private:
    void show (float value);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& comboBox;
    std::unique_ptr<ParameterBinding> binding;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxBinding)
};
