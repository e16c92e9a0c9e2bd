/*
 * Checks how normalised parameter values become the per-layer values that ParamHelperLayer
 * exposes. It covers curve and step points, thresholds at 0.5, portamento and pitch-wheel routing,
 * the VCO-2 range display text, layer isolation by identifier suffix, and the values applied at
 * registration. Most tests set parameters through EngineFixture and read back the lower or upper
 * ParamHelperLayer. Per-layer identifiers end in 1 for the lower layer and 2 for the upper. The
 * LFO test builds its own ParamHelperLayer around a RecordingLfo so it can see exactly which LFO
 * calls the mapping makes.
 */
#include "EngineTestSupport.h"
#include "VoiceTestSupport.h"
#include "engine/ILfoHandler.h"
#include "params/ParamIds.h"

#include <functional>

using orvtest::EngineFixture;

namespace
{
// One table row: the parameter, whether it is per-layer, the normalised value to set, a getter for
// the lower layer's mapped field, and the value that field must hold.
struct MappingCase
{
    const char* id;  // per-layer identifiers get the layer digit "1" appended
    bool perLayer;
    float value;
    // Returns the mapped field as a float, so int and bool fields share one column type.
    std::function<float (const ParamHelperLayer&)> field;
    float expected;
};

// Turns integer fields such as the unison voice count and sync mode into floats for the shared
// getter.
float fieldOf (int v) { return (float) v; }
} // namespace

