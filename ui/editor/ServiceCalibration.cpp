/*
 * Implements the component-free logic of the calibration dialog: the knob table, the readout text,
 * the RANDOM scatter and the mapping from a record to its voices. randomise passes each drawn
 * number through scatteredValue and stores the result with VoiceTuning::set. With intensity 0,
 * every scattered value therefore becomes exactly 0.5, and pan is never touched.
 */
#include "ui/editor/ServiceCalibration.h"

namespace ServiceCalibration
{
const std::array<CalibrationKnob, numKnobs>& knobs() noexcept
{
    // Function-local static, built on the first call; every caller shares this one table.
    static const std::array<CalibrationKnob, numKnobs> table { {
        { "CUTOFF", 80, VoiceTuning::Cutoff },
        { "VCO1", 135, VoiceTuning::Detune },
        { "VCO2", 190, VoiceTuning::DetuneVco2 },
        { "ATTACK", 321, VoiceTuning::Attack },
        { "DECAY", 376, VoiceTuning::Decay },
        { "RELEASE", 431, VoiceTuning::Release },
        { "PAN", 486, VoiceTuning::Pan },
    } };
    return table;
}

juce::String readoutText (const VoiceTuning& record, VoiceTuning::Raw which)
{
    const auto percent = [] (float factor) { return juce::String ((double) (factor * 100.0f), 1) + " %"; };
    switch (which)
    {
        case VoiceTuning::Cutoff:     return juce::String ((double) record.cutoffOffset.load(), 4);
        case VoiceTuning::Detune:     return juce::String ((double) record.vco1Detune.load(), 4);
        case VoiceTuning::DetuneVco2: return juce::String ((double) record.vco2Detune.load(), 4);
        case VoiceTuning::Attack:     return percent (record.attackFactor.load());
        case VoiceTuning::Decay:      return percent (record.decayFactor.load());
        case VoiceTuning::Release:    return percent (record.releaseFactor.load());
        // Stored pan is 0..1 and is shown as -1..+1: a stored 0.25 reads "-0.5".
        case VoiceTuning::Pan:        return juce::String ((double) (2.0f * record.pan.load() - 1.0f), 1);
        // numRaw is a count, not a value, so it yields an empty string.
        case VoiceTuning::numRaw:     break;
    }
    return {};
}

float scatteredValue (int r, float intensity) noexcept
{
    // r is clamped first, so out-of-range draws count as 0 or 32767. For intensity 0.2, r = 32767
    // gives (1 - 0.5) x 0.2 + 0.5 = 0.6 and r = 0 gives 0.4.
    const float drawn = (float) juce::jlimit (0, randomMax, r);
    const float v = (drawn / (float) randomMax - 0.5f) * intensity + 0.5f;
    return juce::jlimit (0.0f, 1.0f, v);
}

void randomise (VoiceTuningSet& set, float intensity, const RandomSource& source)
{
    static constexpr VoiceTuning::Raw scattered[] { VoiceTuning::Cutoff, VoiceTuning::Detune,
                                                    VoiceTuning::DetuneVco2, VoiceTuning::Attack,
                                                    VoiceTuning::Decay, VoiceTuning::Release };
    // Records form the outer loop, so draw k goes to record k / 6, value k % 6.
    for (int i = 0; i < VoiceTuningSet::count; ++i)
        for (auto which : scattered)
            set[i].set (which, scatteredValue (source(), intensity));
}

RecordVoices voicesForRecord (int recordIndex) noexcept
{
    // An out-of-range index is clamped to the first or last record. With twelve records, record 6
    // serves upper voice 6 and lower voice (6 + 7) % 12 = 1.
    const int i = juce::jlimit (0, VoiceTuningSet::count - 1, recordIndex);
    return { i, (i + 7) % VoiceTuningSet::count };
}
} // namespace ServiceCalibration
