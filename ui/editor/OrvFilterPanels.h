#pragma once

#include "ui/editor/FilterSectionLayout.h"
#include "ui/editor/LayerSectionComponent.h"

// The filter, amplifier and envelope sections of one layer's panel: HPF (60 x 260), VCF (448 x 260),
// VCA (160 x 260) and an envelope (275 x 260). Each builds its faders and switches from its control
// table, bound to its layer's parameters ("paramhpcutoff" + "1"; an envelope binds base + envelope
// digit + layer digit, "paramattackenv" + "1" + "2"), with every slider attachment reporting to the
// display, and paints its title bar, scales, captions, arrows and tags. No background is filled.
// The display's processor supplies the parameter tree; the display must outlive the section.
// The sections keep no state beyond their children. Message thread only.

// What the four sections share: building from the layout's table and painting from it.
class FilterSectionComponent : public LayerSectionComponent
{
public:
    void paint (juce::Graphics&) override;

    const SectionLayout& getLayout() const noexcept { return layout; }

protected:
    FilterSectionComponent (OrvDisplay& display, const juce::String& layerSuffix, SectionLayout layout,
                            int envelopeNumber = 0);

    SectionLayout layout;
};

class OrvHpComponent : public FilterSectionComponent
{
public:
    OrvHpComponent (OrvDisplay& display, const juce::String& layerSuffix);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvHpComponent)
};

// Also draws the connector from under the envelope fader to its source switch.
class OrvVcfComponent : public FilterSectionComponent
{
public:
    OrvVcfComponent (OrvDisplay& display, const juce::String& layerSuffix);

    void paint (juce::Graphics&) override;

    static constexpr size_t envelopeFaderIndex = 3;
    static constexpr size_t sourceSwitchIndex = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVcfComponent)
};

class OrvVcaComponent : public FilterSectionComponent
{
public:
    OrvVcaComponent (OrvDisplay& display, const juce::String& layerSuffix);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVcaComponent)
};

class OrvEnvComponent : public FilterSectionComponent
{
public:
    // envelopeNumber is "1" or "2"; the title reads "ENV-" followed by it.
    OrvEnvComponent (OrvDisplay& display, const juce::String& layerSuffix, const juce::String& envelopeNumber);

    const juce::String& getEnvelopeNumber() const noexcept { return envelopeNumber; }

private:
    juce::String envelopeNumber;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvEnvComponent)
};
