#pragma once

#include "ui/controls/OrvIcons.h"
#include "ui/controls/OrvSliderAttachment.h"
#include "ui/editor/PanelBindings.h"
#include <memory>
#include <vector>

class OrvDisplay;

// The kinds of control a panel builds from its control table.
enum class ControlKind
{
    fader,           // ImageSlider; `count` > 0 gives it that many steps for shift-snapping
    switchSlider,    // OrvSwitchSlider with `count` positions
    knob,            // FilmStripKnob with `count` frames
    textButton,      // OrvTextButton toggling on click, with the caption `text`
    momentaryButton, // OrvTextButton on only while held, with the caption `text`
    iconButton,      // OrvIconButtonComponent (momentary) showing `icon` in `colour`
    ledRow,          // OrvButtonToggleSlider of `count` LED buttons with the cap `colour`; it keeps its own size
    ledToggle,       // OrvToggleButton, one LED cap with the cap `colour`; it keeps its own size
    comboBox         // OrvComboBox with the panel look and the `items`, ids 1, 2, ... in order, so an
                     // attachment shows a parameter's step v as the item v + 1
};

// One row of a panel's control table: what to build, where, and which parameter it drives. A row
// with an empty base drives no parameter: its control is built and placed but not bound, and its
// owner listens to it.
struct ControlEntry
{
    const char* base = "";
    BindingScope scope = BindingScope::layer;
    ControlKind kind = ControlKind::fader;
    juce::Rectangle<int> bounds; // LED rows and LED toggles use only the position
    int count = 0;
    juce::String text;
    juce::Colour colour;
    juce::StringArray items;
    OrvIcons::Icon icon = OrvIcons::Icon::file;
};

// Table rows of the common kinds; the members they do not name keep their defaults.
ControlEntry faderRow (const char* base, juce::Rectangle<int> bounds,
                      BindingScope scope = BindingScope::layer);
ControlEntry switchRow (const char* base, int positions, juce::Rectangle<int> bounds,
                       BindingScope scope = BindingScope::layer);
ControlEntry knobRow (const char* base, int frames, juce::Rectangle<int> bounds,
                     BindingScope scope = BindingScope::layer);
ControlEntry textButtonRow (const char* base, const juce::String& caption, juce::Rectangle<int> bounds,
                           BindingScope scope = BindingScope::layer);
ControlEntry momentaryButtonRow (const char* base, const juce::String& caption, juce::Rectangle<int> bounds,
                                BindingScope scope = BindingScope::layer);
ControlEntry iconButtonRow (OrvIcons::Icon icon, juce::Colour colour, juce::Rectangle<int> bounds);
ControlEntry ledCapsRow (const char* base, int buttons, juce::Colour capColour, juce::Point<int> position,
                       BindingScope scope = BindingScope::layer);
ControlEntry ledToggleRow (const char* base, juce::Colour capColour, juce::Point<int> position,
                          BindingScope scope = BindingScope::layer);
ControlEntry comboBoxRow (const char* base, const juce::StringArray& items, juce::Rectangle<int> bounds,
                         BindingScope scope = BindingScope::layer);

// The parameter tree a panel binds to: that of the processor the display was built for, or null
// for a display on a bare model (the panel's controls then stay unbound).
juce::AudioProcessorValueTreeState* parameterTreeOf (const OrvDisplay& display);

// The controls of one panel and their attachments, built from a control table into the owning
// component. Each control is created, placed, added to the owner as a visible child and then
// bound by a new attachment (slider attachments report to the display), which sets it to the
// parameter's value. Children are added in table order. Attachments are released before the
// controls, last first. Message thread only; the owner, the display and the parameter tree must
// outlive the set.
class PanelControls
{
public:
    PanelControls (juce::Component& owner, OrvDisplay& display, const juce::String& layerSuffix,
                   int envelopeNumber = 0);
    ~PanelControls();

    // Builds, places, shows and binds one control (a row without a base is not bound); returns it.
    juce::Component& add (const ControlEntry& entry);
    void addAll (const std::vector<ControlEntry>& entries);

    // The control built from the index-th entry.
    juce::Component& operator[] (size_t index) const { return *controls[index]; }
    size_t size() const noexcept { return controls.size(); }

    // Every control that was bound, with its full parameter identifier, in table order.
    const PanelBindingList& getBindings() const noexcept { return bindings; }

private:
    struct Attachment
    {
        std::unique_ptr<OrvSliderAttachment> slider;
        std::unique_ptr<ButtonBinding> button;
        std::unique_ptr<ComboBoxBinding> comboBox;
    };

    std::unique_ptr<juce::Component> create (const ControlEntry& entry) const;
    Attachment attach (juce::Component& control, const ControlEntry& entry, const juce::String& id);

    juce::Component& owner;
    OrvDisplay& display;
    juce::AudioProcessorValueTreeState* parameters;
    juce::String layerSuffix;
    int envelopeNumber;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<Attachment> attachments; // after the controls: released first
    PanelBindingList bindings;

    JUCE_DECLARE_NON_COPYABLE (PanelControls)
};
