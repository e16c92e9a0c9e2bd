/*
 * Tests how OrvCore reads program documents, either preset text through loadPreset or parsed XML
 * through restoreFromXml. Covered are version upgrades, values for parameters a document lacks,
 * locks that keep parts of the current state, tuning tables, calibration records, names and paths,
 * MIDI learn blocking loads, rejection of bad values, and loading one layer into the panel shown.
 * Documents come from programDocument, with extra children built by the two XML helpers here.
 */
#include <gtest/gtest.h>

#include "ProgramFixtures.h"
#include "params/ParamIds.h"

using namespace orvtest;

namespace
{
void loadText (OrvCore& core, const juce::String& text, const juce::String& name = "Loaded")
{
    // Loads with the path /presets/<name>.pq7k and false as the last argument; the layer and MIDI
    // learn tests call loadPreset with true.
    core.loadPreset (text, "/presets/" + name + ".pq7k", name, false);
}

// Entry i carries tuning i + 0.5, except entry 0, which takes firstTuning as raw text so "nan" can
// be fed; a null name leaves the attribute out, e.g. two entries give <tuningtable><entry
// tuning="0.5"/><entry tuning="1.5"/></tuningtable>.
juce::String tuningTableXml (int entries, const char* name, const char* firstTuning = "0.5")
{
    juce::String xml ("<tuningtable");
    if (name != nullptr)
        xml << " name=\"" << name << "\"";
    xml << ">";
    for (int i = 0; i < entries; ++i)
        xml << "<entry tuning=\"" << (i == 0 ? juce::String (firstTuning) : juce::String (i + 0.5)) << "\"/>";
    return xml + "</tuningtable>";
}

juce::String calibrationXml (int records, const juce::String& attributes)
{
    juce::String xml ("<voicetunings>");
    for (int i = 0; i < records; ++i)
        xml << "<voicetuning " << attributes << "/>";
    return xml + "</voicetunings>";
}
} // namespace

TEST (StateReading, UpgradesOfOlderVersions)
{
    struct Case
    {
        const char* version; // nullptr: attribute absent
        std::map<std::string, std::string> attributes;
        std::map<std::string, float> expected;
    };
    // Through version 1, and with no version, an unsynced lforate is scaled by 0.8408912 (0.5
    // gives 0.4204456) while a synced one stays; versions 0, 2 and 3 move vco2sync to 0.5 or 0.0,
    // versions 0, 2 and 4 turn paramlfovcomodwheel 0.6 into 0.1, and 5 or 5.0 load as stored.
    const Case cases[] = {
        { "1", { { "lfosync1", "0" }, { "lforate1", "1" }, { "lfosync2", "0" }, { "lforate2", "0.5" } },
          { { "lforate1", 0.8408912f }, { "lforate2", 0.4204456f } } },
        { "1", { { "lfosync1", "0" }, { "lforate1", "0.2" }, { "lfosync2", "1" }, { "lforate2", "0.2" } },
          { { "lforate1", 0.1681782f }, { "lforate2", 0.2f } } },
        { nullptr, { { "lfosync1", "0" }, { "lforate1", "1" } }, { { "lforate1", 0.8408912f } } },
        { "2", { { "lfosync1", "0" }, { "lforate1", "1" }, { "vco2sync1", "0.7" }, { "paramlfovcomodwheel", "0.6" } },
          { { "lforate1", 1.0f }, { "vco2sync1", 0.5f }, { "paramlfovcomodwheel", 0.1f } } },
        { "3", { { "vco2sync1", "1" }, { "vco2sync2", "0.3" } }, { { "vco2sync1", 0.5f }, { "vco2sync2", 0.0f } } },
        { "4", { { "vco2sync1", "0.3" }, { "paramlfovcomodwheel", "0.6" } },
          { { "vco2sync1", 0.3f }, { "paramlfovcomodwheel", 0.1f } } },
        { "5", { { "vco2sync1", "0.3" }, { "paramlfovcomodwheel", "0.6" }, { "lfosync1", "0" }, { "lforate1", "1" } },
          { { "vco2sync1", 0.3f }, { "paramlfovcomodwheel", 0.6f }, { "lforate1", 1.0f } } },
        { "5.0", { { "paramlfovcomodwheel", "0.6" } }, { { "paramlfovcomodwheel", 0.6f } } },
        { "0", { { "lfosync1", "0" }, { "lforate1", "1" }, { "vco2sync1", "0.9" }, { "paramlfovcomodwheel", "0.6" } },
          { { "lforate1", 1.0f }, { "vco2sync1", 0.5f }, { "paramlfovcomodwheel", 0.1f } } },
    };

    // One core serves every case, so each case checks only the ids it lists.
    OrvCore core;
    for (auto& c : cases)
    {
        auto attributes = c.attributes;
        if (c.version != nullptr)
            attributes["version"] = c.version;
        loadText (core, programDocument (attributes));
        for (auto& [id, value] : c.expected)
            EXPECT_NEAR (valueOf (core, id), value, 1e-6f) << "version " << (c.version ? c.version : "absent") << " " << id;
    }
}

