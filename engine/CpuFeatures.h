#pragma once

// Instruction sets beyond the x86-64 baseline that the processor running the plug-in offers, asked
// once per process.
namespace orvcpu
{
// Whether AVX2 code may run: the processor (and its operating system) supports it and it has not
// been turned off with setAvx2Allowed.
bool hasAvx2() noexcept;

// The instruction set a batch's kernels run on. Each batch is built for a preferred path and
// keeps the one it got; its AVX2 entry points are defined in its own file compiled for AVX2.
enum class SimdPath
{
    sse2,
    avx2
};

// The path a batch built for `preferred` runs on: AVX2 only where hasAvx2(), else SSE2.
SimdPath choosePath (SimdPath preferred) noexcept;

// Turns the AVX2 kernels off (or back on) for objects built from now on, so that the SSE2 kernels
// can be compared with them on a machine that has both.
void setAvx2Allowed (bool allowed) noexcept;
} // namespace orvcpu
