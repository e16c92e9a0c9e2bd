/*
 * Decides whether AVX2 kernels may run, combining a processor check made once per process with a
 * run-time switch.
 */
#include "engine/CpuFeatures.h"

#include <atomic>

namespace orvcpu
{
namespace
{
std::atomic<bool> avx2Allowed { true };

bool processorHasAvx2() noexcept
{
    // The function-local static runs __builtin_cpu_init before the feature query exactly once.
    static const bool avx2 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return avx2;
}
} // namespace

bool hasAvx2() noexcept
{
    return processorHasAvx2() && avx2Allowed.load (std::memory_order_relaxed);
}

SimdPath choosePath (SimdPath preferred) noexcept
{
    return preferred == SimdPath::avx2 && hasAvx2() ? SimdPath::avx2 : SimdPath::sse2;
}

void setAvx2Allowed (bool allowed) noexcept
{
    avx2Allowed.store (allowed, std::memory_order_relaxed);
}
} // namespace orvcpu
