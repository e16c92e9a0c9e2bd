/*
 * Holds only compile-time text constants and no code. Params appends layer and envelope digits to
 * these stems to build every host identifier, and saved programs are read back by those
 * identifiers, so changing any text here renames a host parameter and its program attribute.
 */
#pragma once

// The shared vocabulary of parameter identifier stems, settings keys and preset file names.
// Per-layer stems take the layer digit "1" (LOWER) or "2" (UPPER); envelope stems first take
// the envelope digit and then the layer digit ("paramattackenv" + "1" + "2").
// Identifiers are compared by their text, letter case included.
namespace ParamIds
{
// global parameters
constexpr const char* masterVolume = "mastervolume";
constexpr const char* masterTune = "mastertune";
constexpr const char* masterOctave = "masteroctave";
constexpr const char* keyMode = "keymode";
constexpr const char* panelModeLowHigh = "panelmodelowhigh";
constexpr const char* numberOfVoices = "numberofvoices";
constexpr const char* balance = "balance";
// The mixed case here is part of the identifier. Since identifiers compare with case, "holdupper"
// would not match. Both hold identifiers are also among those that a program load leaves
// untouched.
constexpr const char* holdUpper = "holdUpper";
constexpr const char* holdLower = "holdLower";
constexpr const char* portamentoAmount = "paramportamentoamount";
constexpr const char* portamentoMode = "paramportamentomode";
constexpr const char* portamentoTimeMode = "paramportamentotimemode";
// When this lock is at or above half, a program load skips every identifier that starts with
// "delay" or "chorus". That is why the effect identifiers below begin with those lowercase words.
constexpr const char* fxLock = "paramfxlock";
constexpr const char* vcoPitchWheel = "paramvcopitchwheel";
constexpr const char* vcoPitchWheelDest = "paramvcopitchwheeldest";
constexpr const char* vcfPitchWheel = "paramvcfpitchwheel";
constexpr const char* lfoVcoModWheel = "paramlfovcomodwheel";
constexpr const char* lfoVcfModWheel = "paramlfovcfmodwheel";

// layer stems
constexpr const char* assignMode = "assignmode";
constexpr const char* fineTune = "finetune";
constexpr const char* pan = "pan";
constexpr const char* vcoTone = "vcotone";
constexpr const char* driveTone = "drivetone";
constexpr const char* resonanceTone = "resonancetone";
constexpr const char* envTone = "envtone";
constexpr const char* arpRate = "arprate";
constexpr const char* arpSync = "arpsync";
constexpr const char* arpRange = "arprange";
constexpr const char* arpMode = "arpmode";
// Created once, with no layer digit, on a range of 0 to 3 with a default of 1 (normalised one
// third).
constexpr const char* arpSyncMode = "arpsyncmode"; // global
// A program load matches this stem with startsWith, which catches both the "1" and "2"
// identifiers. It is also one of the stems reset to 0 for each layer before a load.
constexpr const char* arpExtraMode = "arpextramode";
constexpr const char* lfoRate = "lforate";
constexpr const char* lfoSync = "lfosync";
constexpr const char* lfoDelay = "lfodelay";
constexpr const char* lfoWaveform = "lfowaveform";
constexpr const char* lfoTrigger = "lfotrigger";
constexpr const char* vcoModLfoAmount = "vcomodulatorlfoamount";
constexpr const char* vcoModEnvAmount = "vcomodulatorenvamount";
constexpr const char* vcoModVcoDestination = "vcomodulatorvcodestination";
constexpr const char* vcoModPwmAmount = "vcomodulatorpwmamount";
constexpr const char* vcoModPwmSource = "vcomodulatorpwmsource";
constexpr const char* vcoModPwmSourceInv = "vcomodulatorpwmsourceinv";

// envelope stems
constexpr const char* attackEnv = "paramattackenv";
constexpr const char* decayEnv = "paramdecayenv";
constexpr const char* sustainEnv = "paramsustainenv";
constexpr const char* releaseEnv = "paramreleaseenv";
constexpr const char* keyFollowEnv = "paramkeyfollowenv";

// layer stems
constexpr const char* vco1CrossAmount = "vco1crossamount";
constexpr const char* vco1Range = "vco1range";
constexpr const char* vco1Wave = "vco1wave";
constexpr const char* vco2Range = "vco2range";
constexpr const char* vco2Wave = "vco2wave";
constexpr const char* vco2FineTune = "vco2finetune";
constexpr const char* vco2Sync = "vco2sync";
constexpr const char* vco2LowFreq = "vco2lowfreq";
constexpr const char* vcoMix = "vcomix";
constexpr const char* hpCutoff = "paramhpcutoff";
constexpr const char* filterCutoff = "paramfiltercutoff";
constexpr const char* filterResonance = "paramfilterresonance";
constexpr const char* filterSlope = "paramfilterslope";
constexpr const char* filterEnvelope = "paramfilterenvelope";
constexpr const char* filterEnvelopeSource = "paramfilterenvelopesource";
constexpr const char* filterLfo = "paramfilterlfo";
constexpr const char* filterKeyFollow = "paramfilterkeyfollow";
constexpr const char* filterVelocity = "paramfiltervelocity";
constexpr const char* vcaAmount = "paramvcaamount";
constexpr const char* vcaLfoAmount = "paramvcalfoamount";
constexpr const char* vcaVelocityAmount = "paramvcavelocityamount";
// These keep their capitals; the layer digit follows them directly, giving for example
// "mpeCutoff1".
constexpr const char* mpeCutoff = "mpeCutoff";
constexpr const char* mpeVolume = "mpeVolume";
constexpr const char* unisonoVoices = "unisonoVoices";
constexpr const char* unisonoDetune = "unisonoDetune";
constexpr const char* unisonoSpread = "unisonoSpread";

// global parameters
constexpr const char* pitchWheel = "pitchwheel";
constexpr const char* modulationWheel = "modulationwheel";
constexpr const char* engineOff = "engineoff";
// One-shot switches that a program never sets. Params also registers both as not automatable.
constexpr const char* presetUp = "presetup";
constexpr const char* presetDown = "presetdown";
constexpr const char* midiLearn = "midilearn";
constexpr const char* midiClear = "midiclear";
// At or above half, a program load keeps the current midiPanelMode and skips that parameter's
// stored or reset value.
constexpr const char* midiClock = "midiclock";
constexpr const char* midiPanelMode = "midipanelmode";
constexpr const char* mpeEnabled = "mpeEnabled";
constexpr const char* chorusOne = "chorusOne";
constexpr const char* chorusTwo = "chorusTwo";
constexpr const char* delayDryWet = "delayDryWet";
constexpr const char* delayTime = "delayTime";
constexpr const char* delaySync = "delaySync";
constexpr const char* delaySpread = "delaySpread";
constexpr const char* delayLowCut = "delayLowCut";
constexpr const char* delayHighCut = "delayHighCut";
constexpr const char* delayFeedback = "delayFeedback";

// settings keys (matched ignoring case by the settings file)
constexpr const char* midiProgramChangeDisabled = "midiprogramchangedisabled";
constexpr const char* midiOutputDisabled = "midioutputdisabled";
constexpr const char* presetDirectory = "presetDirectory";
// presetExtension below holds the same extension without the dot.
constexpr const char* defaultPresetFile = "Default.pq7k";
constexpr const char* scale = "scale";
constexpr const char* keyboardVisible = "keyboardvisible";
constexpr const char* tuningDirectory = "tuningDirectory";
constexpr const char* presetExtension = "pq7k";

// layer digits
constexpr const char* lower = "1";
constexpr const char* upper = "2";
} // namespace ParamIds
