/*
 * Implements one calibration row. setup binds a record and row number and builds the readout and
 * one knob per calibration value, storing each knob at its raw index so that knob index and
 * VoiceTuning::Raw always agree. Moving a knob writes the record through set; hovering first takes
 * the record's value into the knob; both then show the value. refreshFromVoice pulls the knobs and
 * the sounding flag from the record on the dialog's timer. Until setup runs, record is null and
 * every handler returns early.
 */
#include "ui/editor/ServiceControlEntry.h"

#include "ui/editor/ServiceDialogLayout.h"

ServiceControlEntry::ServiceControlEntry() = default;

ServiceControlEntry::~ServiceControlEntry() = default;

void ServiceControlEntry::setup (int rowNumber, VoiceTuning& newRecord)
{
    record = &newRecord;
    number = rowNumber;

    readout.setBounds (ServiceDialogLayout::readoutBounds());
    readout.setJustificationType (juce::Justification::centredRight);
    readout.setText ({}, juce::dontSendNotification);
    addAndMakeVisible (readout);

    for (const auto& entry : ServiceCalibration::knobs())
    {
        // Indexed by raw rather than by table position, so indexOf's result can be cast straight
        // back to a Raw.
        auto& knob = knobs[(size_t) entry.raw];
        knob.setup (entry.name);
        knob.setBounds (ServiceDialogLayout::knobBounds (entry.x));
        knob.addListener (this);
        // A double-click resets the knob to 0.5, the middle that RANDOM scatters around.
        knob.setDoubleClickReturnValue (true, 0.5);
        addAndMakeVisible (knob);
        knob.setShowOnDisplayCallback (this);
    }

    sounding = false;
    repaint();
}

void ServiceControlEntry::refreshFromVoice()
{
    if (record == nullptr)
        return;
    for (const auto& entry : ServiceCalibration::knobs())
        knobs[(size_t) entry.raw].setValue (record->get (entry.raw), juce::dontSendNotification);
    // A relaxed read is enough here: only the lit colour depends on it, and it is read again on
    // every refresh.
    sounding = record->sounding.load (std::memory_order_relaxed);
    repaint();
}

int ServiceControlEntry::indexOf (const juce::Slider* slider) const noexcept
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (slider == &knobs[i])
            return (int) i;
    // Any slider that is not one of this row's knobs is ignored by both handlers.
    return -1;
}

void ServiceControlEntry::sliderValueChanged (juce::Slider* slider)
{
    const int index = indexOf (slider);
    if (index < 0 || record == nullptr)
        return;

    // VoiceTuning::set clamps to 0..1 and stores the derived value alongside the raw one.
    record->set ((VoiceTuning::Raw) index, (float) knobs[(size_t) index].getValue());
    showValue (index);
}

void ServiceControlEntry::showOnDisplay (juce::Slider* slider)
{
    const int index = indexOf (slider);
    if (index < 0 || record == nullptr)
        return;

    // The record may have been replaced since the last refresh (a program load): hovering takes
    // the record's value into the knob and shows it, and never writes a stale knob value back.
    knobs[(size_t) index].setValue (record->get ((VoiceTuning::Raw) index), juce::dontSendNotification);
    showValue (index);
}

void ServiceControlEntry::showValue (int index)
{
    // The text comes from the record's derived value, not from the knob, so a pan knob at 0.25
    // reads "-0.5".
    const auto text = ServiceCalibration::readoutText (*record, (VoiceTuning::Raw) index);
    readout.setText (text, juce::dontSendNotification);
    if (display != nullptr)
        display->showText ("Voice " + juce::String (number) + " " + knobs[(size_t) index].getName(), text);
}

void ServiceControlEntry::drawKnobCaption (juce::Graphics& g, const juce::Slider& knob, juce::Colour colour,
                                           int gap)
{
    g.setColour (colour);
    // A fixed 14-point font squeezed to 0.8 width, drawn unclipped in an area 20 wider than the
    // knob.
    g.setFont (juce::Font ("dejavubold", 14.0f, juce::Font::plain).withHorizontalScale (0.8f));
    g.drawText (knob.getName(), ServiceDialogLayout::captionArea (knob.getBounds(), gap),
                juce::Justification::centred, false);
}

void ServiceControlEntry::paint (juce::Graphics& g)
{
    // The fill follows `sounding`, which only setup and refreshFromVoice change.
    g.setColour (juce::Colour (sounding ? litArgb : unlitArgb));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setColour (juce::Colour (numberArgb));
    g.setFont (juce::Font (50.0f, juce::Font::bold));
    // The number area starts 10 in and spans the full row size; the number is left-justified, so
    // the knobs paint over it.
    g.drawText (juce::String (number), ServiceDialogLayout::rowNumberArea (getWidth(), getHeight()),
                juce::Justification::left, false);

    for (const auto& knob : knobs)
        drawKnobCaption (g, knob, juce::Colour (captionArgb), 0);
}
