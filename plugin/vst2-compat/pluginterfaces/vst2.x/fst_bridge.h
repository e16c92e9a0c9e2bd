// The VST 2.4 host interface as the framework's VST2 adapter and its VST2 hosting code include it,
// built on Debian's fst headers (a reverse-engineered interface, package fst-dev).
//
// The framework includes aeffect.h and aeffectx.h inside its own namespace Vst2, so nothing here
// may include a system header: fst's headers only use built-in types.
//
// fst gives every name the framework uses. Where the framework's code assumes more room in a
// structure than fst declares, this file replaces the structure with one of the same layout plus
// that room; the fields fst knows keep their offsets, which the static_asserts below hold.
#pragma once

// Names fst has not yet identified keep fst's placeholder values (far outside every real opcode
// and constant), so no real host ever reaches them; without this they warn on every use.
#ifndef FST_DONT_DEPRECATE_UNKNOWN
 #define FST_DONT_DEPRECATE_UNKNOWN 1
#endif

// fst's own versions of the two structures replaced below go by these names.
#define VstSpeakerArrangement FstSpeakerArrangementFlexible
#define VstPinProperties FstPinPropertiesPacked

// fst's own aeffectx.h: fst.h with its structures under the interface's names (struct AEffect).
#include <pluginterfaces/fst/aeffectx.h>

#undef VstSpeakerArrangement
#undef VstPinProperties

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
