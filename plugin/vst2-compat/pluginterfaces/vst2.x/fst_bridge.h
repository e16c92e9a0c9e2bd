// The VST 2.4 host interface as the framework's VST2 adapter and its VST2 hosting code include it,
// built on Debian's fst headers (a reverse-engineered interface, package fst-dev).
//
// The framework includes aeffect.h and aeffectx.h inside its own namespace Vst2, so nothing here
// may include a system header: fst's headers only use built-in types.
//
// fst gives every name the framework uses. Where the framework's code assumes more room in a
// structure than fst declares, this file replaces the structure with one of the same layout plus
// that room; the fields fst knows keep their offsets, which the static_asserts below hold. Where
// fst has only a placeholder for a name whose value is known (the pin flags, five plug-in opcodes
// and three host opcodes the adapter uses), this file gives the value.
//
// The framework still takes fst's placeholders for the names below, whose values are not given
// here: the SMPTE frame rates (kVstSmpte*), the speaker arrangements other than empty, mono,
// stereo, 10.2 and user-defined and the speakers other than M, L and R (kSpeakerArr*,
// kSpeaker*), the automation flags (kVstAutomationReading, kVstAutomationWriting), the plug-in
// opcodes effConnectInput, effConnectOutput, effEditTop and effIdle, and the host opcodes that
// its hosting code answers from audioMasterCloseWindow to audioMasterWillReplaceOrAccumulate in
// fst's list. A host or plug-in never meets those values, so those requests go unanswered.
#pragma once

// The names fst has not yet identified keep fst's placeholder values (far outside every real opcode
// and constant, or 0 for a flag), except those defined below with the interface's values; without
// this they warn on every use.
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

// fst's own versions of the two structures replaced below go by these names.
#define VstSpeakerArrangement FstSpeakerArrangementFlexible
#define VstPinProperties FstPinPropertiesPacked

// Names the framework uses that fst has not identified, whose values are known: fst's placeholders
// for them are renamed, and the interface's values are defined below under the names themselves.
#define kVstPinIsActive fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo fstPlaceholder_kVstPinIsStereo
#define kVstPinUseSpeaker fstPlaceholder_kVstPinUseSpeaker
#define effSetBypass fstPlaceholder_effSetBypass
#define effGetTailSize fstPlaceholder_effGetTailSize
#define effKeysRequired fstPlaceholder_effKeysRequired
#define effGetNumMidiInputChannels fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels fstPlaceholder_effGetNumMidiOutputChannels
#define audioMasterIOChanged fstPlaceholder_audioMasterIOChanged
#define audioMasterVendorSpecific fstPlaceholder_audioMasterVendorSpecific
#define audioMasterUpdateDisplay fstPlaceholder_audioMasterUpdateDisplay

// fst's own aeffectx.h: fst.h with its structures under the interface's names (struct AEffect).
#include <pluginterfaces/fst/aeffectx.h>

#undef VstSpeakerArrangement
#undef VstPinProperties
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef effSetBypass
#undef effGetTailSize
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef audioMasterIOChanged
#undef audioMasterVendorSpecific
#undef audioMasterUpdateDisplay

// The values of the VST 2.4 binary interface for those names, as every host sends and reads them.
// Output and input pins (VstPinProperties::flags): the pin is in use; it is the first of a stereo
// pair; its arrangementType names a speaker arrangement.
constexpr t_fstInt32 kVstPinIsActive = 1 << 0;
constexpr t_fstInt32 kVstPinIsStereo = 1 << 1;
constexpr t_fstInt32 kVstPinUseSpeaker = 1 << 2;
// Host to plug-in: bypass on or off (value), the length of the tail in samples, whether the editor
// wants the keyboard, and how many MIDI channels the plug-in takes and sends.
constexpr t_fstPluginOpcode effSetBypass = (t_fstPluginOpcode) 44;
constexpr t_fstPluginOpcode effGetTailSize = (t_fstPluginOpcode) 52;
constexpr t_fstPluginOpcode effKeysRequired = (t_fstPluginOpcode) 57;
constexpr t_fstPluginOpcode effGetNumMidiInputChannels = (t_fstPluginOpcode) 78;
constexpr t_fstPluginOpcode effGetNumMidiOutputChannels = (t_fstPluginOpcode) 79;
// Plug-in to host: its inputs, outputs or latency changed; a vendor's own request; its programs or
// parameters changed, so the host reads their names again.
constexpr AudioMasterOpcodesX audioMasterIOChanged = (AudioMasterOpcodesX) 13;
constexpr AudioMasterOpcodesX audioMasterVendorSpecific = (AudioMasterOpcodesX) 35;
constexpr AudioMasterOpcodesX audioMasterUpdateDisplay = (AudioMasterOpcodesX) 42;

// fst ends the speaker arrangement in an open array. The framework's hosting code sizes its copies
// as sizeof (VstSpeakerArrangement) plus one VstSpeakerProperties per channel beyond eight, so the
// structure has to carry eight speakers itself.
struct VstSpeakerArrangement
{
    t_fstInt32 type;
    t_fstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

// The adapter writes a pin's short label with kVstMaxShortLabelLen + 1 bytes (label and terminator)
// into the last field fst declares, so a pin-properties block needs room after shortLabel. Hosts
// hand in blocks of their own size; this is the size the framework's hosting code allocates.
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    t_fstInt32 flags;
    t_fstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char tailRoom[16];
};

static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers) == __builtin_offsetof (FstSpeakerArrangementFlexible, speakers),
               "speaker arrangement layout differs from fst's");
static_assert (__builtin_offsetof (VstPinProperties, flags) == __builtin_offsetof (FstPinPropertiesPacked, flags)
                   && __builtin_offsetof (VstPinProperties, arrangementType) == __builtin_offsetof (FstPinPropertiesPacked, arrangementType)
                   && __builtin_offsetof (VstPinProperties, shortLabel) == __builtin_offsetof (FstPinPropertiesPacked, shortLabel),
               "pin properties layout differs from fst's");
