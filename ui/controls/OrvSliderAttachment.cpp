#include "ui/controls/OrvSliderAttachment.h"

OrvSliderAttachment::OrvSliderAttachment (OrvDisplayParemterChangedCallback& d,
                                          juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                          juce::Slider& s, OrvSetOnDisplay& source)
    : binding (state, id, s), parameterId (id), display (&d), slider (&s), hoverSource (&source)
{
    hoverSource->setShowOnDisplayCallback (this);
    // Added last, so the value set while binding the slider is not reported.
    slider->addListener (this);
}

OrvSliderAttachment::~OrvSliderAttachment()
{
    slider->removeListener (this);
    // The control may outlive us: it must not keep a pointer to a dead attachment.
    hoverSource->setShowOnDisplayCallback (nullptr);
}

void OrvSliderAttachment::sliderValueChanged (juce::Slider*)
{
    display->parameterValueChanged (parameterId, (float) slider->getValue());
}

void OrvSliderAttachment::showOnDisplay (juce::Slider*)
{
    display->parameterTouched (parameterId, (float) slider->getValue());
}
