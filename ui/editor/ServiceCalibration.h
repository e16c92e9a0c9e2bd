#pragma once

#include "engine/SynthEngineState.h"

#include <array>
#include <functional>

// The logic of the voice calibration dialog, free of components: which knob edits which value of a
// calibration record, the readout text of a value, the RANDOM scatter and which voices a record
// serves. Writing a raw value always goes through VoiceTuning::set, which clamps it to 0..1 and
// writes the derived value with it.
namespace ServiceCalibration
{
// One knob of a calibration row: its name (also its caption), its x in the row and the raw value
// it edits. The seven knobs, in row order, are the raw values in VoiceTuning::Raw order.
struct CalibrationKnob
{
    const char* name;
    int x;
    VoiceTuning::Raw raw;
};

constexpr int numKnobs = VoiceTuning::numRaw;
const std::array<CalibrationKnob, numKnobs>& knobs() noexcept;

// The readout text for one value of a record, from its derived value: the cutoff and detune
// offsets with 4 decimals ("-0.5000"), the envelope time factors as a percentage with 1 decimal
// and " %" ("150.0 %"), the pan position as -1..+1 (2 x pan - 1) with 1 decimal ("-1.0").
juce::String readoutText (const VoiceTuning& record, VoiceTuning::Raw which);

// A 15-bit pseudo-random source: each call gives the next value from 0 to 32767.
using RandomSource = std::function<int()>;
constexpr int randomMax = 32767;

// A drawn value r (brought into 0..32767) scattered around the neutral middle by the intensity:
// (r / 32767 - 0.5) x intensity + 0.5, clamped to 0..1.
float scatteredValue (int r, float intensity) noexcept;

// RANDOM: for every record in set order, draws six values in the order cutoff, VCO-1 detune,
// VCO-2 detune, attack, decay, release and stores each (with its derived value); pan stays. The
// source is called exactly six times per record.
void randomise (VoiceTuningSet& set, float intensity, const RandomSource& source);

// The two voices a record serves: voice `upper` of the upper layer ("2") and voice `lower` of the
// lower layer ("1"), voices counted from 0.
struct RecordVoices
{
    int upper;
    int lower;
};
RecordVoices voicesForRecord (int recordIndex) noexcept;
} // namespace ServiceCalibration