TEST (StateReading, MissingNewerParametersLoadAsZeroOrTheHostDefault)
{
    OrvCore core;
    // Nonzero values first, so a zero afterwards shows the load wrote it rather than kept the old
    // value.
    setParam (core, "envtone1", 0.7f);
    setParam (core, "arpextramode1", 0.5f);
    setParam (core, "midipanelmode", 1.0f);
    loadText (core, programDocument ({ { "version", "3" } }));
    EXPECT_EQ (valueOf (core, "envtone1"), 0.0f);
    EXPECT_EQ (valueOf (core, "arpextramode1"), 0.0f);
    EXPECT_EQ (valueOf (core, "midipanelmode"), 0.0f);

    // the host's state without the arpeggiator extra modes selects their last mode
    auto document = juce::parseXML (programDocument ({ { "version", "5" }, { "arpextramode2", "-1" } }));
    core.restoreFromXml (document.get(), {}, true);
    // Through restoreFromXml, arpextramode1 absent and arpextramode2 at -1 both come out as 1.0,
    // where the loadText path above gave 0.
    EXPECT_EQ (valueOf (core, "arpextramode1"), 1.0f);
    EXPECT_EQ (valueOf (core, "arpextramode2"), 1.0f);
}

TEST (StateReading, LocksKeepTheirParts)
{
    OrvCore core;
    setParam (core, "delayTime", 0.3f);
    setParam (core, "chorusOne", 0.4f);
    setParam (core, "midipanelmode", 1.0f);
    // Two map entries already present, so the locked load can be seen keeping them.
    core.params->midiMap.set (1, "mastervolume");
    core.params->midiMap.set (2, "balance");

    const auto document = programDocument (
        { { "version", "5" }, { "delayTime", "0.9" }, { "chorusOne", "0.9" }, { "delayFeedback", "0.9" },
          { "mastervolume", "0.9" }, { "midipanelmode", "0" } },
        "<midimap><map param=\"paramfiltercutoff1\" controllernumber=\"2\"/><map param=\"pan1\" controllernumber=\"3\"/>"
        "<map param=\"nosuchparameter\" controllernumber=\"1\"/><map param=\"pan2\" controllernumber=\"400\"/></midimap>");

    // With both locks on, delayTime and chorusOne keep their values and delayFeedback keeps 0
    // despite the document's 0.9, while mastervolume still loads; midipanelmode and the MIDI map
    // stay as well.
    setParam (core, ParamIds::fxLock, 1.0f);
    setParam (core, ParamIds::midiClock, 1.0f);
    loadText (core, document);
    EXPECT_FLOAT_EQ (valueOf (core, "delayTime"), 0.3f);
    EXPECT_FLOAT_EQ (valueOf (core, "chorusOne"), 0.4f);
    EXPECT_FLOAT_EQ (valueOf (core, "delayFeedback"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (core, "mastervolume"), 0.9f);
    EXPECT_EQ (valueOf (core, "midipanelmode"), 1.0f);
    EXPECT_EQ (core.params->midiMap.get (2), "balance");
    EXPECT_EQ (core.params->midiMap.size(), 2);

    setParam (core, ParamIds::fxLock, 0.0f);
    setParam (core, ParamIds::midiClock, 0.0f);
    // Unlocked, the document's map replaces the old one, controller 400 is dropped and two entries
    // remain.
    loadText (core, document);
    EXPECT_FLOAT_EQ (valueOf (core, "delayTime"), 0.9f);
    EXPECT_FLOAT_EQ (valueOf (core, "delayFeedback"), 0.9f);
    EXPECT_EQ (valueOf (core, "midipanelmode"), 0.0f);
    EXPECT_EQ (core.params->midiMap.get (1), ""); // replaced by an entry that moves nothing
    EXPECT_EQ (core.params->midiMap.get (2), "paramfiltercutoff1");
    EXPECT_EQ (core.params->midiMap.get (3), "pan1");
    EXPECT_EQ (core.params->midiMap.size(), 2);
}

TEST (StateReading, TuningTable)
{
    OrvCore core;
    auto& state = engineState (core);

    // With no name attribute the table is called No Microtuning.
    loadText (core, programDocument ({ { "version", "5" } }, tuningTableXml (12, nullptr)));
    EXPECT_EQ (state.tuningName.get(), "No Microtuning");
    EXPECT_EQ (state.getNotePitch (0), 0.5f);
    EXPECT_EQ (state.getNotePitch (11), 11.5f);
    EXPECT_EQ (state.getNotePitch (12), 12.0f); // beyond the entries given

    // Two hundred entries exceed the 128 notes; note 127 still gets its entry's 127.5.
    loadText (core, programDocument ({ { "version", "5" } }, tuningTableXml (200, "Wide", "nan")));
    EXPECT_EQ (state.tuningName.get(), "Wide");
    EXPECT_EQ (state.getNotePitch (0), 0.0f); // not a number counts as absent
    EXPECT_EQ (state.getNotePitch (127), 127.5f);

    // With lockTuning set, the name staying Wide shows the table was not replaced.
    core.lockTuning = true;
    loadText (core, programDocument ({ { "version", "5" } }, tuningTableXml (128, "Other", "3")));
    EXPECT_EQ (state.tuningName.get(), "Wide");
    EXPECT_EQ (state.getNotePitch (5), 5.5f);
}

TEST (StateReading, CalibrationRecords)
{
    OrvCore core;
    auto& set = calibration (core);

    // version 1: eight records without pan and VCO-2 detune; records 8-11 copy 0-3
    loadText (core, programDocument ({ { "version", "1" } },
                                     calibrationXml (8, "cutoff=\"0.3\" detune=\"0.2\" attack=\"1\" decay=\"0\" release=\"0.5\"")));
    // Version 1 example: pan comes in as 0.5, VCO-2 detune as 0.2f + 0.01f, attack 1 as
    // attackFactor 1.5 and decay 0 as decayFactor 0.5, for all twelve records.
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (set[i].get (VoiceTuning::Pan), 0.5f) << i;
        EXPECT_EQ (set[i].get (VoiceTuning::DetuneVco2), 0.2f + 0.01f) << i;
        EXPECT_EQ (set[i].get (VoiceTuning::Cutoff), 0.3f) << i;
        EXPECT_EQ (set[i].attackFactor.load(), 1.5f) << i;
        EXPECT_EQ (set[i].decayFactor.load(), 0.5f) << i;
    }

    // version 3: all twelve taken as stored; out of range clamps, not-a-number is absent
    loadText (core, programDocument ({ { "version", "3" } },
                                     calibrationXml (12, "cutoff=\"7\" detune=\"-2\" detunevco2=\"0.1\" attack=\"nan\" "
                                                         "decay=\"0.5\" release=\"0.5\" pan=\"0\"")));
    // Cutoff 7 clamps to 1 and detune -2 to 0; attack nan reads 0.5; pan 0 gives panLeft 1.3333334
    // and panRight 0.
    EXPECT_EQ (set[11].get (VoiceTuning::Cutoff), 1.0f);
    EXPECT_EQ (set[11].get (VoiceTuning::Detune), 0.0f);
    EXPECT_EQ (set[11].get (VoiceTuning::Attack), 0.5f);
    EXPECT_EQ (set[11].get (VoiceTuning::DetuneVco2), 0.1f);
    EXPECT_EQ (set[11].panLeft.load(), 1.3333334f);
    EXPECT_EQ (set[11].panRight.load(), 0.0f);

    // more records than the set holds: reading stops at the thirteenth
    loadText (core, programDocument ({ { "version", "1" } }, calibrationXml (13, "cutoff=\"0.6\"")));
    // Record 11 reads 0.6 as a copy of record 3 under the version-1 rule, and its pan is back to
    // 0.5 after the version-3 load set it to 0.
    EXPECT_EQ (set[0].get (VoiceTuning::Cutoff), 0.6f);
    EXPECT_EQ (set[11].get (VoiceTuning::Cutoff), 0.6f);
    EXPECT_EQ (set[11].get (VoiceTuning::Pan), 0.5f);

    // the lock keeps every record, whatever the version
    set.locked = true;
    // The 0.6 from the previous load stays for every version once locked.
    for (auto* version : { "1", "3", "5" })
    {
        loadText (core, programDocument ({ { "version", version } }, calibrationXml (12, "cutoff=\"0.9\"")));
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (set[i].get (VoiceTuning::Cutoff), 0.6f) << version;
    }
}

