// VoiceFilterBatch's eight-lane kernels. This file alone is compiled for AVX2 (without FMA, so
// every lane keeps the scalar path's bits); VoiceFilterBatch calls into it only on processors
// that have AVX2. Everything it defines is either internal to it or named for AVX2: nothing here
// may be shared with code that SSE2-only processors run (tools/check-avx2-isolation.sh checks).
#include "engine/VoiceFilterKernel.h"

#if ! defined(__AVX2__) || defined(__FMA__)
#error "this file must be compiled with -mavx2 -mno-fma"
#endif

void VoiceFilterBatch::setUpAvx2 (uint32_t activeVoiceMask, const Inputs& in) noexcept
{
    VoiceFilterKernel<xsimd::avx2>::setUpVoices (*this, activeVoiceMask, in);
}

void VoiceFilterBatch::filterVectorsAvx2 (const int* vectors, int count, const Inputs& in, uint32_t activeVoiceMask,
                                          Outputs& out) noexcept
{
    VoiceFilterKernel<xsimd::avx2>::filterVectors (*this, vectors, count, in, activeVoiceMask, out);
}
