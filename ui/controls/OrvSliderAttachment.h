#pragma once

#include "ui/controls/OrvDisplayInterfaces.h"
#include "ui/controls/ParameterBinding.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <type_traits>

// Binds a slider control to a host parameter and reports the control to the parameter display:
// hovering shows the parameter, value changes refresh the value shown. Message thread only.
// Only controls that are both a juce::Slider and an OrvSetOnDisplay can be attached; anything
// else does not compile.
class OrvSliderAttachment : public juce::Slider::Listener, public OrvShowOnDisplayCallback
{
public:
    template <typename Control,
              std::enable_if_t<std::is_base_of_v<juce::Slider, Control> && std::is_base_of_v<OrvSetOnDisplay, Control>, int> = 0>
    OrvSliderAttachment (OrvDisplayParemterChangedCallback& targetDisplay, juce::AudioProcessorValueTreeState& state,
                         const juce::String& id, Control& control)
        : OrvSliderAttachment (targetDisplay, state, id, static_cast<juce::Slider&> (control),
                               static_cast<OrvSetOnDisplay&> (control))
    {
    }

    ~OrvSliderAttachment() override;

    void sliderValueChanged (juce::Slider*) override;
    void showOnDisplay (juce::Slider*) override;

    const juce::String& getParameterId() const noexcept { return parameterId; }

private:
    OrvSliderAttachment (OrvDisplayParemterChangedCallback&, juce::AudioProcessorValueTreeState&,
                         const juce::String& parameterId, juce::Slider&, OrvSetOnDisplay&);

    SliderBinding binding;
    juce::String parameterId;
    OrvDisplayParemterChangedCallback* display;
    juce::Slider* slider;
    OrvSetOnDisplay* hoverSource;

    JUCE_DECLARE_NON_COPYABLE (OrvSliderAttachment)
};
