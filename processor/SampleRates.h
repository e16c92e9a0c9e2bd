#pragma once

// The sample rates the plug-in runs at. A host declares its rate as a number, and a broken host
// can declare any number: the delay's four-second lines (and the chorus's) are sized from it, so a
// rate far past any real one would ask for gigabytes, and past about 537 MHz for more samples than
// a line can count. The host tool takes its --rate within the same bound.
namespace SampleRates
{
// The highest rate the plug-in runs at; the delay's two lines take 24.6 MB there.
constexpr double highest = 768000.0;

// The rate the plug-in runs at for the rate a host declares: above the highest (infinity too) the
// highest; a rate that is not positive, or not a number, 0, which every part of the engine takes
// as "no rate" and replaces by its own fallback; any other rate as it is.
constexpr float taken (double hostRate) noexcept
{
    if (! (hostRate > 0.0))
        return 0.0f;
    return hostRate > highest ? (float) highest : (float) hostRate;
}
} // namespace SampleRates
