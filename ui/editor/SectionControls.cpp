/*
 * Builds the controls of one section panel from a table and binds each to its layer's parameter.
 * The constructor runs add for each spec in order; add picks the control type from the spec's
 * kind, has place size it and make it a visible child of the panel, then attaches it to the
 * parameter tree reached through the display's processor. Controls, attachments and the binding
 * list grow together, and the destructor tears attachments down before controls.
 */
#include "ui/editor/SectionControls.h"

#include "processor/OrvCore.h"
#include "processor/Params.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSwitches.h"

juce::AudioProcessorValueTreeState* parameterStateOf (OrvDisplay& display)
{
    auto* core = display.getProcessor();
    // Null when either the display has no processor or that processor has no parameter object.
    return core != nullptr && core->params != nullptr ? core->params->valueTreeState.get() : nullptr;
}

SectionControls::SectionControls (juce::Component& owner, OrvDisplay& d, const juce::String& suffix,
                                  const std::vector<SectionControlSpec>& table)
    : panel (owner), display (d), state (parameterStateOf (d)), layerSuffix (suffix)
{
    // The assert only stops debug builds; release builds carry on with every control unbound.
    jassert (state != nullptr); // a panel's controls would stay unbound
    controls.reserve (table.size());
    attachments.reserve (table.size());
    for (const auto& spec : table)
        add (spec);
}

SectionControls::~SectionControls()
{
    // Attachments hold references to controls, so they must all go before the controls they refer
    // to.
    while (! attachments.empty())
        attachments.pop_back();
    while (! controls.empty())
        controls.pop_back();
}

template <typename Control>
Control& SectionControls::place (std::unique_ptr<Control> control, const SectionControlSpec& spec)
{
    // The reference is taken before the move, since the unique_ptr is empty afterwards while the
    // control itself lives on in the list.
    auto& placed = *control;
    placed.setBounds (spec.bounds);
    panel.addAndMakeVisible (placed);
    controls.push_back (std::move (control));
    return placed;
}

void SectionControls::add (const SectionControlSpec& spec)
{
    // The full identifier joins the base identifier with this panel's layer suffix; the same
    // identifier is recorded in the bindings.
    const auto id = boundParameterId (spec.baseId, BindingScope::layer, layerSuffix);
    Attachment attachment;

    auto bindSlider = [&] (auto& slider) {
        if (state != nullptr)
            attachment.slider = std::make_unique<OrvSliderAttachment> (display, *state, id, slider);
    };

    switch (spec.kind)
    {
        case SectionControlKind::fader:
            bindSlider (place (std::make_unique<ImageSlider>(), spec));
            break;
        case SectionControlKind::knob:
            bindSlider (place (std::make_unique<FilmStripKnob> (spec.positions), spec));
            break;
        case SectionControlKind::leverSwitch:
            bindSlider (place (std::make_unique<OrvSwitchSlider> (spec.positions), spec));
            break;
        case SectionControlKind::textButton:
        {
            auto& button = place (std::make_unique<OrvTextButton> (spec.caption), spec);
            if (state != nullptr)
                attachment.button = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                    *state, id, button);
            break;
        }
    }

    // Only bound controls enter the bindings, and controls.back() is the one this call just
    // placed. An Attachment is still stored when it is empty.
    if (attachment.slider != nullptr || attachment.button != nullptr)
        bindings.push_back ({ controls.back().get(), id });
    attachments.push_back (std::move (attachment));
}
