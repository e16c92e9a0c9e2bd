#include "ui/editor/OrvComponent.h"
#include "processor/OrvCore.h"
#include "processor/ParamIds.h"

OrvComponent::OrvComponent (OrvCore& p) : juce::AudioProcessorEditor (p), core (p)
{
    auto& file = core.settings.getFile();
    keyboardVisible = file.getBoolValue (ParamIds::keyboardVisible, false);
    scale = (float) file.getDoubleValue (ParamIds::scale, core.defaultScale);
    if (! std::isfinite (scale) || scale <= 0.0f)
        scale = core.defaultScale;

    const int width = juce::roundToInt (1200.0f * scale);
    const int height = juce::roundToInt ((keyboardVisible ? 720.0f : 560.0f) * scale);
    setResizeLimits (400, 200, 4000, 3000);
    setSize (width, height);
}

OrvComponent::~OrvComponent() = default;

void OrvComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1e));
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (24.0f * scale));
    g.drawText ("ORV-Q-7", getLocalBounds().removeFromTop (getHeight() / 2), juce::Justification::centred);
    g.setFont (juce::Font (16.0f * scale));
    g.drawText (core.params->programName.get(), getLocalBounds().removeFromBottom (getHeight() / 2),
                juce::Justification::centredTop);
}
