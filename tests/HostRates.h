#pragma once

// Sample rates a broken host may declare, with the rate the plug-in must run at for each. The
// delay sizes its four-second lines from the rate: past about 537 MHz that size no longer fits in
// an int, and well below it the lines take gigabytes. Shared by the processor's tests and the bare
// VST2 host check, which hands them over as floats.

#include <cfloat>
#include <limits>

namespace orvtest
{
// The highest rate the plug-in runs at; its delay lines are the largest storage it ever takes.
constexpr double boundRate = 768000.0;

struct HostRate
{
    const char* what;
    double rate;
    bool fallback; // not a rate at all: the plug-in runs at its fallback
};

// The bound comes first, so that later rows can be measured against it.
constexpr HostRate hostRates[] = {
    { "768 kHz", boundRate, false },
    { "1 GHz", 1.0e9, false },
    { "1e30 Hz", 1.0e30, false },
    { "FLT_MAX", (double) FLT_MAX, false },
    { "infinity", std::numeric_limits<double>::infinity(), false },
    { "0 Hz", 0.0, true },
    { "-48 kHz", -48000.0, true },
    { "NaN", std::numeric_limits<double>::quiet_NaN(), true },
};
} // namespace orvtest
