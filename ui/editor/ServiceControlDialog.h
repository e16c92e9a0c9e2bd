#pragma once

#include "engine/OrvRandom.h"
#include "ui/controls/OrvButtons.h"
#include "ui/editor/ServiceControlEntry.h"

#include <array>

class OrvCore;
class SynthEngineState;

// The voice calibration service dialog: twelve rows that edit the engine's calibration records,
// RANDOM with its INTENSITY knob, and OK. It lies over the front panel as a child of it while
// service mode is on; the front panel owns it, adds it and removes it (and sets and clears the
// service-mode flag) for SC and the panel switch, and refreshes the rows while service mode is on.
//
// OK removes the dialog from the front panel, repaints the panel and clears the service-mode flag.
// RANDOM scatters six values of every record around the middle by INTENSITY and refreshes the
// rows. A 200 ms timer, running for the dialog's whole life, refreshes the rows (knobs and lit
// state) only while the dialog is showing. Message thread only; the front panel and the processor
// must outlive the dialog.
class ServiceControlDialog : public juce::Component,
                             public juce::Button::Listener,
                             public juce::Slider::Listener,
                             public juce::Timer
{
public:
    // Builds the dialog for this front panel and processor and places it once on the panel
    // (centred on the point (panel width / 2, panel height / 2 - 90)); the panel's size must be set.
    // RANDOM draws from the given 15-bit source (the project's generator unless a test injects one).
    ServiceControlDialog (juce::Component& frontPanel, OrvCore& processor,
                          ServiceCalibration::RandomSource random = OrvRandom::next);
    ~ServiceControlDialog() override;

    // Makes every row also show the values touched on this display (not owned); null for none.
    void setDisplay (OrvDisplayParemterChangedCallback* display);

    // Brings every row up to its record.
    void refreshRows();

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback() override;

    static constexpr int numRows = VoiceTuningSet::count;
    static constexpr int refreshIntervalMs = 200;
    static constexpr juce::uint32 frameArgb = 0xff121212;
    static constexpr juce::uint32 outlineArgb = 0xffffffff;
    static constexpr juce::uint32 intensityCaptionArgb = 0xff888888;
    static const char* const title;

    // Row n (1..12) is rows[n - 1].
    ServiceControlEntry& getRow (int index) { return rows[(size_t) juce::jlimit (0, numRows - 1, index)]; }
    OrvKnobComponent& getIntensityKnob() noexcept { return intensity; }
    OrvTextButton& getRandomButton() noexcept { return randomButton; }
    OrvTextButton& getOkButton() noexcept { return okButton; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }

private:
    SynthEngineState& engineState() const;
    VoiceTuningSet& tuningSet() const;

    std::array<ServiceControlEntry, numRows> rows;
    OrvKnobComponent intensity;
    OrvTextButton randomButton;
    juce::Label titleLabel;
    juce::Component* frontPanel = nullptr;
    OrvCore* processor = nullptr;
    OrvTextButton okButton;
    ServiceCalibration::RandomSource random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ServiceControlDialog)
};
