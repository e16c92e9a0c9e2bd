/*
 * Connects a host parameter to a slider, button or combo box in both directions. ParameterBinding
 * listens to the parameter and shows its current denormalised value through a callback. It does so
 * at once on the message thread, and through an async update from any other thread. The control
 * wrappers send user changes back as normalised values inside change gestures. While a value is
 * being shown, the showing flag blocks the write-back that the control's own notification would
 * cause, and unchanged values are not sent. A wrapper adds no listener when the state has no
 * parameter with the given identifier.
 */
#include "ui/controls/ParameterBinding.h"

ParameterBinding::ParameterBinding (juce::RangedAudioParameter& p, std::function<void (float)> show,
                                    juce::UndoManager* um)
    : parameter (p), showValue (std::move (show)), undoManager (um)
{
    parameter.addListener (this);
}

ParameterBinding::~ParameterBinding()
{
    parameter.removeListener (this);
    // Drops any queued update, so handleAsyncUpdate is not called once the binding is gone.
    cancelPendingUpdate();
}

void ParameterBinding::showCurrentValue()
{
    // A pending async update is cancelled, since this synchronous show already reads the latest
    // value.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

// Called on whichever thread sets the parameter; the value is read again when shown, so several
// changes queued off the message thread collapse into one show of the latest value.
void ParameterBinding::parameterValueChanged (int, float)
{
    // The number told is not used: see the class comment.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        showCurrentValue();
    else
        triggerAsyncUpdate();
}

void ParameterBinding::handleAsyncUpdate()
{
    if (showValue == nullptr)
        return;
    // showing stays true while the callback runs, so a control that notifies synchronously back
    // into setIfChanged writes nothing; the setter restores the earlier value on exit.
    const juce::ScopedValueSetter<bool> scope (showing, true);
    // The parameter holds a normalised value; the control is shown the denormalised one.
    showValue (parameter.convertFrom0to1 (parameter.getValue()));
}

template <typename Set>
void ParameterBinding::setIfChanged (float value, Set&& set)
{
    if (showing)
        return;
    const float normalised = parameter.convertTo0to1 (value);
    // Exact float comparison: a value whose normalised form equals the current one sends nothing
    // to the host and opens no gesture.
    if (parameter.getValue() != normalised)
        set (normalised);
}

void ParameterBinding::setValueAsCompleteGesture (float value)
{
    setIfChanged (value,
                  [this] (float normalised)
                  {
                      beginGesture();
                      parameter.setValueNotifyingHost (normalised);
                      endGesture();
                  });
}

void ParameterBinding::setValueAsPartOfGesture (float value)
{
    setIfChanged (value, [this] (float normalised) { parameter.setValueNotifyingHost (normalised); });
}

void ParameterBinding::beginGesture()
{
    // With an undo manager, each gesture starts a new undo transaction.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void ParameterBinding::endGesture()
{
    parameter.endChangeGesture();
}

namespace
{
std::unique_ptr<ParameterBinding> bind (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                        std::function<void (float)> show)
{
    if (auto* parameter = state.getParameter (id))
        return std::make_unique<ParameterBinding> (*parameter, std::move (show), state.undoManager);
    // An unknown identifier asserts in debug builds and returns null, which leaves the wrapper
    // unbound.
    jassertfalse; // no parameter has this identifier
    return nullptr;
}

// The slider's range in doubles, converted through the parameter's own range in floats, so that
// the slider and the parameter map values alike.
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();
    // Copies the parameter's range with new ends, keeping its own conversion code, so the slider
    // converts through the same float arithmetic for any start and end it asks about.
    auto within = [range] (double start, double end)
    {
        auto r = range;
        r.start = (float) start;
        r.end = (float) end;
        return r;
    };
    juce::NormalisableRange<double> result {
        (double) range.start, (double) range.end,
        [within] (double start, double end, double proportion)
        { return (double) within (start, end).convertFrom0to1 ((float) proportion); },
        [within] (double start, double end, double value)
        { return (double) within (start, end).convertTo0to1 ((float) value); },
        [within] (double start, double end, double value)
        { return (double) within (start, end).snapToLegalValue ((float) value); }
    };
    // Copied so the slider's step and skew match the parameter's.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

SliderBinding::SliderBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Slider& s)
    : slider (s), binding (bind (state, id, [this] (float value) { show (value); }))
{
    if (binding == nullptr)
        return;
    auto& parameter = binding->parameter;
    // Text is converted through the parameter's own parsing and formatting, in denormalised units.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    // A double click returns the slider to the parameter's default value, denormalised.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    // The first value is shown before the slider listener is added, so showing it does not reach
    // sliderValueChanged.
    binding->showCurrentValue();
    // The slider's valueChanged hook runs directly, since setValue sends no change when the shown
    // value equals the slider's current one.
    slider.valueChanged();
    slider.addListener (this);
}

SliderBinding::~SliderBinding()
{
    slider.removeListener (this);
}

void SliderBinding::show (float value)
{
    slider.setValue (value, juce::sendNotificationSync);
}

void SliderBinding::sliderValueChanged (juce::Slider*)
{
    // Sent inside the gesture that sliderDragStarted opened; setIfChanged drops a value equal to
    // the current one.
    binding->setValueAsPartOfGesture ((float) slider.getValue());
}

void SliderBinding::sliderDragStarted (juce::Slider*)
{
    binding->beginGesture();
}

void SliderBinding::sliderDragEnded (juce::Slider*)
{
    binding->endGesture();
}

ButtonBinding::ButtonBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id, juce::Button& b)
    : button (b), binding (bind (state, id, [this] (float value) { show (value); }))
{
    if (binding == nullptr)
        return;
    binding->showCurrentValue();
    button.addListener (this);
}

ButtonBinding::~ButtonBinding()
{
    button.removeListener (this);
}

void ButtonBinding::show (float value)
{
    // Values of 0.5 and above count as on: a float parameter at 0.7 turns the button on.
    button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
}

void ButtonBinding::buttonClicked (juce::Button*)
{
    // Each click is one complete gesture, and one undo transaction when there is an undo manager.
    binding->setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

ComboBoxBinding::ComboBoxBinding (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                  juce::ComboBox& box)
    : comboBox (box), binding (bind (state, id, [this] (float value) { show (value); }))
{
    if (binding == nullptr)
        return;
    binding->showCurrentValue();
    comboBox.addListener (this);
}

ComboBoxBinding::~ComboBoxBinding()
{
    comboBox.removeListener (this);
}

void ComboBoxBinding::show (float value)
{
    const float normalised = binding->parameter.convertTo0to1 (value);
    // Items are spread evenly over 0..1: with 4 items, a normalised 0.4 gives round (1.2) = 1.
    const int index = juce::roundToInt (normalised * (float) (comboBox.getNumItems() - 1));
    // Only a different index is set, so showing a value does not fire comboBoxChanged again.
    if (index != comboBox.getSelectedItemIndex())
        comboBox.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void ComboBoxBinding::comboBoxChanged (juce::ComboBox*)
{
    const int numItems = comboBox.getNumItems();
    const float selected = (float) comboBox.getSelectedItemIndex();
    // Item 2 of 4 gives 2/3; a box with one item, or an empty box, gives 0.
    const float normalised = numItems > 1 ? selected / (float) (numItems - 1) : 0.0f;
    binding->setValueAsCompleteGesture (binding->parameter.convertFrom0to1 (normalised));
}
