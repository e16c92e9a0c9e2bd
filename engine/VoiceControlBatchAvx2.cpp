// The eight-lane kernel of the voices' control values. This file alone is compiled for AVX2
// (without FMA, so every lane keeps the scalar path's bits); voicecontrols::process calls into it
// only on processors that have AVX2. Everything it defines is either internal to it or named for
// AVX2: nothing here may be shared with code that SSE2-only processors run
// (tools/check-avx2-isolation.sh checks).
#include "engine/VoiceControlKernel.h"

#if ! defined(__AVX2__) || defined(__FMA__)
#error "this file must be compiled with -mavx2 -mno-fma"
#endif

void voicecontrols::processAvx2 (VoiceControlRows& rows, const SynthVoice::LayerSample& layer,
                                 uint32_t activeVoiceMask) noexcept
{
    VoiceControlKernel<xsimd::avx2>::process (rows, layer, activeVoiceMask);
}
