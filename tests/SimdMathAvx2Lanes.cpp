// The AVX2 instantiations of the SimdMath test's helpers; built with the plug-in's AVX2 flags.
#include "SimdMathLanes.h"

namespace simdmathlanes
{
void applyAvx2 (Helper helper, const float* in, float* out, int n) noexcept
{
    apply<xsimd::avx2> (helper, in, out, n);
}
int maskRoundTripAvx2 (int bits) noexcept { return maskRoundTrip<xsimd::avx2> (bits); }
} // namespace simdmathlanes