TEST (StateReading, NamesAndPaths)
{
    OrvCore core;
    loadText (core, programDocument ({ { "version", "5" }, { "programname", "Inside" }, { "path", "/elsewhere/x.pq7k" } }),
              "File Name");
    // The name passed to loadPreset wins over the programname attribute, and the path is built
    // from it, not taken from the path attribute.
    EXPECT_EQ (core.params->programName.get(), "File Name");
    EXPECT_EQ (core.getCurrentPresetPath(), "/presets/File Name.pq7k");

    // a host restore keeps a preset path and takes the document's name
    auto document = juce::parseXML (programDocument ({ { "version", "5" }, { "path", "/elsewhere/x.pq7k" } }));
    // An existing preset path is kept; the document has no programname, so the name reads Not
    // Saved.
    core.restoreFromXml (document.get(), {}, true);
    EXPECT_EQ (core.params->programName.get(), "Not Saved");
    EXPECT_EQ (core.getCurrentPresetPath(), "/presets/File Name.pq7k");

    core.params->presetPath.set ({});
    // Once the preset path is cleared, the restore takes the document's path attribute.
    core.restoreFromXml (document.get(), {}, true);
    EXPECT_EQ (core.getCurrentPresetPath(), "/elsewhere/x.pq7k");

    // text that does not parse still moves the path on
    loadText (core, "garbage", "Broken");
    EXPECT_EQ (core.getCurrentPresetPath(), "/presets/Broken.pq7k");
    EXPECT_EQ (core.params->programName.get(), "Not Saved");
}

