#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace orvtest
{
// How much longer `work (count * factor)` takes than `work (count)`, each timed as the best of
// `runs` runs within this one process. Work linear in the count takes about `factor` times as
// long (less where a fixed cost counts); quadratic work about factor * factor times. Tests
// compare the ratio with a bound well between the two, so a busy or slow machine (a sanitizer
// build) does not tip it, while the times themselves are left to the benchmarks.
inline double growthOfCost (const std::function<void (int count)>& work, int count, int factor, int runs = 5)
{
    const auto best = [&] (int n)
    {
        auto fastest = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < runs; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            work (n);
            fastest = std::min (fastest, std::chrono::steady_clock::now() - start);
        }
        return std::chrono::duration<double> (fastest).count();
    };
    const double small = best (count);
    const double large = best (count * factor);
    return large / std::max (small, 1.0e-9);
}
} // namespace orvtest
