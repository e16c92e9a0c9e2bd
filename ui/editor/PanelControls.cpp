#include "ui/editor/PanelControls.h"
#include "processor/OrvCore.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSwitches.h"

namespace
{
ControlEntry row (const char* base, ControlKind kind, juce::Rectangle<int> bounds, int count,
                 BindingScope scope)
{
    ControlEntry entry;
    entry.base = base;
    entry.scope = scope;
    entry.kind = kind;
    entry.bounds = bounds;
    entry.count = count;
    return entry;
}
} // namespace

ControlEntry faderRow (const char* base, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::fader, bounds, 0, scope);
}

ControlEntry switchRow (const char* base, int positions, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::switchSlider, bounds, positions, scope);
}

ControlEntry knobRow (const char* base, int frames, juce::Rectangle<int> bounds, BindingScope scope)
{
    return row (base, ControlKind::knob, bounds, frames, scope);
}

ControlEntry textButtonRow (const char* base, const juce::String& caption, juce::Rectangle<int> bounds,
                           BindingScope scope)
{
    auto entry = row (base, ControlKind::textButton, bounds, 0, scope);
    entry.text = caption;
    return entry;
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

void PanelControls::addAll (const std::vector<ControlEntry>& entries)
{
    for (const auto& entry : entries)
        add (entry);
}

juce::Component& PanelControls::add (const ControlEntry& entry)
{
    auto control = create (entry);
    if (entry.kind == ControlKind::ledRow)
        control->setTopLeftPosition (entry.bounds.getPosition());
    else
        control->setBounds (entry.bounds);
    owner.addAndMakeVisible (*control);

    const auto id = boundParameterId (entry.base, entry.scope, layerSuffix, envelopeNumber);
    auto attachment = attach (*control, entry, id);
    controls.push_back (std::move (control));
    attachments.push_back (std::move (attachment));
    if (parameters != nullptr)
        bindings.push_back ({ controls.back().get(), id });
    return *controls.back();
}

std::unique_ptr<juce::Component> PanelControls::create (const ControlEntry& entry) const
{
    switch (entry.kind)
    {
        case ControlKind::fader: return std::make_unique<ImageSlider>();
        case ControlKind::switchSlider: return std::make_unique<OrvSwitchSlider> (entry.count);
        case ControlKind::knob: return std::make_unique<FilmStripKnob> (entry.count);
        case ControlKind::textButton: return std::make_unique<OrvTextButton> (entry.text);
        case ControlKind::ledRow: return std::make_unique<OrvButtonToggleSlider> (entry.count, entry.colour);
        case ControlKind::comboBox:
        {
            auto box = std::make_unique<OrvComboBox>();
            box->applyPanelLook();
            box->addItemList (entry.items, 1);
            return box;
        }
    }
    jassertfalse;
    return std::make_unique<juce::Component>();
}

PanelControls::Attachment PanelControls::attach (juce::Component& control, const ControlEntry& entry,
                                                 const juce::String& id)
{
    Attachment attachment;
    if (parameters == nullptr)
        return attachment;

    auto slider = [&] (auto& typed)
    { attachment.slider = std::make_unique<OrvSliderAttachment> (display, *parameters, id, typed); };
    switch (entry.kind)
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