// Points the mapping is documented to hit, one row per (parameter, value).
TEST (EngineMapping, CurvesAndStepsAtTheirStatedPoints)
{
    EngineFixture f;
    const auto octave = [] (const ParamHelperLayer& h) { return h.masterOctave; };
    const auto vco1Range = [] (const ParamHelperLayer& h) { return h.vco1Range; };
    const auto vco2Range = [] (const ParamHelperLayer& h) { return h.vco2Range; };
    const auto modLfo = [] (const ParamHelperLayer& h) { return h.vcoModLfoAmount; };
    const auto modEnv = [] (const ParamHelperLayer& h) { return h.vcoModEnvAmount; };
    const auto filterEnv = [] (const ParamHelperLayer& h) { return h.filterEnvAmount; };
    const auto filterLfo = [] (const ParamHelperLayer& h) { return h.filterLfoAmount; };
    const auto hp = [] (const ParamHelperLayer& h) { return h.hpCutoffHz; };
    const auto unison = [] (const ParamHelperLayer& h) { return fieldOf (h.unisonVoices); };
    const auto level1 = [] (const ParamHelperLayer& h) { return h.vco1Level; };
    const auto level2 = [] (const ParamHelperLayer& h) { return h.vco2Level; };
    const auto drive = [] (const ParamHelperLayer& h) { return h.filterDrive; };
    const auto driveComp = [] (const ParamHelperLayer& h) { return h.filterDriveCompensation; };
    const auto sustain = [] (const ParamHelperLayer& h) { return h.env1Sustain; };
    const auto vca = [] (const ParamHelperLayer& h) { return h.vcaAmount; };
    const auto sync = [] (const ParamHelperLayer& h) { return fieldOf (h.vco2Sync); };
    const auto fine2 = [] (const ParamHelperLayer& h) { return h.vco2FineTune; };

    // Rows run in order on one fixture, so a later row overwrites an earlier row's setting, and
    // each row is read back straight after its own set.
    const MappingCase cases[] = {
        { "masteroctave", false, 0.5f, octave, 0.0f },
        { "masteroctave", false, 0.5625f, octave, 12.0f },   // half step goes away from zero
        { "masteroctave", false, 0.4375f, octave, -12.0f },
        { "masteroctave", false, 0.0f, octave, -48.0f },
        { "masteroctave", false, 1.0f, octave, 48.0f },
        { "vco1range", true, 0.0f, vco1Range, -36.0f },
        { "vco1range", true, 0.34f, vco1Range, -24.0f },
        { "vco1range", true, 1.0f / 6.0f, vco1Range, -24.0f },
        { "vco1range", true, 0.5f, vco1Range, -12.0f },
        { "vco1range", true, 1.0f, vco1Range, 0.0f },
        { "vco2range", true, 1.0f, vco2Range, 0.0f },
        { "vco2range", true, 0.99f, vco2Range, -1.0f },      // floor, not nearest
        { "vco2range", true, 0.34f, vco2Range, -24.0f },
        { "vcomodulatorlfoamount", true, 0.0f, modLfo, -24.0f },
        { "vcomodulatorlfoamount", true, 0.5f, modLfo, 0.0f },
        { "vcomodulatorlfoamount", true, 0.75f, modLfo, 6.0f },
        { "vcomodulatorlfoamount", true, 1.0f, modLfo, 24.0f },
        { "vcomodulatorenvamount", true, 0.0f, modEnv, -48.0f },
        { "vcomodulatorenvamount", true, 0.75f, modEnv, 12.0f },
        { "paramfilterenvelope", true, 0.0f, filterEnv, -0.7f },
        { "paramfilterenvelope", true, 0.25f, filterEnv, -0.2625f },
        { "paramfilterenvelope", true, 0.75f, filterEnv, 0.2625f },
        { "paramfilterenvelope", true, 1.0f, filterEnv, 0.7f },
        { "paramfilterlfo", true, 0.25f, filterLfo, -0.09375f },
        { "paramfilterlfo", true, 0.75f, filterLfo, 0.09375f },
        { "paramhpcutoff", true, 0.0f, hp, 10.0f },
        { "paramhpcutoff", true, 0.5f, hp, 1007.5f },
        { "paramhpcutoff", true, 1.0f, hp, 4000.0f },
        { "unisonoVoices", true, 0.0f, unison, 2.0f },
        { "unisonoVoices", true, 0.125f, unison, 3.0f },
        { "unisonoVoices", true, 1.0f, unison, 6.0f },
        { "vcomix", true, 0.0f, level1, 1.0f },
        { "vcomix", true, 0.0f, level2, 0.0f },
        { "vcomix", true, 0.5f, level1, 0.75f },
        { "vcomix", true, 0.5f, level2, 0.75f },
        { "vcomix", true, 1.0f, level2, 1.0f },
        { "drivetone", true, 0.0f, drive, 0.664f },
        { "drivetone", true, 0.0f, driveComp, 1.0f / 0.664f },
        { "drivetone", true, 1.0f, drive, 1.664f },
        { "drivetone", true, 1.0f, driveComp, 1.0f / 1.664f },
        { "paramsustainenv1", true, 0.5f, sustain, 0.5505f },
        { "paramvcaamount", true, 0.5f, vca, 1.0f },
        { "vco2sync", true, 0.0f, sync, 2.0f },   // "VCO-2"
        { "vco2sync", true, 0.5f, sync, 0.0f },   // "OFF"
        { "vco2sync", true, 1.0f, sync, 1.0f },   // "VCO-1"
        { "vco2finetune", true, 1.0f, fine2, 0.5f },
    };

    for (const auto& c : cases)
    {
        // Per-layer rows get the suffix "1", so every row writes the lower layer, which is the one
        // read back.
        const juce::String id = juce::String (c.id) + (c.perLayer ? "1" : "");
        f.set (id, c.value);
        // The 1e-3 tolerance absorbs rounding in curved values; for example, the HP cutoff at 0.5
        // is 10 + 3990 × 0.5² = 1007.5 Hz, and drive at 0 is 0.664 with compensation 1 / 0.664.
        EXPECT_NEAR (c.field (f.lower()), c.expected, 1.0e-3f) << id << " at " << c.value;
    }
}

TEST (EngineMapping, EnvelopeCurvesRunFromZeroToOneAndJoinAtTheKnee)
{
    // Each envelope curve is a static function of a normalised value and must map 0 to 0 and 1 to
    // 1.
    for (auto* curve : { &ParamHelperLayer::attackCurve, &ParamHelperLayer::decayCurve,
                         &ParamHelperLayer::sustainCurve, &ParamHelperLayer::releaseCurve })
    {
        EXPECT_NEAR (curve (0.0f), 0.0f, 1.0e-6f);
        EXPECT_NEAR (curve (1.0f), 1.0f, 1.0e-6f);
    }
    // The attack knee: 5v^2 below 0.2 meets v at 0.2 without a step.
    EXPECT_NEAR (ParamHelperLayer::attackCurve (0.19999f), ParamHelperLayer::attackCurve (0.2f), 1.0e-4f);
    // The sustain curve gets the same continuity check at 0.2.
    EXPECT_NEAR (ParamHelperLayer::sustainCurve (0.19999f), ParamHelperLayer::sustainCurve (0.2f), 1.0e-4f);
}