TEST (StateReading, NothingLoadsWhileMidiLearnIsOn)
{
    OrvCore core;
    setParam (core, ParamIds::midiLearn, 1.0f);
    // Both load forms are compared against one snapshot, so with MIDI learn on neither may change
    // anything it records.
    const auto before = snapshot (core);
    loadText (core, programDocument ({ { "version", "5" }, { "mastervolume", "0.1" } }));
    core.loadPreset (programDocument ({ { "version", "5" }, { "pan1", "0.1" } }), "/x.pq7k", "x", true);
    EXPECT_EQ (snapshot (core), before);
}

TEST (StateReading, ValuesFromOutsideNeverReachTheParametersUnchecked)
{
    OrvCore core;
    setParam (core, "paramfiltercutoff1", 0.3f);
    setParam (core, "paramfiltercutoff2", 0.3f);
    // Each value is bad in its own way: nan and inf, pans outside 0 to 1, a word, the preset step
    // and MIDI learn triggers set to 1, and a number that overflows float.
    loadText (core, programDocument ({ { "version", "5" }, { "paramfiltercutoff1", "nan" }, { "paramfiltercutoff2", "inf" },
                                       { "pan1", "7" }, { "pan2", "-3" }, { "balance", "loud" }, { "presetup", "1" },
                                       { "presetdown", "1" }, { "midilearn", "1" }, { "mastervolume", "1e999" } }));
    // Non-finite cutoffs leave the earlier 0.3 in place; pans clamp to 1 and 0, the word loads as
    // 0, the three triggers stay 0 and the overflowing mastervolume reads 0.5.
    EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff1"), 0.3f);
    EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff2"), 0.3f);
    EXPECT_EQ (valueOf (core, "pan1"), 1.0f);
    EXPECT_EQ (valueOf (core, "pan2"), 0.0f);
    EXPECT_EQ (valueOf (core, "balance"), 0.0f);
    EXPECT_EQ (valueOf (core, "presetup"), 0.0f);
    EXPECT_EQ (valueOf (core, "presetdown"), 0.0f);
    EXPECT_EQ (valueOf (core, "midilearn"), 0.0f);
    EXPECT_EQ (valueOf (core, "mastervolume"), 0.5f);
    // Every parameter of the core must be finite after the load, not only those named.
    for (auto* p : core.getParameters())
        EXPECT_TRUE (std::isfinite (p->getValue()));
}

