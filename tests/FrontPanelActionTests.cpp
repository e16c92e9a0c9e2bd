/*
 * Drives an open editor's front panel the way a user and a host would, and checks the parameters,
 * engine state and components that result. It covers the layer clipboard, undo and redo, service
 * mode with the calibration lock, and the preset browser and save. Each test builds a PanelRig,
 * which makes a fresh home, a core and an editor, in that order. The helpers set parameters,
 * snapshot every normalised value by identifier, and compare snapshots taken before and after an
 * action. Host timing is reproduced by hand: recordChanges feeds the undo manager and
 * timerCallback is one panel tick, so the order of those calls decides how undo steps are grouped.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "NonUtf8Bytes.h"
#include "EditorTestSupport.h"
#include "PresetMenuTestSupport.h"
#include "ProgramFixtures.h"
#include "TestHome.h"
#include "params/Params.h"
#include "ui/editor/OrvLayerComponent.h"
#include "ui/editor/ServiceControlDialog.h"
#include "ui/presets/OrvPresetBrowserComponent.h"
#include "ui/presets/PresetBrowser.h"
#include <cstdlib>
#include <map>
#include <set>

namespace
{
using orvtest::OpenEditor;
using Action = OrvScalableComponent::Action;

// The per-layer parameter bases, in the processor's order: the attributes of a layer clipboard
// text after "version".
const char* const layerBases[] = {
    "assignmode", "pan", "finetune", "vcotone", "drivetone", "resonancetone", "envtone", "arprate", "arpsync",
    "arprange", "arpmode", "lforate", "lfosync", "lfodelay", "lfowaveform", "lfotrigger", "vcomodulatorlfoamount",
    "vcomodulatorenvamount", "vcomodulatorvcodestination", "vcomodulatorpwmamount", "vcomodulatorpwmsource",
    "vcomodulatorpwmsourceinv", "paramattackenv1", "paramdecayenv1", "paramsustainenv1", "paramreleaseenv1",
    "paramkeyfollowenv1", "paramattackenv2", "paramdecayenv2", "paramsustainenv2", "paramreleaseenv2",
    "paramkeyfollowenv2", "vcomix", "vco1crossamount", "vco1range", "vco1wave", "vco2range", "vco2wave",
    "vco2finetune", "vco2sync", "vco2lowfreq", "paramhpcutoff", "paramfiltercutoff", "paramfilterresonance",
    "paramfilterslope", "paramfilterenvelope", "paramfilterenvelopesource", "paramfilterlfo",
    "paramfilterkeyfollow", "paramfiltervelocity", "paramvcaamount", "paramvcalfoamount", "paramvcavelocityamount",
    "mpeCutoff", "mpeVolume", "unisonoVoices", "unisonoDetune", "unisonoSpread", "arpextramode"
};
// The bases that every accepted layer paste resets to 0 on the shown layer; each also appears in
// layerBases.
const char* const toneBases[] = { "vcotone", "drivetone", "resonancetone", "envtone", "arpextramode" };

// Makes the suffix that turns a base into a parameter identifier, e.g. "pan" with layer 2 gives
// "pan2".
juce::String digit (int layer)
{
    return juce::String (layer);
}

// When no parameter has this identifier, records a test failure that names it.
juce::AudioProcessorParameter& param (OrvCore& core, const juce::String& id)
{
    auto* p = core.params->getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

// A panelmodelowhigh of 1 shows layer 2 and 0 shows layer 1; clipboard copy and paste act on
// whichever layer this selects.
void showLayer (OrvCore& core, int layer)
{
    orvtest::setParam (core, "panelmodelowhigh", layer == 2 ? 1.0f : 0.0f);
}

// Every parameter's normalised value by identifier.
std::map<juce::String, float> allValues (OrvCore& core)
{
    // Keyed by paramID so that two snapshots line up by identifier, and std::map equality compares
    // both keys and values.
    std::map<juce::String, float> values;
    for (auto* p : core.getParameters())
        values[dynamic_cast<juce::AudioProcessorParameterWithID&> (*p).paramID] = p->getValue();
    return values;
}

// Gives every parameter of the layer its own value, different for the two layers and never 0.
void fillLayer (OrvCore& core, int layer)
{
    // Worked numbers: the 59 bases get i from 1 to 59. Layer 1 gets i/61, from about 0.016 to
    // 0.967, and layer 2 gets 1 - i/122, from about 0.992 down to 0.516. The two formulas agree
    // only at i = 40.67, so no base gets the same raw value on both layers.
    int i = 0;
    for (auto* base : layerBases)
    {
        const float v = (float) (++i) / 61.0f;
        // Bases that already end in a digit still get the layer appended, e.g. "paramattackenv1"
        // on layer 2 becomes "paramattackenv12".
        orvtest::setParam (core, base + digit (layer), layer == 1 ? v : 1.0f - v * 0.5f);
    }
}

// One mouse press and release on a button, as the framework delivers them.
void press (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    juce::Component& target = button;
    // A press with the left button, then a release at the same point; a JUCE button fires its
    // click on the release by default, so both halves are needed.
    target.mouseDown (orvtest::mouseAt (button, centre, juce::ModifierKeys::leftButtonModifier));
    target.mouseUp (orvtest::mouseAt (button, centre));
}

// The parameter tree hands parameter changes to the undo manager when it copies them into its
// state, which its own timer does several times a second in a running host.
void recordChanges (OrvCore& core)
{
    // Tests call this after each change in place of that timer, so the undo manager holds exactly
    // the changes made so far.
    core.params->valueTreeState->copyState();
}

juce::Slider& sliderFor (OrvScalableComponent& panel, const juce::String& id)
{
    // Returns the first binding for this identifier whose control is a Slider; bindings with other
    // kinds of control are skipped.
    for (const auto& b : panel.getAllBindings())
        if (b.parameterId == id)
            if (auto* slider = dynamic_cast<juce::Slider*> (b.control))
                return *slider;
    ADD_FAILURE() << "no slider for " << id;
    // On no match the caller still gets a usable reference: a function-static slider bound to no
    // parameter, so moving it changes nothing.
    static juce::Slider none;
    return none;
}

// Members are initialised in declaration order, so the home is fresh before the core reads it and
// the core exists before the editor. Destruction runs in reverse, so the editor goes first.
struct PanelRig
{
    juce::File home = orvtest::useFreshHome();
    OrvCore core;
    // Held by pointer so that a test can close the editor and open a new one on the same core.
    std::unique_ptr<OpenEditor> open = std::make_unique<OpenEditor> (core);

    OrvScalableComponent& panel() { return open->panel(); }
    juce::UndoManager& undo() { return core.params->undoManager; }
    SynthEngineState& engine() { return orvtest::engineState (core); }
    VoiceTuningSet& calibration() { return orvtest::calibration (core); }
    ServiceControlDialog& dialog() { return *panel().getServiceDialog(); }
    // Open means both attached to this panel and visible; a detached dialog can still be reached
    // through getServiceDialog.
    bool dialogOpen() { return dialog().getParentComponent() == &panel() && dialog().isVisible(); }
};

//==============================================================================
// Layer clipboard

TEST (FrontPanelActions, CopyWritesTheShownLayerAndPasteGivesItToTheOtherLayer)
{
    // Runs both directions, each with a new rig so no state carries over; 3 - from picks the other
    // layer (1 gives 2, 2 gives 1).
    for (int from : { 1, 2 })
    {
        const int to = 3 - from;
        PanelRig rig;
        auto& core = rig.core;
        fillLayer (core, 1);
        fillLayer (core, 2);

        showLayer (core, from);
        // The text is written from the layer on display, which showLayer has just chosen.
        const auto text = rig.panel().createLayerClipboardText();
        // the framework's text form: declaration, a blank line, CR LF line ends
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                      "<programlayer version=\"1\" "));

        // the attributes: "version", then every layer base in the processor's order
        const auto layer = juce::parseXML (text);
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (layer->getTagName(), "programlayer");
        // One version attribute plus the 59 bases gives 60 attributes.
        ASSERT_EQ (layer->getNumAttributes(), 1 + (int) std::size (layerBases));
        EXPECT_EQ (layer->getAttributeName (0), "version");
        for (int i = 0; i < (int) std::size (layerBases); ++i)
            EXPECT_EQ (layer->getAttributeName (i + 1), layerBases[i]);

        // The snapshot comes after the switch, because a paste writes to whichever layer is shown
        // at the time of the paste.
        showLayer (core, to);
        const auto before = allValues (core);
        int differing = 0;
        for (auto* base : layerBases)
            differing += before.at (base + digit (from)) != before.at (base + digit (to)) ? 1 : 0;
        // Checks that more than 50 of the 59 values differ between the two layers before the
        // paste.
        EXPECT_GT (differing, 50); // the paste has something to move

        ASSERT_TRUE (rig.panel().applyLayerClipboardText (text));

        const auto after = allValues (core);
        std::set<juce::String> pasted;
        for (auto* base : layerBases)
        {
            EXPECT_EQ (after.at (base + digit (to)), before.at (base + digit (from))) << base << " from " << from;
            pasted.insert (base + digit (to));
        }
        // Everything outside the pasted identifiers must be unchanged, including the source layer
        // and the global parameters.
        for (const auto& [id, value] : before)
        {
            if (pasted.count (id) == 0)
            {
                EXPECT_EQ (after.at (id), value) << id << " moved";
            }
        }
        // Names one base that ends in a digit on its own, to show that its suffixed identifier
        // (e.g. "paramattackenv12") is matched.
        EXPECT_EQ (after.at ("paramattackenv1" + digit (to)), before.at ("paramattackenv1" + digit (from)));
    }
}

// Counts, per parameter index, the change reports the core sends to its listeners.
struct HostReports : juce::AudioProcessorListener
{
    std::map<int, int> changes; // parameter index -> reports

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST (FrontPanelActions, PasteOntoTheSameLayerKeepsItsValuesAndReportsEachOfItsParameters)
{
    PanelRig rig;
    auto& core = rig.core;
    fillLayer (core, 2);
    showLayer (core, 2);
    const auto text = rig.panel().createLayerClipboardText();
    const auto before = allValues (core);

    HostReports host;
    // Attached only around the paste, so the reports caused by fillLayer are not counted.
    core.addListener (&host);
    ASSERT_TRUE (rig.panel().applyLayerClipboardText (text));
    core.removeListener (&host);

    // The values pasted are the ones already held, yet each layer parameter must still be reported
    // at least once.
    EXPECT_EQ (allValues (core), before);
    std::set<int> layerIndexes;
    for (auto* base : layerBases)
        layerIndexes.insert (param (core, base + juce::String ("2")).getParameterIndex());
    for (int index : layerIndexes)
        EXPECT_GE (host.changes[index], 1) << core.getParameters()[index]->getName (50);
    // A report for any index outside layer 2's parameters fails here.
    for (const auto& [index, count] : host.changes)
        EXPECT_EQ (layerIndexes.count (index), 1u) << core.getParameters()[index]->getName (50) << " reported";
}

TEST (FrontPanelActions, PastedLayerIsAppliedWhateverItsVersion)
{
    // Covers versions 1 and 2, a non-numeric version and no version attribute, all of which must
    // be applied.
    for (const juce::String version : { " version=\"1\"", " version=\"2\"", " version=\"x\"", "" })
    {
        PanelRig rig;
        showLayer (rig.core, 1);
        // Set away from 0.25 so that the paste shows.
        orvtest::setParam (rig.core, "pan1", 0.9f);
        EXPECT_TRUE (rig.panel().applyLayerClipboardText ("<programlayer" + version + " pan=\"0.25\"/>"));
        EXPECT_FLOAT_EQ (orvtest::valueOf (rig.core, "pan1"), 0.25f) << version;
    }
}

// Text from the clipboard comes from any program. Texts that are no layer change nothing; a layer
// with bad attributes resets the shown layer's tone parameters (as every layer paste does) and
// moves only the parameters listed, and nothing ever moves outside the shown layer. In the texts
// "{shown}" and "{other}" stand for the layer digits.
TEST (FrontPanelActions, BadClipboardTextsMoveNothingOutsideTheirRules)
{
    juce::String junk;
    // A fixed seed makes every run use the same junk.
    juce::Random random (7);
    for (int i = 0; i < 400; ++i)
    {
        // The range excludes its end, so code points run from 1 up to just below 0x10fff0.
        auto c = (juce::juce_wchar) random.nextInt ({ 1, 0x10fff0 });
        // Surrogate values 0xd800 to 0xdfff cannot stand alone as a character, so they are
        // replaced with '<'.
        if (c >= 0xd800 && c < 0xe000)
            c = '<';
        junk += juce::String::charToString (c);
    }

    struct Case
    {
        const char* what;
        juce::String text;
        // When true, the expected values start from a reset of toneBases on the shown layer.
        bool isLayer;                          // accepted as a layer: the tone parameters reset
        std::map<juce::String, float> changes; // shown layer's base -> value afterwards
    };
    const Case cases[] = {
        { "empty", "", false, {} },
        { "not XML", "pan=0.3 finetune=0.3", false, {} },
        { "binary junk", junk, false, {} },
        { "binary junk behind a root", "<programlayer pan=\"0.3\" " + junk + "/>", false, {} },
        { "unfinished element", "<programlayer version=\"1\" pan=\"0.3\"", false, {} },
        { "another root", "<orv version=\"1\" pan=\"0.3\"/>", false, {} },
        { "root differing in case", "<ProgramLayer version=\"1\" pan=\"0.3\"/>", false, {} },
        { "layer inside another root", "<x><programlayer version=\"1\" pan=\"0.3\"/></x>", false, {} },
        { "document type with entities",
          "<!DOCTYPE programlayer [<!ENTITY v \"0.3\">]><programlayer version=\"1\" pan=\"&v;\"/>", false, {} },
        { "non-finite values",
          "<programlayer version=\"1\" pan=\"nan\" finetune=\"inf\" vcomix=\"-inf\" lforate=\"1e999\" "
          "arprate=\"-1e999\" vcotone=\"nan\" paramattackenv1=\"NaN\" mpeCutoff=\"infinity\"/>",
          true, {} },
        { "out of range and not numbers",
          "<programlayer version=\"1\" pan=\"1e300\" finetune=\"-5\" vcomix=\"2\" drivetone=\"7\" "
          "lfodelay=\"abc\"/>",
          true,
          { { "pan", 1.0f }, { "finetune", 0.0f }, { "vcomix", 1.0f }, { "drivetone", 1.0f },
            { "lfodelay", 0.0f } } },
        { "unknown names",
          "<programlayer version=\"1\" foo=\"0.3\" PAN=\"0.3\" mpecutoff=\"0.3\" pan{shown}=\"0.3\"/>",
          true, {} },
        { "other layer's and global identifiers",
          "<programlayer version=\"1\" pan{other}=\"0.3\" paramattackenv1{other}=\"0.3\" "
          "vcotone{other}=\"0.3\" mastervolume=\"0.3\" panelmodelowhigh=\"0.5\" keymode=\"0.3\" "
          "engineoff=\"1\" midilearn=\"1\" presetup=\"1\"/>",
          true, {} },
    };

    for (int shown : { 1, 2 })
    {
        PanelRig rig;
        auto& core = rig.core;
        // Both layers are filled so that any stray move to either one shows in the comparison.
        fillLayer (core, 1);
        fillLayer (core, 2);
        showLayer (core, shown);
        const auto before = allValues (core);

        for (const auto& c : cases)
        {
            // e.g. with layer 2 shown, "pan{other}" becomes "pan1" and "pan{shown}" becomes
            // "pan2".
            const auto text = c.text.replace ("{shown}", digit (shown)).replace ("{other}", digit (3 - shown));
            EXPECT_EQ (rig.panel().applyLayerClipboardText (text), c.isLayer) << c.what;

            // Builds the expectation in order: first the untouched snapshot, then the tone reset,
            // then the case's own values, so a listed tone base overrides its reset.
            auto expected = before;
            if (c.isLayer)
                for (auto* base : toneBases)
                    expected[base + digit (shown)] = 0.0f;
            for (const auto& [base, value] : c.changes)
                expected[base + digit (shown)] = value;

            const auto after = allValues (core);
            for (const auto& [id, value] : expected)
                EXPECT_EQ (after.at (id), value) << c.what << ": " << id << " (layer " << shown << " shown)";

            // back to the start for the next case
            for (const auto& [id, value] : before)
                orvtest::setParam (core, id, value);
        }
    }
}

// The framework reads the clipboard's text as the bytes another program put there, whether they are
// UTF-8 or not, and its XML reader steps past the end of bytes that are not: a paste of such text
// moves nothing, and the same document with the bytes in UTF-8 is a layer. The clipboard's string
// is made here as the framework makes it, keeping the bytes as they are.
TEST (FrontPanelActions, ClipboardTextThatIsNotUtf8IsNoLayer)
{
    const auto asClipboardText = [] (const std::string& bytes)
    {
        // Builds the string from a raw byte range, with no check that the bytes are valid UTF-8.
        return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    };
    // Success shows as pan1 becoming 0.25. fillLayer starts pan1 at 2/61, about 0.033.
    const std::string layer = "<programlayer version=\"1\" pan=\"0.25\"/>";

    PanelRig rig;
    auto& core = rig.core;
    fillLayer (core, 1);
    showLayer (core, 1);
    const auto before = allValues (core);
    struct Text
    {
        std::string text;
        bool isUtf8;
        std::string what;
    };
    std::vector<Text> texts;
    // Each row, combined with each tail length, is placed in an XML comment both before and after
    // the layer. Whether that text counts as a layer follows the row's valid flag.
    for (const auto& row : orvtest::nonUtf8Rows())
        for (const auto tail : orvtest::nonUtf8Tails())
        {
            const auto what = row.what + ", " + std::to_string (tail) + " bytes after them, in a comment ";
            texts.push_back ({ "<!--" + orvtest::embedded (row, tail) + "-->" + layer, row.valid, what + "before" });
            texts.push_back ({ layer + "<!--" + orvtest::embedded (row, tail) + "-->", row.valid, what + "after" });
        }
    texts.push_back ({ "<!--" + std::string (40, '\xf1') + "-->" + layer, false,
                       "four-byte leads that the reader skips whole, across the comment's end" });

    for (const auto& [text, isUtf8, what] : texts)
    {
        // Labels every failure in this pass with the text's description.
        SCOPED_TRACE (what);
        EXPECT_EQ (rig.panel().applyLayerClipboardText (asClipboardText (text)), isUtf8);
        const auto after = allValues (core);
        if (isUtf8)
        {
            EXPECT_EQ (after.at ("pan1"), 0.25f);
        }
        else
        {
            // Compares the whole map, so any moved parameter fails.
            EXPECT_TRUE (after == before);
        }
        // Restores every value for the next text.
        for (const auto& [id, value] : before)
            orvtest::setParam (core, id, value);
    }
}

//==============================================================================
// Undo and redo

TEST (FrontPanelActions, OpeningTheEditorLeavesNothingToUndo)
{
    orvtest::useFreshHome();
    OrvCore core;
    // The change is recorded before any editor exists, so the undo manager has a step to discard.
    orvtest::setParam (core, "mastervolume", 0.9f);
    recordChanges (core);
    ASSERT_TRUE (core.params->undoManager.canUndo());

    OpenEditor open (core);
    // Opening the editor clears the history.
    EXPECT_FALSE (core.params->undoManager.canUndo());
    // The buttons are updated on a tick, so one tick runs before their state is checked.
    open.panel().timerCallback();
    EXPECT_FALSE (open.panel().getActionButton (Action::undo).isEnabled());
    EXPECT_FALSE (open.panel().getActionButton (Action::redo).isEnabled());
}

TEST (FrontPanelActions, UndoAndRedoButtonsRestoreAKnobChange)
{
    PanelRig rig;
    auto& panel = rig.panel();
    auto& knob = sliderFor (panel, "mastervolume");
    const auto original = orvtest::valueOf (rig.core, "mastervolume");
    // This tick marks where the next undo step begins.
    panel.timerCallback();

    knob.setValue (0.8, juce::sendNotificationSync);
    recordChanges (rig.core);
    panel.timerCallback();
    EXPECT_TRUE (panel.getActionButton (Action::undo).isEnabled());
    EXPECT_FALSE (panel.getActionButton (Action::redo).isEnabled());

    press (panel.getActionButton (Action::undo));
    EXPECT_FLOAT_EQ (orvtest::valueOf (rig.core, "mastervolume"), original);
    // Undo also moves the slider back, not only the parameter.
    EXPECT_FLOAT_EQ ((float) knob.getValue(), original);
    panel.timerCallback();
    EXPECT_FALSE (panel.getActionButton (Action::undo).isEnabled());
    EXPECT_TRUE (panel.getActionButton (Action::redo).isEnabled());

    press (panel.getActionButton (Action::redo));
    EXPECT_FLOAT_EQ (orvtest::valueOf (rig.core, "mastervolume"), 0.8f);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.8f);
}

TEST (FrontPanelActions, OneUndoStepHoldsTheChangesBetweenTwoTicks)
{
    PanelRig rig;
    auto& core = rig.core;
    auto& panel = rig.panel();
    const auto start = allValues (core);
    // Worked order: tick, volume to 0.9, tick, then balance and tune, then tick. That makes two
    // steps: {volume} and {balance, tune}.
    panel.timerCallback();

    sliderFor (panel, "mastervolume").setValue (0.9, juce::sendNotificationSync);
    recordChanges (core);
    panel.timerCallback();
    sliderFor (panel, "balance").setValue (0.1, juce::sendNotificationSync);
    recordChanges (core);
    sliderFor (panel, "mastertune").setValue (0.2, juce::sendNotificationSync);
    recordChanges (core);
    panel.timerCallback();

    // one press, one step: the two changes since the first tick go back together
    press (panel.getActionButton (Action::undo));
    // The first undo reverts only the second step, so the volume keeps its 0.9.
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "mastervolume"), 0.9f);
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "balance"), start.at ("balance"));
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "mastertune"), start.at ("mastertune"));

    press (panel.getActionButton (Action::undo));
    // The second undo reaches the starting values, and no steps remain.
    EXPECT_EQ (allValues (core), start);
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (FrontPanelActions, HistoryIsClearedOnTheSecondTickAfterTheProgramNameChanges)
{
    PanelRig rig;
    auto& core = rig.core;
    auto& panel = rig.panel();
    auto& knob = sliderFor (panel, "mastervolume");
    panel.timerCallback();

    knob.setValue (0.9, juce::sendNotificationSync);
    recordChanges (core);
    panel.timerCallback();
    ASSERT_TRUE (rig.undo().canUndo());

    core.changeProgramName (0, "Renamed");
    // The first tick after a rename takes the new name but keeps the history.
    panel.timerCallback(); // sees the new name
    EXPECT_EQ (panel.getPresetBox().getChooser()->getProgramName(), "Renamed");
    EXPECT_TRUE (rig.undo().canUndo());
    EXPECT_TRUE (panel.getActionButton (Action::undo).isEnabled());

    knob.setValue (0.7, juce::sendNotificationSync);
    recordChanges (core);
    // The second tick clears the history, including the change made between the two ticks.
    panel.timerCallback(); // clears
    EXPECT_FALSE (rig.undo().canUndo());
    EXPECT_FALSE (panel.getActionButton (Action::undo).isEnabled());

    // once only: later changes are kept
    knob.setValue (0.5, juce::sendNotificationSync);
    recordChanges (core);
    // Two further ticks with a new change in between leave the history in place, since the
    // clearing follows only that rename.
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_TRUE (rig.undo().canUndo());
}

TEST (FrontPanelActions, TimerShowsTheTuningName)
{
    PanelRig rig;
    // The name lives in the engine state, and the label reads it on a tick.
    rig.engine().tuningName.set ("Werckmeister III");
    rig.panel().timerCallback();
    EXPECT_EQ (rig.panel().getTuningNameLabel().getText(), "Werckmeister III");
}

//==============================================================================
// Service mode and calibration lock

TEST (FrontPanelActions, ScOpensTheDialogWithRowsFromTheRecordsAndClosesIt)
{
    PanelRig rig;
    auto& panel = rig.panel();
    auto& sc = panel.getActionButton (Action::serviceMode);
    // Set before opening, so the dialog's row 4 must read it from the record when the dialog
    // opens.
    rig.calibration()[4].set (VoiceTuning::Cutoff, 0.9f);
    ASSERT_FALSE (rig.dialogOpen());

    press (sc);
    EXPECT_TRUE (rig.engine().serviceDialogShown.load());
    EXPECT_TRUE (rig.dialogOpen());
    // Added as the panel's last child.
    EXPECT_EQ (panel.getIndexOfChildComponent (&rig.dialog()), panel.getNumChildComponents() - 1);
    EXPECT_FLOAT_EQ ((float) rig.dialog().getRow (4).getKnob (VoiceTuning::Cutoff).getValue(), 0.9f);

    // A second press closes the dialog and detaches it from the panel.
    press (sc);
    EXPECT_FALSE (rig.engine().serviceDialogShown.load());
    EXPECT_EQ (rig.dialog().getParentComponent(), nullptr);
}

TEST (FrontPanelActions, ServiceDialogOpensBelowAnOpenPresetBrowser)
{
    PanelRig rig;
    auto& panel = rig.panel();
    press (panel.getActionButton (Action::file));
    press (panel.getActionButton (Action::serviceMode));
    ASSERT_TRUE (rig.dialogOpen());
    // A browser that is already open stays above the newly opened dialog, as the panel's last
    // child.
    EXPECT_LT (panel.getIndexOfChildComponent (&rig.dialog()),
               panel.getIndexOfChildComponent (panel.getPresetBrowser()));
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.getPresetBrowser()), panel.getNumChildComponents() - 1);
}

TEST (FrontPanelActions, TimerRefreshesTheRowsOnlyInServiceMode)
{
    PanelRig rig;
    auto& panel = rig.panel();
    // Taken before the dialog opens; the row's knob exists while the dialog is closed.
    auto& knob = rig.dialog().getRow (0).getKnob (VoiceTuning::Decay);

    press (panel.getActionButton (Action::serviceMode));
    rig.calibration()[0].set (VoiceTuning::Decay, 0.8f);
    panel.timerCallback();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.8f);

    press (panel.getActionButton (Action::serviceMode));
    rig.calibration()[0].set (VoiceTuning::Decay, 0.3f);
    // Service mode has ended, so this tick leaves the knob at 0.8 even though the record now holds
    // 0.3.
    panel.timerCallback();
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.8f);
}

TEST (FrontPanelActions, PanelSwitchEndsServiceModeAndShowsTheChosenLayer)
{
    PanelRig rig;
    auto& panel = rig.panel();
    auto& panelSwitch = sliderFor (panel, "panelmodelowhigh");
    // A fresh rig starts with layer 2 shown.
    ASSERT_EQ (panel.getShownLayerPanel(), panel.getLayerPanel (2));

    press (panel.getActionButton (Action::serviceMode));
    ASSERT_TRUE (rig.dialogOpen());
    // Moving the switch ends service mode as well as changing which layer is shown.
    panelSwitch.setValue (0.0, juce::sendNotificationSync);
    EXPECT_FALSE (rig.engine().serviceDialogShown.load());
    EXPECT_EQ (rig.dialog().getParentComponent(), nullptr);
    EXPECT_EQ (panel.getShownLayerPanel(), panel.getLayerPanel (1));
    // The hidden layer's panel is detached, not just hidden.
    EXPECT_EQ (panel.getLayerPanel (2)->getParentComponent(), nullptr);

    panelSwitch.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (panel.getShownLayerPanel(), panel.getLayerPanel (2));
    EXPECT_EQ (panel.getLayerPanel (1)->getParentComponent(), nullptr);
}

TEST (FrontPanelActions, ScLockSetsTheCalibrationLockOnEveryClick)
{
    PanelRig rig;
    auto& lock = rig.panel().getActionButton (Action::serviceLock);
    ASSERT_FALSE (lock.getToggleState());
    for (bool on : { true, false, true })
    {
        // Each setting, on or off, must reach the calibration record straight away.
        lock.setToggleState (on, juce::sendNotificationSync); // what a click on a toggle button does
        EXPECT_EQ (rig.calibration().locked.load(), on);
    }
}

// The service-mode flag and the calibration lock are the engine's, so they outlast an editor. A
// new panel starts with its layer panel shown, which ends a service mode left on without showing
// the dialog; its first SC press opens the dialog again.
TEST (FrontPanelActions, ServiceModeAndCalibrationLockOutliveTheEditor)
{
    PanelRig rig;
    press (rig.panel().getActionButton (Action::serviceMode));
    rig.panel().getActionButton (Action::serviceLock).setToggleState (true, juce::sendNotificationSync);
    // Closing the editor leaves both flags in the engine.
    rig.open.reset();
    EXPECT_TRUE (rig.engine().serviceDialogShown.load());
    EXPECT_TRUE (rig.calibration().locked.load());

    rig.open = std::make_unique<OpenEditor> (rig.core);
    EXPECT_TRUE (rig.panel().getActionButton (Action::serviceLock).getToggleState());
    EXPECT_TRUE (rig.calibration().locked.load());
    // The new panel has not shown the dialog, and it cleared serviceDialogShown as it showed its
    // layer panel.
    EXPECT_EQ (rig.dialog().getParentComponent(), nullptr);
    EXPECT_FALSE (rig.engine().serviceDialogShown.load());
    press (rig.panel().getActionButton (Action::serviceMode));
    EXPECT_TRUE (rig.dialogOpen());

    // The lock's off state also carries over to the next editor.
    rig.panel().getActionButton (Action::serviceLock).setToggleState (false, juce::sendNotificationSync);
    rig.open.reset();
    rig.open = std::make_unique<OpenEditor> (rig.core);
    EXPECT_FALSE (rig.panel().getActionButton (Action::serviceLock).getToggleState());
    EXPECT_FALSE (rig.calibration().locked.load());
}

//==============================================================================
// Preset browser and save

TEST (FrontPanelActions, FileAndLoadShowTheBrowserForAWholePresetOrTheShownLayer)
{
    PanelRig rig;
    auto& core = rig.core;
    auto& panel = rig.panel();
    auto* browser = panel.getPresetBrowser();
    auto* loader = panel.getPresetLoader();
    ASSERT_TRUE (browser != nullptr && loader != nullptr);
    // The browser starts out needing a rescan; opening it clears this.
    ASSERT_TRUE (browser->needsRescan);
    const auto file = orvtest::presetFolder().getChildFile ("Pads/Warm.pq7k");
    file.getParentDirectory().createDirectory();
    // The file has layer 1 on display, with distinct pan values per layer so that the side a value
    // lands on shows.
    file.replaceWithText (orvtest::programDocument ({ { "version", "5" }, { "panelmodelowhigh", "0" },
                                                      { "pan1", "0.125" }, { "pan2", "0.875" } }));

    press (panel.getActionButton (Action::load));
    // Load means the shown layer only.
    EXPECT_TRUE (loader->currentLayerOnly);
    EXPECT_EQ (browser->getParentComponent(), &panel);
    EXPECT_TRUE (browser->isVisible() && browser->isAlwaysOnTop());
    EXPECT_EQ (panel.getIndexOfChildComponent (browser), panel.getNumChildComponents() - 1);
    EXPECT_FALSE (browser->needsRescan);

    // the file had layer "1" on display; it replaces the shown layer "2" and nothing else
    loader->loadPreset (file.getFullPathName());
    // The file's displayed layer 1 value 0.125 lands on the shown layer 2, and the program name
    // stays "Startup".
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "pan2"), 0.125f);
    EXPECT_NE (orvtest::valueOf (core, "pan1"), 0.125f);
    EXPECT_EQ (core.params->programName.get(), "Startup");

    // Detached by hand so that the file button attaches the browser again.
    panel.removeChildComponent (browser);
    press (panel.getActionButton (Action::file));
    EXPECT_FALSE (loader->currentLayerOnly);
    EXPECT_EQ (browser->getParentComponent(), &panel);
    loader->loadPreset (file.getFullPathName());
    // A whole-preset load takes both layers as saved and names the program after the file, "Warm".
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "pan1"), 0.125f);
    EXPECT_FLOAT_EQ (orvtest::valueOf (core, "pan2"), 0.875f);
    EXPECT_EQ (core.params->programName.get(), "Warm");
}

TEST (FrontPanelActions, SaveIconSavesThroughTheMenusDialogs)
{
    PanelRig rig;
    auto& panel = rig.panel();
    auto dialogs = std::make_unique<orvtest::StandInDialogs>();
    // The raw pointer is kept before ownership moves to the chooser, so the test can still read
    // its requests.
    auto* standIn = dialogs.get();
    standIn->saveAnswer = PresetDialogs::SaveChoice { orvtest::presetFolder(), "Mine" };
    panel.getPresetBox().getChooser()->setDialogs (std::move (dialogs));

    press (panel.getActionButton (Action::save));
    // Exactly one dialog request is made, of kind "save".
    ASSERT_EQ (standIn->requests.size(), 1u);
    EXPECT_EQ (standIn->requests[0].kind, "save");
    const auto saved = orvtest::presetFolder().getChildFile ("Mine.pq7k");
    EXPECT_TRUE (saved.existsAsFile());
    // The saved file becomes the current preset path.
    EXPECT_EQ (rig.core.params->presetPath.get(), saved.getFullPathName());
}
} // namespace
