/*
 * Tests for the service calibration dialog. Most tests build a DialogRig, which puts the dialog on
 * a real render processor inside a headless panel and gives it a scripted random source; the
 * others call the ServiceCalibration helpers directly. Knob changes are checked against the
 * matching VoiceTuning record, its derived values and the row readout. Further tests cover the
 * random button and intensity, row lighting from gated voices, closing by OK, hover display and
 * layout. The last test renders the dialog, checks solid fill colours and saves the image to the
 * gallery.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "GalleryOutput.h"
#include "HeadlessWindow.h"
#include "RenderTestSupport.h"
#include "engine/SynthEngine.h"
#include "engine/SynthVoice.h"
#include "engine/VoiceManager.h"
#include "ui/controls/OrvLookAndFeel.h"
#include "ui/editor/ServiceControlDialog.h"
#include "ui/editor/ServiceDialogLayout.h"

#include <vector>

namespace
{
using Raw = VoiceTuning::Raw;

// A generator that hands out the values of a list in turn (repeating) and counts its calls.
struct ScriptedRandom
{
    std::vector<int> values;
    int calls = 0;

    ServiceCalibration::RandomSource source()
    {
        // The lambda captures this, so the ScriptedRandom must outlive every copy of the returned
        // source. Calls grows by one per draw, so with a list of six values the seventh call
        // returns values[0] again.
        return [this] { return values[(size_t) (calls++) % values.size()]; };
    }
};

// The dialog on a real processor, inside a front-panel stand-in that can be shown.
struct DialogRig
{
    orvtest::RenderRig rig;
    orvtest::HeadlessWindow panel { { 0, 0, 1614, 1004 } };
    ScriptedRandom random { { 0, 32767, 8192, 24576, 100, 30000 } };
    // Declared after rig, panel and random because its constructor takes all three. Members are
    // built in declaration order, so moving this line up would hand the dialog objects not yet
    // built.
    ServiceControlDialog dialog { panel, *rig.core, random.source() };

    SynthEngineState& state() { return *rig.engine().getState(); }
    // Returns a mutable reference into the engine's own tuning set, so a test can change a record
    // behind the dialog's back, as the hover test does.
    VoiceTuning& record (int index) { return (*state().tuningSet)[index]; }

    void open()
    {
        // The flag is set before the dialog joins the panel; timerCallback follows the engine only
        // while it is set, as RowOfASoundingVoiceLightsWhileTheDialogShows checks.
        state().serviceDialogShown = true;
        panel.addAndMakeVisible (dialog);
        panel.open();
    }

    // A press and a release at the button's centre, as the framework delivers them.
    static void press (juce::Component& b) { b.mouseDown (orvtest::mouseAt (b, centreOf (b))); }
    static void release (juce::Component& b) { b.mouseUp (orvtest::mouseAt (b, centreOf (b))); }
    static juce::Point<float> centreOf (juce::Component& c)
    {
        return c.getLocalBounds().toFloat().getCentre();
    }
};

// The derived value a knob's raw value drives (pan: the left gain).
float derivedOf (const VoiceTuning& r, Raw which)
{
    // Maps each knob to the one derived field the test compares; numRaw is not a knob and falls
    // through to 0.
    switch (which)
    {
        case VoiceTuning::Cutoff:     return r.cutoffOffset;
        case VoiceTuning::Detune:     return r.vco1Detune;
        case VoiceTuning::DetuneVco2: return r.vco2Detune;
        case VoiceTuning::Attack:     return r.attackFactor;
        case VoiceTuning::Decay:      return r.decayFactor;
        case VoiceTuning::Release:    return r.releaseFactor;
        case VoiceTuning::Pan:        return r.panLeft;
        case VoiceTuning::numRaw:     break;
    }
    return 0.0f;
}

TEST (ServiceDialog, KnobWritesRawAndDerivedValuesOfItsOwnRecord)
{
    struct Case { int row; Raw knob; double value; float derived; float panRight; const char* readout; };
    // The offset cases fit 4·(raw − 0.5)³, e.g. 0.8 → 4·0.027 = 0.108, and envelope factors are 1
    // plus that offset (0.8 → 1.108, read out as 110.8 %). The pan cases fit left = (1 − raw²)·4/3
    // and right = (1 − (1 − raw)²)·4/3, e.g. 0.25 → 1.25 and 0.5833334, read out as 2·raw − 1 =
    // −0.5.
    const Case cases[] {
        { 0, VoiceTuning::Cutoff, 0.8, 0.108f, 1.0f, "0.1080" },
        { 4, VoiceTuning::Detune, 0.0, -0.5f, 1.0f, "-0.5000" },
        { 11, VoiceTuning::DetuneVco2, 1.0, 0.5f, 1.0f, "0.5000" },
        { 2, VoiceTuning::Attack, 0.0, 0.5f, 1.0f, "50.0 %" },
        { 7, VoiceTuning::Release, 0.8, 1.108f, 1.0f, "110.8 %" },
        { 5, VoiceTuning::Pan, 0.0, 1.3333334f, 0.0f, "-1.0" },
        { 6, VoiceTuning::Pan, 1.0, 0.0f, 1.3333334f, "1.0" },
        { 9, VoiceTuning::Pan, 0.25, 1.25f, 0.5833334f, "-0.5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + " " + VoiceTuning::getRawName (c.knob) + " "
                      + juce::String (c.value));
        DialogRig d;
        auto& row = d.dialog.getRow (c.row);
        // sendNotificationSync runs the knob's listener before setValue returns, so the record can
        // be read on the next line without a message loop.
        row.getKnob (c.knob).setValue (c.value, juce::sendNotificationSync);

        const auto& r = d.record (c.row);
        EXPECT_FLOAT_EQ (r.get (c.knob), (float) c.value);
        EXPECT_NEAR (derivedOf (r, c.knob), c.derived, 1.0e-6f);
        EXPECT_NEAR (r.panRight.load(), c.panRight, 1.0e-6f);
        EXPECT_EQ (row.getReadout().getText(), c.readout);

        // Every other record keeps its neutral values.
        const float neutral = c.knob == VoiceTuning::DetuneVco2 ? 0.500001f : 0.5f;
        // Each case builds a fresh rig, so a record other than the knob's own that differs from
        // neutral means the knob wrote outside its own row.
        for (int other = 0; other < VoiceTuningSet::count; ++other)
        {
            if (other != c.row)
            {
                EXPECT_FLOAT_EQ (d.record (other).get (c.knob), neutral) << other;
            }
        }
    }
}

TEST (ServiceDialog, ReadoutFormatsEachKindOfValue)
{
    struct Case { Raw which; float raw; const char* text; };
    // Readouts depend only on the raw value: offset knobs show four decimals, envelope knobs show
    // their factor as a percentage with one decimal (0.5 → 100.0 %, 0.0 → 50.0 %), and pan shows
    // 2·raw − 1 with one decimal.
    const Case cases[] {
        { VoiceTuning::Cutoff, 0.5f, "0.0000" },     { VoiceTuning::Cutoff, 0.0f, "-0.5000" },
        { VoiceTuning::Detune, 1.0f, "0.5000" },     { VoiceTuning::DetuneVco2, 0.8f, "0.1080" },
        { VoiceTuning::Attack, 0.5f, "100.0 %" },    { VoiceTuning::Decay, 0.0f, "50.0 %" },
        { VoiceTuning::Release, 1.0f, "150.0 %" },   { VoiceTuning::Attack, 0.8f, "110.8 %" },
        { VoiceTuning::Pan, 0.5f, "0.0" },           { VoiceTuning::Pan, 0.0f, "-1.0" },
        { VoiceTuning::Pan, 1.0f, "1.0" },           { VoiceTuning::Pan, 0.25f, "-0.5" },
    };
    for (const auto& c : cases)
    {
        VoiceTuning record;
        record.set (c.which, c.raw);
        EXPECT_EQ (ServiceCalibration::readoutText (record, c.which), c.text)
            << VoiceTuning::getRawName (c.which) << " " << c.raw;
    }
    // A default record must carry pan gains of 1.0 on both sides, matching the neutral pan raw of
    // 0.5.
    VoiceTuning neutral;
    EXPECT_FLOAT_EQ (neutral.panLeft, 1.0f);
    EXPECT_FLOAT_EQ (neutral.panRight, 1.0f);
}

TEST (ServiceDialog, ScatteredValueFollowsIntensityAndStaysInRange)
{
    struct Case { int r; float intensity; float expected; };
    // Expected values follow (r / 32767 − 0.5) · intensity + 0.5, clamped to 0..1. For example,
    // draw 8192 at 0.5 gives about (0.25 − 0.5)·0.5 + 0.5 = 0.375, and intensity 0 gives 0.5 for
    // any draw.
    const Case cases[] {
        { 0, 1.0f, 0.0f },      { 32767, 1.0f, 1.0f },   { 16384, 0.0f, 0.5f },  { 0, 0.0f, 0.5f },
        { 8192, 0.5f, (8192.0f / 32767.0f - 0.5f) * 0.5f + 0.5f },
        { 0, 2.0f, 0.0f },      { 32767, 2.0f, 1.0f },   // clamped
        { 40000, 1.0f, 1.0f },  { -3, 1.0f, 0.0f },      // draws outside 0..32767 brought into it
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ServiceCalibration::scatteredValue (c.r, c.intensity), c.expected)
            << c.r << " at " << c.intensity;
}

TEST (ServiceDialog, RandomDrawsSixValuesPerRecordInOrderAndLeavesPan)
{
    VoiceTuningSet set;
    for (int i = 0; i < VoiceTuningSet::count; ++i)
        set[i].set (VoiceTuning::Pan, 0.3f);
    int calls = 0;
    // The n-th call returns (n · 977) mod 32768, so the value for record i, knob k can be
    // recomputed below from draw index 6·i + k.
    ServiceCalibration::randomise (set, 0.6f, [&calls] { return (calls++ * 977) % 32768; });

    // Six draws per record, one per knob in the listed order, and none for pan.
    EXPECT_EQ (calls, 6 * VoiceTuningSet::count);
    const Raw order[] { VoiceTuning::Cutoff, VoiceTuning::Detune, VoiceTuning::DetuneVco2,
                        VoiceTuning::Attack, VoiceTuning::Decay, VoiceTuning::Release };
    for (int i = 0; i < VoiceTuningSet::count; ++i)
    {
        for (int k = 0; k < 6; ++k)
        {
            const float v = ServiceCalibration::scatteredValue (((6 * i + k) * 977) % 32768, 0.6f);
            EXPECT_FLOAT_EQ (set[i].get (order[k]), v) << i << " " << k;
            // At intensity 0.6 every scattered value lies within 0.5 ± 0.3, so from 0.2 to 0.8,
            // with a small tolerance for rounding.
            EXPECT_GE (v, 0.2f - 1.0e-6f);
            EXPECT_LE (v, 0.8f + 1.0e-6f);
        }
        EXPECT_FLOAT_EQ (set[i].cutoffOffset, VoiceTuning::offsetFor (set[i].cutoff));
        EXPECT_FLOAT_EQ (set[i].releaseFactor, VoiceTuning::factorFor (set[i].release));
        EXPECT_FLOAT_EQ (set[i].pan, 0.3f);
        // Pan raw stays 0.3 and its left gain stays (1 − 0.3²)·4/3, so randomise leaves pan and
        // its gains alone.
        EXPECT_FLOAT_EQ (set[i].panLeft, (1.0f - 0.09f) * 1.3333334f);
    }

    // At intensity 0 the draw has no effect: each knob lands exactly on 0.5 whatever the source
    // returns.
    ServiceCalibration::randomise (set, 0.0f, [] { return 12345; });
    for (int i = 0; i < VoiceTuningSet::count; ++i)
        for (auto which : order)
            EXPECT_EQ (set[i].get (which), 0.5f);
}

TEST (ServiceDialog, RandomButtonScattersEveryRecordOncePerPressAndRefreshesTheKnobs)
{
    DialogRig d;
    d.open();
    auto& button = d.dialog.getRandomButton();
    DialogRig::press (button);
    // The press alone consumes every draw, six per record.
    EXPECT_EQ (d.random.calls, 6 * VoiceTuningSet::count);
    DialogRig::release (button);
    EXPECT_EQ (d.random.calls, 6 * VoiceTuningSet::count); // the release click does nothing

    // INTENSITY starts at 0.2: draws of 0 and 32767 give 0.4 and 0.6.
    EXPECT_FLOAT_EQ (d.record (0).cutoff, 0.4f);
    EXPECT_FLOAT_EQ (d.record (0).detune, 0.6f);
    // Pan is not scattered, so it keeps its neutral 0.5.
    EXPECT_FLOAT_EQ (d.record (0).pan, 0.5f);
    // After the press, every knob of every row must show its record's new value, not the value it
    // held before.
    for (int i = 0; i < VoiceTuningSet::count; ++i)
        for (const auto& entry : ServiceCalibration::knobs())
            EXPECT_NEAR (d.dialog.getRow (i).getKnob (entry.raw).getValue(), d.record (i).get (entry.raw),
                         1.0e-7);
}

TEST (ServiceDialog, EachRecordServesOneVoiceOfEachLayer)
{
    for (int record = 0; record < VoiceTuningSet::count; ++record)
    {
        // Each record serves one upper-layer and one lower-layer voice, and recordIndexFor with
        // layer names "2" and "1" must map each of them back to the same record.
        const auto voices = ServiceCalibration::voicesForRecord (record);
        EXPECT_EQ (VoiceTuningSet::recordIndexFor ("2", voices.upper), record);
        EXPECT_EQ (VoiceTuningSet::recordIndexFor ("1", voices.lower), record);
    }
    EXPECT_EQ (ServiceCalibration::voicesForRecord (0).lower, 7);
    EXPECT_EQ (ServiceCalibration::voicesForRecord (5).lower, 0);
    EXPECT_EQ (ServiceCalibration::voicesForRecord (11).upper, 11);
}

TEST (ServiceDialog, RowOfASoundingVoiceLightsWhileTheDialogShows)
{
    DialogRig d;
    d.rig.set ("keymode", 0.0f); // both layers play every note
    d.rig.preroll();
    d.rig.noteOn (0, 60);
    d.rig.render (d.rig.block);

    const auto gated = [&] (SynthEngineLayer* layer, int voice)
    { return layer->getVoiceManager()->getVoice (voice).isGated(); };
    // A row counts as lit when the voice its record serves in either layer is gated.
    auto expectedLit = [&] (int record)
    {
        const auto voices = ServiceCalibration::voicesForRecord (record);
        return gated (d.rig.engine().getUpperLayer(), voices.upper)
               || gated (d.rig.engine().getLowerLayer(), voices.lower);
    };

    d.dialog.timerCallback(); // not shown yet: nothing follows the engine
    for (int i = 0; i < ServiceControlDialog::numRows; ++i)
        EXPECT_FALSE (d.dialog.getRow (i).isLit()) << i;

    d.open();
    d.dialog.timerCallback();
    int lit = 0;
    for (int i = 0; i < ServiceControlDialog::numRows; ++i)
    {
        EXPECT_EQ (d.dialog.getRow (i).isLit(), expectedLit (i)) << i;
        lit += d.dialog.getRow (i).isLit() ? 1 : 0;
    }
    EXPECT_EQ (lit, 2); // one voice of each layer

    // After the note ends and a block renders, the next timer tick must clear both rows.
    d.rig.noteOff (d.rig.position, 60);
    d.rig.render (d.rig.block);
    d.dialog.timerCallback();
    for (int i = 0; i < ServiceControlDialog::numRows; ++i)
        EXPECT_FALSE (d.dialog.getRow (i).isLit()) << i;
}

TEST (ServiceDialog, OkClosesTheDialogAndLeavesServiceMode)
{
    DialogRig d;
    d.open();
    // open adds the dialog to the panel; OK must remove it again and clear the shown flag.
    ASSERT_EQ (d.dialog.getParentComponent(), &d.panel);
    auto& ok = d.dialog.getOkButton();
    DialogRig::press (ok);
    EXPECT_FALSE (d.state().serviceDialogShown.load());
    EXPECT_EQ (d.dialog.getParentComponent(), nullptr);
    // The release after closing must not reopen the dialog or otherwise touch service mode.
    DialogRig::release (ok);
    EXPECT_FALSE (d.state().serviceDialogShown.load());
}

TEST (ServiceDialog, HoverShowsTheRecordAndNeverWritesAStaleKnobBack)
{
    DialogRig d;
    d.open();
    orvtest::RecordingDisplay display;
    d.dialog.setDisplay (&display);
    auto& row = d.dialog.getRow (2);
    auto& knob = row.getKnob (VoiceTuning::Cutoff);

    d.record (2).set (VoiceTuning::Cutoff, 0.8f); // a program load since the last refresh
    // Entering the knob loads the record's current raw into the knob rather than writing the
    // knob's older value back.
    knob.mouseEnter (orvtest::mouseAt (knob, { 16.0f, 16.0f }));
    EXPECT_FLOAT_EQ (d.record (2).cutoff, 0.8f);
    EXPECT_NEAR (knob.getValue(), 0.8, 1.0e-7);
    EXPECT_EQ (row.getReadout().getText(), "0.1080");
    ASSERT_EQ (display.reports.size(), 1u);
    EXPECT_EQ (display.reports[0].kind, "text");
    // The display numbers rows from 1, so row 2 reports as Voice 3, followed by the knob name, a
    // bar and the readout.
    EXPECT_EQ (display.reports[0].id, "Voice 3 CUTOFF|0.1080");

    // A double-click returns the knob to the middle and writes that at once.
    knob.mouseDoubleClick (orvtest::mouseAt (knob, { 16.0f, 16.0f }));
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_FLOAT_EQ (d.record (2).cutoff, 0.5f);
    EXPECT_EQ (row.getReadout().getText(), "0.0000");
}

TEST (ServiceDialog, SitsOnThePanelAsLaidOut)
{
    DialogRig d;
    // Rows sit 51 pixels apart: row 0 starts at y 82, so row 11 starts at 82 + 11·51 = 643 and
    // ends at 693.
    EXPECT_EQ (d.dialog.getBounds(), juce::Rectangle<int> (495, 37, 625, 750));
    EXPECT_EQ (d.dialog.getRow (0).getBounds(), juce::Rectangle<int> (32, 82, 561, 50));
    EXPECT_EQ (d.dialog.getRow (11).getBounds().getBottom(), 693);
    EXPECT_EQ (d.dialog.getRandomButton().getBounds(), juce::Rectangle<int> (505, 22, 80, 50));
    EXPECT_EQ (d.dialog.getIntensityKnob().getBounds(), juce::Rectangle<int> (415, 18, 40, 40));
    EXPECT_EQ (d.dialog.getOkButton().getBounds(), juce::Rectangle<int> (262, 700, 100, 25));
    // With 2, the caption sits 2 pixels below the knob's bottom at 58 (so y 60), is 10 high and
    // extends 10 pixels past the knob on each side.
    EXPECT_EQ (ServiceDialogLayout::captionArea (d.dialog.getIntensityKnob().getBounds(), 2),
               juce::Rectangle<int> (405, 60, 60, 10));
    // INTENSITY starts at 0.2.
    EXPECT_NEAR (d.dialog.getIntensityKnob().getValue(), 0.2, 1.0e-7);
}

TEST (ServiceDialog, RendersWithOneRowLit)
{
    OrvSharedLookAndFeel lookAndFeel;
    DialogRig d;
    // Setting sounding directly lets refreshRows light row 3 without a timer tick or a playing
    // voice.
    d.record (3).sounding = true;
    d.record (3).set (VoiceTuning::Cutoff, 0.7f);
    d.record (5).set (VoiceTuning::Pan, 0.2f);
    d.dialog.refreshRows();
    d.dialog.getRow (0).getKnob (VoiceTuning::Attack).setValue (0.8, juce::sendNotificationSync);
    d.dialog.getRow (3).getKnob (VoiceTuning::Cutoff).mouseEnter (orvtest::mouseAt (d.dialog.getRow (3), {}));
    d.dialog.getRow (5).getKnob (VoiceTuning::Pan).mouseEnter (orvtest::mouseAt (d.dialog.getRow (5), {}));

    const auto image = d.dialog.createComponentSnapshot (d.dialog.getLocalBounds(), true, 1.0f);
    // Solid fills only: a point right of the PAN knob in a lit and an unlit row, and the frame.
    const auto rowPoint = [] (int index)
    { return ServiceDialogLayout::rowBounds (index + 1).getTopLeft() + juce::Point<int> (540, 25); };
    const auto pixel = [&image] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };
    // rowBounds is given index + 1 to reach the bounds of getRow (index), so rowPoint (3) falls in
    // the sounding row and rowPoint (4) in an unlit one.
    EXPECT_EQ (pixel (rowPoint (3)), juce::Colour (ServiceControlEntry::litArgb));
    EXPECT_EQ (pixel (rowPoint (4)), juce::Colour (ServiceControlEntry::unlitArgb));
    EXPECT_EQ (pixel ({ 20, 720 }), juce::Colour (ServiceControlDialog::frameArgb));

    // The snapshot is also saved to the gallery, and the test fails if it cannot be written.
    EXPECT_TRUE (orvtest::writeGalleryImage (image, "service-dialog.png"));
}
} // namespace