TEST (StateReading, CurrentLayerOnlyCopiesOneLayerIntoThePanelShown)
{
    struct Case
    {
        const char* panelInPreset; // nullptr: absent
        float expectedPan, expectedCutoff;
    };
    // Preset panel 0.2 copies the document's layer-1 values (pan 0.1, cutoff 0.6) into the shown
    // upper layer; 0.5 or no attribute copies layer 2's (0.9, 0.4).
    const Case cases[] = { { "0.2", 0.1f, 0.6f }, { "0.5", 0.9f, 0.4f }, { nullptr, 0.9f, 0.4f } };

    for (auto& c : cases)
    {
        OrvCore core;
        setParam (core, ParamIds::panelModeLowHigh, 1.0f); // upper panel shown
        // Values set before loading, so the expectations can tell kept, reset and loaded apart.
        setParam (core, "vcotone2", 0.8f);
        setParam (core, "pan1", 0.33f);
        setParam (core, "paramattackenv12", 0.7f);
        core.params->programName.set ("Kept");

        std::map<std::string, std::string> attributes { { "version", "5" },  { "pan1", "0.1" },
                                                        { "pan2", "0.9" },   { "paramfiltercutoff1", "0.6" },
                                                        { "paramfiltercutoff2", "0.4" }, { "mastervolume", "0.05" } };
        if (c.panelInPreset != nullptr)
            attributes["panelmodelowhigh"] = c.panelInPreset;
        // With true as the last argument only the shown layer loads; program name, path and
        // globals stay as they were.
        core.loadPreset (programDocument (attributes), "/p/layer.pq7k", "layer", true);

        EXPECT_FLOAT_EQ (valueOf (core, "pan2"), c.expectedPan);
        EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff2"), c.expectedCutoff);
        EXPECT_EQ (valueOf (core, "vcotone2"), 0.0f);              // tone parameters reset
        EXPECT_FLOAT_EQ (valueOf (core, "paramattackenv12"), 0.7f); // absent: kept
        EXPECT_FLOAT_EQ (valueOf (core, "pan1"), 0.33f);            // other layer untouched
        EXPECT_FLOAT_EQ (valueOf (core, "mastervolume"), 0.5f);     // globals untouched
        EXPECT_EQ (core.params->programName.get(), "Kept");
        EXPECT_EQ (core.getCurrentPresetPath(), "");
    }
}
