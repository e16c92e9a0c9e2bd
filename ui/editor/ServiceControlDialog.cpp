/*
 * Builds and runs the voice calibration dialog. The constructor lays out the title, RANDOM,
 * INTENSITY, OK and one row per calibration record, binding row n to record n - 1 of the engine's
 * tuning set. It then places the dialog on the front panel and starts the refresh timer. Rows are
 * brought up to their records by the timer while the dialog is showing, and again right after
 * RANDOM. OK detaches the dialog from the panel and clears the service-mode flag.
 */
#include "ui/editor/ServiceControlDialog.h"

#include "engine/SynthEngine.h"
#include "processor/OrvCore.h"
#include "ui/editor/ServiceDialogLayout.h"

const char* const ServiceControlDialog::title =
    "Service Control / Voice Tuning\nPlay a chord to tune it by ear.";

ServiceControlDialog::ServiceControlDialog (juce::Component& panel, OrvCore& core,
                                            ServiceCalibration::RandomSource randomSource)
    : frontPanel (&panel), processor (&core), random (std::move (randomSource))
{
    // An empty function falls back to the project generator, so randomise always has a callable
    // source.
    if (! random)
        random = OrvRandom::next;
    setSize (ServiceDialogLayout::dialogWidth, ServiceDialogLayout::dialogHeight);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setBounds (ServiceDialogLayout::titleBounds());
    addAndMakeVisible (titleLabel);

    randomButton.setup ("RANDOM", true);
    randomButton.setBounds (ServiceDialogLayout::randomBounds());
    randomButton.setToggleState (false, juce::dontSendNotification);
    randomButton.addListener (this);
    addAndMakeVisible (randomButton);

    intensity.setup ("INTENSITY");
    intensity.setBounds (ServiceDialogLayout::intensityBounds());
    intensity.addListener (this);
    // The knob's own notifications do nothing here; its value is read only when RANDOM is pressed.
    // The default 0.2 scatters values within 0.4..0.6.
    intensity.setValue (0.2, juce::sendNotificationAsync);
    addAndMakeVisible (intensity);

    okButton.setup ("OK", true);
    okButton.setBounds (ServiceDialogLayout::okBounds());
    okButton.setToggleState (false, juce::dontSendNotification);
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    for (int n = 1; n <= numRows; ++n)
    {
        auto& row = rows[(size_t) (n - 1)];
        row.setBounds (ServiceDialogLayout::rowBounds (n));
        // tuningSet() goes through processor, which the initializer list has already set.
        row.setup (n, tuningSet()[n - 1]);
        addAndMakeVisible (row);
    }

    // Uses the panel's current size, which must already be set. A 1000 x 800 panel gives (500 -
    // 312, 400 - 90 - 375) = (188, -65).
    setTopLeftPosition (ServiceDialogLayout::topLeftOnPanel (panel.getWidth(), panel.getHeight()));
    startTimer (refreshIntervalMs);
}

ServiceControlDialog::~ServiceControlDialog()
{
    // The timer stops before the rows it refreshes are destroyed.
    stopTimer();
}

SynthEngineState& ServiceControlDialog::engineState() const
{
    // The processor's engine and its state must exist whenever a row is bound or RANDOM and OK
    // act.
    return *processor->engine->getState();
}

VoiceTuningSet& ServiceControlDialog::tuningSet() const
{
    return *engineState().tuningSet;
}

void ServiceControlDialog::setDisplay (OrvDisplayParemterChangedCallback* display)
{
    for (auto& row : rows)
        row.setDisplay (display);
}

void ServiceControlDialog::refreshRows()
{
    for (auto& row : rows)
        row.refreshFromVoice();
}

void ServiceControlDialog::timerCallback()
{
    // isShowing is false while the dialog is detached or any parent is hidden, so a hidden dialog
    // never reads its records.
    if (isShowing())
        refreshRows();
}

void ServiceControlDialog::buttonClicked (juce::Button* button)
{
    // Both buttons are momentary: act on the click at the press, whose state reads on.
    if (! button->getToggleState())
        return;

    if (button == &okButton)
    {
        // After removal only the processor pointer is used, to clear the flag; the front panel
        // still owns the dialog.
        frontPanel->removeChildComponent (this);
        frontPanel->repaint();
        engineState().serviceDialogShown = false;
    }
    else if (button == &randomButton)
    {
        // The source is called six times per record; pan keeps its value.
        ServiceCalibration::randomise (tuningSet(), (float) intensity.getValue(), random);
        refreshRows();
    }
}

void ServiceControlDialog::paint (juce::Graphics& g)
{
    const auto frame = ServiceDialogLayout::frame();
    g.setColour (juce::Colour (frameArgb));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (juce::Colour (outlineArgb));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    // INTENSITY is the dialog's own knob, so the dialog draws its caption, 2 below the knob, with
    // the rows' caption drawer.
    ServiceControlEntry::drawKnobCaption (g, intensity, juce::Colour (intensityCaptionArgb), 2);
}