TEST (EngineMapping, ThresholdsAtExactlyOneHalf)
{
    EngineFixture f;
    // All four switches are set to exactly 0.5, and the expectations show which side of its
    // boundary each one puts that value.
    for (auto* id : { "paramportamentotimemode", "paramkeyfollowenv11", "vco2lowfreq1", "vcomodulatorpwmsourceinv1" })
        f.set (id, 0.5f);
    EXPECT_FALSE (f.lower().portamentoTimeMode);   // strictly above 0.5
    EXPECT_FALSE (f.lower().env1Keyfollow);        // below 0.5
    EXPECT_FALSE (f.lower().vco2LowFrequency);     // below 0.5 is LFO mode
    EXPECT_TRUE (f.lower().pwmSourceInvert);       // 0.5 and up
}

TEST (EngineMapping, PortamentoModeUpperOnlyActsOnTheUpperLayer)
{
    EngineFixture f;
    // value is the normalised mode; lower and upper are the portamento modes each layer must
    // report.
    struct Case { float value; int lower, upper; };
    // Only at 1.0 do the layers differ, with 0 on the lower and 2 on the upper; 1/3 and 2/3 give
    // both layers the same mode.
    for (const auto& c : { Case { 1.0f, 0, 2 }, Case { 1.0f / 3.0f, 2, 2 }, Case { 2.0f / 3.0f, 1, 1 }, Case { 0.0f, 0, 0 } })
    {
        f.set ("paramportamentomode", c.value);
        EXPECT_EQ (f.lower().portamentoMode, c.lower) << c.value;
        EXPECT_EQ (f.upper().portamentoMode, c.upper) << c.value;
    }
}

TEST (EngineMapping, PitchWheelDepthFollowsItsDestination)
{
    EngineFixture f;
    f.set ("paramvcopitchwheeldest", 0.5f);  // BOTH
    f.set ("paramvcopitchwheel", 0.5f);
    // A depth of 0.5 maps to 12 semitones, and with BOTH each VCO receives it.
    EXPECT_FLOAT_EQ (f.lower().vco1PitchWheel, 12.0f);
    EXPECT_FLOAT_EQ (f.lower().vco2PitchWheel, 12.0f);

    f.set ("paramvcopitchwheeldest", 1.0f);  // VCO-1, without touching the depth
    EXPECT_FLOAT_EQ (f.lower().vco1PitchWheel, 12.0f);
    EXPECT_FLOAT_EQ (f.lower().vco2PitchWheel, 0.0f);

    f.set ("paramvcopitchwheeldest", 0.0f);  // VCO-2
    // The destination and depth identifiers carry no layer digit, so the upper layer follows the
    // same setting.
    EXPECT_FLOAT_EQ (f.upper().vco1PitchWheel, 0.0f);
    EXPECT_FLOAT_EQ (f.upper().vco2PitchWheel, 12.0f);
}

TEST (EngineMapping, Vco2RangeTextShowsSemitonesOrTheRawValueInLfoMode)
{
    EngineFixture f;
    // 1.0 selects semitone mode, since below 0.5 is LFO mode.
    f.set ("vco2lowfreq1", 1.0f);
    f.set ("vco2range1", 0.34f);
    // In semitone mode 0.34 shows as -24, the same step vco1range gives at 0.34.
    EXPECT_EQ (f.core->params->vco2RangeTextLower.get(), "-24");

    f.set ("vco2lowfreq1", 0.0f);
    // In LFO mode the raw normalised value is shown with an "Hz" suffix.
    EXPECT_EQ (f.core->params->vco2RangeTextLower.get(), "0.34Hz");

    f.set ("vco2lowfreq1", 0.5f);  // back to semitones without a range change
    EXPECT_EQ (f.core->params->vco2RangeTextLower.get(), "-24");

    // Changing the upper range updates only the upper text; the lower text keeps its -24.
    f.set ("vco2range2", 1.0f);
    EXPECT_EQ (f.core->params->vco2RangeTextUpper.get(), "0");
    EXPECT_EQ (f.core->params->vco2RangeTextLower.get(), "-24");
}

