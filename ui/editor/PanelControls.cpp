#include "ui/editor/PanelControls.h"
#include "processor/OrvCore.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSwitches.h"

namespace
{
ControlSpec row (const char* base, ControlKind kind, juce::Rectangle<int> bounds, int count,
                 BindingScope scope)
{
    ControlSpec spec;
    spec.base = base;
    spec.scope = scope;
    spec.kind = kind;
    spec.bounds = bounds;
    spec.count = count;
    return spec;
}
} // namespace

ControlSpec faderRow (const char* base, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::fader, bounds, 0, scope);
}

ControlSpec switchRow (const char* base, int positions, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::switchSlider, bounds, positions, scope);
}

ControlSpec knobRow (const char* base, int frames, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::knob, bounds, frames, scope);
}

ControlSpec textButtonRow (const char* base, const juce::String& caption, juce::Rectangle<int> bounds,
                           BindingScope scope)
{
    auto spec = row (base, ControlKind::textButton, bounds, 0, scope);
    spec.text = caption;
    return spec;
}

juce::AudioProcessorValueTreeState* parameterTreeOf (const OrvDisplay& display)
{
    auto* processor = display.getProcessor();
    if (processor == nullptr || processor->params == nullptr)
        return nullptr;
    return processor->params->valueTreeState.get();
}

PanelControls::PanelControls (juce::Component& ownerToUse, OrvDisplay& displayToUse, const juce::String& suffix,
                              int envelope)
    : owner (ownerToUse),
      display (displayToUse),
      parameters (parameterTreeOf (displayToUse)),
      layerSuffix (suffix),
      envelopeNumber (envelope)
{
}

PanelControls::~PanelControls()
{
    while (! attachments.empty())
        attachments.pop_back();
    while (! controls.empty())
        controls.pop_back();
}

void PanelControls::addAll (const std::vector<ControlSpec>& specs)
{
    for (const auto& spec : specs)
        add (spec);
}

juce::Component& PanelControls::add (const ControlSpec& spec)
{
    auto control = create (spec);
    if (spec.kind == ControlKind::ledRow)
        control->setTopLeftPosition (spec.bounds.getPosition());
    else
        control->setBounds (spec.bounds);
    owner.addAndMakeVisible (*control);

    const auto id = boundParameterId (spec.base, spec.scope, layerSuffix, envelopeNumber);
    auto attachment = attach (*control, spec, id);
    controls.push_back (std::move (control));
    attachments.push_back (std::move (attachment));
    if (parameters != nullptr)
        bindings.push_back ({ controls.back().get(), id });
    return *controls.back();
}

std::unique_ptr<juce::Component> PanelControls::create (const ControlSpec& spec) const
{
    switch (spec.kind)
    {
        case ControlKind::fader: return std::make_unique<ImageSlider>();
        case ControlKind::switchSlider: return std::make_unique<OrvSwitchSlider> (spec.count);
        case ControlKind::knob: return std::make_unique<FilmStripKnob> (spec.count);
        case ControlKind::textButton: return std::make_unique<OrvTextButton> (spec.text);
        case ControlKind::ledRow: return std::make_unique<OrvButtonToggleSlider> (spec.count, spec.colour);
        case ControlKind::comboBox:
        {
            auto box = std::make_unique<OrvComboBox>();
            box->applyPanelLook();
            box->addItemList (spec.items, 1);
            return box;
        }
    }
    jassertfalse;
    return std::make_unique<juce::Component>();
}

PanelControls::Attachment PanelControls::attach (juce::Component& control, const ControlSpec& spec,
                                                 const juce::String& id)
{
    Attachment attachment;
    if (parameters == nullptr)
        return attachment;

    auto slider = [&] (auto& typed)
    { attachment.slider = std::make_unique<OrvSliderAttachment> (display, *parameters, id, typed); };
    switch (spec.kind)
    {
        case ControlKind::fader: slider (static_cast<ImageSlider&> (control)); break;
        case ControlKind::switchSlider: slider (static_cast<OrvSwitchSlider&> (control)); break;
        case ControlKind::knob: slider (static_cast<FilmStripKnob&> (control)); break;
        case ControlKind::ledRow: slider (static_cast<OrvButtonToggleSlider&> (control)); break;
        case ControlKind::textButton:
            attachment.button = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                *parameters, id, static_cast<juce::Button&> (control));
            break;
        case ControlKind::comboBox:
            attachment.comboBox = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                *parameters, id, static_cast<juce::ComboBox&> (control));
            break;
    }
    return attachment;
}
