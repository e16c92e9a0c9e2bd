#pragma once

#include <atomic>
#include <cstdint>

// The engine's one pseudo-random source: a linear congruential generator with a 15-bit output
// (0..32767), so that every start phase, seed and random amount has the same range on every
// platform. One generator serves the whole process; tests seed it to make runs repeatable.
// Safe to call from any thread (the state is advanced atomically); never allocates or blocks.
namespace OrvRandom
{
constexpr int maxValue = 32767;

inline std::atomic<uint32_t>& state() noexcept
{
    static std::atomic<uint32_t> value { 1u };
    return value;
}

inline uint32_t step (uint32_t s) noexcept { return s * 214013u + 2531011u; }

// Next value in 0..32767.
inline int next() noexcept
{
    auto& s = state();
    uint32_t current = s.load (std::memory_order_relaxed);
    uint32_t advanced = step (current);
    while (! s.compare_exchange_weak (current, advanced, std::memory_order_relaxed))
        advanced = step (current);
    return (int) ((advanced >> 16) & 0x7FFFu);
}

// Restarts the sequence; the same seed gives the same values.
inline void setSeed (uint32_t seed) noexcept { state().store (seed, std::memory_order_relaxed); }
} // namespace OrvRandom