TEST (EngineMapping, EachLayerHearsOnlyItsOwnIdentifiers)
{
    EngineFixture f;
    f.set ("paramattackenv11", 0.0f);
    f.set ("paramattackenv12", 1.0f);  // ENV-1 attack of the upper layer
    EXPECT_FLOAT_EQ (f.lower().env1Attack, 0.0f);
    EXPECT_FLOAT_EQ (f.upper().env1Attack, 1.0f);

    // pan2 belongs to the upper layer and pan1 to the lower, and each value lands only in its own
    // layer.
    f.set ("pan2", 0.0f);
    f.set ("pan1", 1.0f);
    EXPECT_FLOAT_EQ (f.lower().pan, 1.0f);
    EXPECT_FLOAT_EQ (f.upper().pan, 0.0f);
}

TEST (EngineMapping, RegistrationAppliesTheCurrentValues)
{
    EngineFixture f;
    // Defaults straight after construction: vco1range 0.34 -> -24, vcomix 0.5 -> 0.75 each,
    // hp cutoff 0 -> 10 Hz, unison voices default value mapped into 2..6.
    EXPECT_FLOAT_EQ (f.lower().vco1Range, -24.0f);
    EXPECT_FLOAT_EQ (f.upper().vco1Level, 0.75f);
    EXPECT_FLOAT_EQ (f.upper().hpCutoffHz, 10.0f);
    EXPECT_GE (f.lower().unisonVoices, 2);
    EXPECT_LE (f.lower().unisonVoices, 6);
    // The range text is filled in at registration as well, not only when the range later changes.
    EXPECT_EQ (f.core->params->vco2RangeTextUpper.get(), "-24");
}

namespace
{
// Records what the mapping hands the LFO.
struct RecordingLfo : ILfoHandler
{
    // Setters store what they receive for the test to read back; every other override does nothing
    // or returns 0.
    void setSampleRate (float) override {}
    void setSync (bool s) override { sync = s; }
    void setTrigger (bool t) override { trigger = t; }
    void setWaveform (int w) override { waveform = w; }
    void setRate (float r) override { rate = r; }
    float getRawValue() override { return 0.0f; }
    void process() override {}
    float getValue() override { return 0.0f; }
    void reset() override {}
    void setDelay (float d) override { delay = d; }
    void retrigger() override {}
    void noteOn (bool) override {}
    void setBpm (float) override {}
    // The rate text is built from the last recorded rate, so the display shows what the mapping
    // actually passed along.
    juce::String getRateText() override { return "rate " + juce::String (rate, 2); }

    // The starting values -1 and false mark a setter that has not been called.
    bool sync = false, trigger = false;
    int waveform = -1;
    float rate = -1.0f, delay = -1.0f;
};
} // namespace

TEST (EngineMapping, LfoParametersGoStraightToTheLfoAndItsRateTextToTheDisplay)
{
    voicetest::HeadlessProcessor processor;
    Params params (processor);
    MidiOutputBuffer echo;
    VoiceTuningSet calibration;
    SynthEngineState state (&echo, &calibration);
    RecordingLfo lfo;
    // A standalone mapping for layer "2" with its own Params and state, and the recording LFO
    // instead of a real one.
    ParamHelperLayer mapping (&state, "2", &params, &lfo);
    // Registration connects the mapping to the parameters, so later sets reach the recording LFO.
    mapping.registerParameters();
    auto set = [&params] (const char* id, float v) { params.getParameter (id)->setValueNotifyingHost (v); };

    // The rate passes through unchanged, 0.25 in and 0.25 out, and the upper display shows the
    // LFO's own getRateText.
    set ("lforate2", 0.25f);
    EXPECT_FLOAT_EQ (lfo.rate, 0.25f);
    EXPECT_EQ (params.lfoRateTextUpper.get(), "rate 0.25");

    // 2/3 selects waveform index 2.
    set ("lfowaveform2", 2.0f / 3.0f);
    EXPECT_EQ (lfo.waveform, 2);
    // 0.5 already counts as on for both sync and trigger.
    set ("lfosync2", 0.5f);
    set ("lfotrigger2", 0.5f);
    EXPECT_TRUE (lfo.sync);
    EXPECT_TRUE (lfo.trigger);
    set ("lfodelay2", 0.4f);
    EXPECT_FLOAT_EQ (lfo.delay, 0.4f);

    set ("lforate1", 0.9f);  // the other layer's LFO
    EXPECT_FLOAT_EQ (lfo.rate, 0.25f);
    // No mapping exists here for layer "1", so the lower rate text stays empty.
    EXPECT_EQ (params.lfoRateTextLower.get(), "");
}
