#pragma once

#include "ui/controls/OrvComboBox.h"
#include "ui/controls/OrvDisplayInterfaces.h"
#include "ui/controls/OrvKnobs.h"
#include "ui/editor/ServiceCalibration.h"

#include <array>

// One row of the voice calibration dialog: the row number, seven knobs that edit one calibration
// record (CUTOFF, VCO1, VCO2, ATTACK, DECAY, RELEASE, PAN) and an LCD readout of the value touched
// last. The row is lit while a voice that uses its record holds a note.
//
// Moving a knob writes its raw value and the derived value into the record at once (the voices
// read them) and shows the derived value in the readout; when a display is set, the same text is
// shown there too, titled "Voice <row number> <knob name>". Hovering a knob first brings it up to
// its record, then shows its value the same way, without writing the record. refreshFromVoice
// brings the knobs and the lit state up to the record without touching the record or the readout.
// Message thread only; the record is not owned and must outlive the row.
class ServiceControlEntry : public juce::Component,
                            public juce::Slider::Listener,
                            public OrvShowOnDisplayCallback
{
public:
    ServiceControlEntry();
    ~ServiceControlEntry() override;

    // Binds the row to its record and number (1..12) and builds its knobs and readout. Called once.
    void setup (int rowNumber, VoiceTuning& record);

    // The display that also shows the values touched (not owned); null for none.
    void setDisplay (OrvDisplayParemterChangedCallback* newDisplay) noexcept { display = newDisplay; }

    // Sets the knobs from the record without notification, copies its sounding flag, repaints.
    void refreshFromVoice();

    void paint (juce::Graphics&) override;
    void sliderValueChanged (juce::Slider*) override;
    void showOnDisplay (juce::Slider*) override;

    int getNumber() const noexcept { return number; }
    bool isLit() const noexcept { return sounding; }
    OrvKnobComponent& getKnob (VoiceTuning::Raw which) { return knobs[(size_t) which]; }
    const OrvLcdInfoLabelComponent& getReadout() const noexcept { return readout; }

    static constexpr juce::uint32 litArgb = 0xffffff89;
    static constexpr juce::uint32 unlitArgb = 0xff898989;
    static constexpr juce::uint32 numberArgb = 0x80171717;
    static constexpr juce::uint32 captionArgb = 0xcc171717;

    // The caption under a knob, as the dialog also draws it for INTENSITY.
    static void drawKnobCaption (juce::Graphics&, const juce::Slider& knob, juce::Colour colour, int gap);

private:
    // The knob's index in row order, -1 when it is not one of this row's knobs.
    int indexOf (const juce::Slider*) const noexcept;
    // Shows the record's value for the knob at this index in the readout and on the display.
    void showValue (int index);

    int number = 0;
    std::array<OrvKnobComponent, ServiceCalibration::numKnobs> knobs;
    OrvLcdInfoLabelComponent readout;
    VoiceTuning* record = nullptr;
    bool sounding = false;
    OrvDisplayParemterChangedCallback* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ServiceControlEntry)
};
