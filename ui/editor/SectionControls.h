#pragma once

#include "ui/controls/OrvSliderAttachment.h"
#include "ui/editor/PanelBindings.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class OrvDisplay;

// The kinds of control a section panel is built from.
enum class SectionControlKind
{
    fader,       // ImageSlider, 50 x 125, default settings
    knob,        // FilmStripKnob with `positions` frames
    leverSwitch, // OrvSwitchSlider with `positions` positions
    textButton   // OrvTextButton with `caption`, a toggle
};

// One control of a section panel: the parameter's base identifier (the layer digit is appended),
// its kind, the frame or position count of knobs and switches, its bounds in the panel and the
// caption of a text button.
struct SectionControlSpec
{
    const char* baseId;
    SectionControlKind kind;
    int positions;
    juce::Rectangle<int> bounds;
    const char* caption = "";
};

// The parameter tree a panel binds to, reached through the processor the display was built for;
// null when the display has no processor.
juce::AudioProcessorValueTreeState* parameterStateOf (OrvDisplay& display);

// The controls of one section panel and their attachments, built from a table. For each entry,
// in table order, the control is created, given its bounds, added to the panel as a visible child
// and then bound to its layer's parameter: sliders through an OrvSliderAttachment that reports to
// the display, buttons through the framework's button attachment. A display without a processor
// leaves the controls unbound (and the binding list empty).
//
// Destruction releases every attachment first (last one first), then the controls (last one
// first), so no attachment outlives its control. Message thread only.
class SectionControls
{
public:
    SectionControls (juce::Component& panel, OrvDisplay& display, const juce::String& layerSuffix,
                     const std::vector<SectionControlSpec>& table);
    ~SectionControls();

    // The control made from the table entry with this index.
    juce::Component& operator[] (size_t index) const { return *controls[index]; }
    size_t size() const noexcept { return controls.size(); }

    // Every control that was bound, with the full identifier of its parameter, in table order.
    const PanelBindingList& getBindings() const noexcept { return bindings; }

private:
    template <typename Control>
    Control& place (std::unique_ptr<Control> control, const SectionControlSpec& spec);
    void add (const SectionControlSpec& spec);

    struct Attachment
    {
        std::unique_ptr<OrvSliderAttachment> slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> button;
    };

    juce::Component& panel;
    OrvDisplay& display;
    juce::AudioProcessorValueTreeState* state;
    juce::String layerSuffix;

    std::vector<std::unique_ptr<juce::Component>> controls;
    std::vector<Attachment> attachments;
    PanelBindingList bindings;

    JUCE_DECLARE_NON_COPYABLE (SectionControls)
};
