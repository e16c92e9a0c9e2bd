/*
 * Turns control-table rows into live controls. The row builders fill a ControlEntry.
 * PanelControls::add then creates the matching widget, places it and shows it in the owner. When
 * there is a parameter tree and a base, add also forms the full identifier and attaches the
 * control. controls and attachments grow in step, so index i of each refers to the same row, while
 * bindings records only the bound rows. create and attach switch on the same ControlKind, and
 * attach casts each control back to the type create built for that kind.
 */
#include "ui/editor/PanelControls.h"
#include "processor/OrvCore.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplay.h"
#include "ui/controls/OrvIconButton.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/controls/OrvSwitches.h"

namespace
{
ControlEntry row (const char* base, ControlKind kind, juce::Rectangle<int> bounds, int count,
                 BindingScope scope)
{
    // Every builder funnels through here. Members a row does not set (text, colour, items, icon)
    // keep their ControlEntry defaults.
    ControlEntry entry;
    entry.base = base;
    entry.scope = scope;
    entry.kind = kind;
    entry.bounds = bounds;
    entry.count = count;
    return entry;
}

ControlEntry captionedRow (const char* base, ControlKind kind, const juce::String& caption, juce::Rectangle<int> bounds,
                          BindingScope scope)
{
    // Captioned buttons have no steps, positions or frames, so count is 0.
    auto entry = row (base, kind, bounds, 0, scope);
    entry.text = caption;
    return entry;
}

// LED rows and toggles keep their own size: only the position is used.
ControlEntry capRow (const char* base, ControlKind kind, int count, juce::Colour capColour, juce::Point<int> position,
                    BindingScope scope)
{
    // Width and height are zero because add positions these kinds with setTopLeftPosition and
    // never sizes them.
    auto entry = row (base, kind, { position.x, position.y, 0, 0 }, count, scope);
    entry.colour = capColour;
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
    return captionedRow (base, ControlKind::textButton, caption, bounds, scope);
}

ControlEntry momentaryButtonRow (const char* base, const juce::String& caption, juce::Rectangle<int> bounds,
                                BindingScope scope)
{
    return captionedRow (base, ControlKind::momentaryButton, caption, bounds, scope);
}

ControlEntry iconButtonRow (OrvIcons::Icon icon, juce::Colour colour, juce::Rectangle<int> bounds)
{
    // An empty base means add never binds this row, even with a tree present; the owner listens to
    // the button directly.
    auto entry = row ("", ControlKind::iconButton, bounds, 0, BindingScope::global);
    entry.icon = icon;
    entry.colour = colour;
    return entry;
}

ControlEntry ledCapsRow (const char* base, int buttons, juce::Colour capColour, juce::Point<int> position,
                        BindingScope scope)
{
    return capRow (base, ControlKind::ledRow, buttons, capColour, position, scope);
}

ControlEntry ledToggleRow (const char* base, juce::Colour capColour, juce::Point<int> position, BindingScope scope)
{
    // A single LED toggle needs no button count.
    return capRow (base, ControlKind::ledToggle, 0, capColour, position, scope);
}

ControlEntry comboBoxRow (const char* base, const juce::StringArray& items, juce::Rectangle<int> bounds,
                         BindingScope scope)
{
    auto entry = row (base, ControlKind::comboBox, bounds, 0, scope);
    entry.items = items;
    return entry;
}

juce::AudioProcessorValueTreeState* parameterTreeOf (const OrvDisplay& display)
{
    // Returning null instead of failing leaves the panel usable but unbound, since add and attach
    // both check parameters first.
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
    // The release order is explicit rather than left to member destruction. Every attachment is
    // gone before any control is destroyed.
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
    // LED kinds keep their own size, so only the top-left corner of the row's bounds is used.
    if (entry.kind == ControlKind::ledRow || entry.kind == ControlKind::ledToggle)
        control->setTopLeftPosition (entry.bounds.getPosition());
    else
        control->setBounds (entry.bounds);
    // The control is made a visible child before any attachment exists, so the attachment's
    // initial value lands on an attached component.
    owner.addAndMakeVisible (*control);

    // Binding needs a tree, a non-empty base and a kind other than iconButton. For example, base
    // "arprate" in layer scope with suffix "1" gives "arprate1".
    const bool bound = parameters != nullptr && *entry.base != 0 && entry.kind != ControlKind::iconButton;
    const auto id = bound ? boundParameterId (entry.base, entry.scope, layerSuffix, envelopeNumber) : juce::String();
    // Unbound rows still push an empty Attachment, so attachments stays index-aligned with
    // controls.
    auto attachment = bound ? attach (*control, entry, id) : Attachment {};
    controls.push_back (std::move (control));
    attachments.push_back (std::move (attachment));
    if (bound)
        bindings.push_back ({ controls.back().get(), id });
    return *controls.back();
}

std::unique_ptr<juce::Component> PanelControls::create (const ControlEntry& entry) const
{
    switch (entry.kind)
    {
        case ControlKind::fader:
        {
            auto fader = std::make_unique<ImageSlider>();
            fader->setSteps (entry.count);
            return fader;
        }
        case ControlKind::switchSlider: return std::make_unique<OrvSwitchSlider> (entry.count);
        case ControlKind::knob: return std::make_unique<FilmStripKnob> (entry.count);
        case ControlKind::textButton: return std::make_unique<OrvTextButton> (entry.text);
        case ControlKind::momentaryButton:
        {
            auto button = std::make_unique<OrvTextButton>();
            // Built through setup with true; this is the only difference from a textButton row.
            button->setup (entry.text, true);
            return button;
        }
        case ControlKind::iconButton:
            return std::make_unique<OrvIconButtonComponent> (OrvIcons::svgText (entry.icon), entry.colour);
        case ControlKind::ledRow: return std::make_unique<OrvButtonToggleSlider> (entry.count, entry.colour);
        case ControlKind::ledToggle: return std::make_unique<OrvToggleButton> (entry.colour);
        case ControlKind::comboBox:
        {
            auto box = std::make_unique<OrvComboBox>();
            box->applyPanelLook();
            // Ids start at 1 because a JUCE combo box reserves id 0 for no selection.
            box->addItemList (entry.items, 1);
            return box;
        }
    }
    // Reached only for a value outside ControlKind. A bare component lets add continue placing and
    // storing it.
    jassertfalse;
    return std::make_unique<juce::Component>();
}

PanelControls::Attachment PanelControls::attach (juce::Component& control, const ControlEntry& entry,
                                                 const juce::String& id)
{
    Attachment attachment;
    // The same guard as in add, so attach never dereferences a null tree.
    if (parameters == nullptr)
        return attachment;

    // The generic lambda hands each slider kind's concrete type, together with the display, to
    // OrvSliderAttachment.
    auto slider = [&] (auto& typed)
    { attachment.slider = std::make_unique<OrvSliderAttachment> (display, *parameters, id, typed); };
    switch (entry.kind)
    {
        // Each cast must name the type create builds for the same kind, so the two switches have
        // to change together.
        case ControlKind::fader: slider (static_cast<ImageSlider&> (control)); break;
        case ControlKind::switchSlider: slider (static_cast<OrvSwitchSlider&> (control)); break;
        case ControlKind::knob: slider (static_cast<FilmStripKnob&> (control)); break;
        case ControlKind::ledRow: slider (static_cast<OrvButtonToggleSlider&> (control)); break;
        // All three kinds are cast to juce::Button and bound through ButtonBinding.
        case ControlKind::textButton:
        case ControlKind::momentaryButton:
        case ControlKind::ledToggle:
            attachment.button = std::make_unique<ButtonBinding> (*parameters, id, static_cast<juce::Button&> (control));
            break;
        case ControlKind::comboBox:
            attachment.comboBox =
                std::make_unique<ComboBoxBinding> (*parameters, id, static_cast<juce::ComboBox&> (control));
            break;
        // add never passes icon buttons here, so the attachment stays empty.
        case ControlKind::iconButton: break;
    }
    return attachment;
}
