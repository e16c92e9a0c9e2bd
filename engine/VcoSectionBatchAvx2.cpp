// The eight-lane instantiation of the oscillator kernel. This file alone is compiled for AVX2 (see
// plugin/CMakeLists.txt) and holds nothing but code whose symbols name the AVX2 architecture, so
// no function shared with the baseline build can come from here; tools/check-avx2-isolation.sh
// checks that in the built plug-in.
#include "engine/VcoSectionBatchKernel.h"

#if ! defined(__AVX2__) || defined(__FMA__)
#error "VcoSectionBatchAvx2.cpp must be compiled with -mavx2 -mno-fma"
#endif

void VcoSectionBatch::processVectorsAvx2 (const Context& c, const uint32_t* activeLaneBits, float* out0,
                                          float* out1) noexcept
{
    processVectors<xsimd::avx2> (c, activeLaneBits, out0, out1);
}
