#include "engine/BlepTables.h"

#include <cmath>

#include <juce_core/juce_core.h>

namespace
{
// pi is the framework's (the same double as 3.141592653589793): a file-scope name of this file's
// own would be seen, and shadowed, by the files that a batched build compiles after it.
constexpr int centre = (BlepTables::length - 1) / 2;

double tapCoordinate (int i) { return 16.0 * (double) i / (double) (BlepTables::length - 1) - 8.0; }

double sinc (double x, double c)
{
    if (x == 0.0)
        return 1.0;
    const double a = juce::MathConstants<double>::pi * c * x;
    return std::sin (a) / a;
}
} // namespace

BlepTables::BlepTables()
{
    setSampleRate (44100.0f);
}

void BlepTables::buildIntegrated (double cutoffFactor)
{
    const int n = length;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += sinc (tapCoordinate (i), cutoffFactor) * window[(size_t) i];
        scratch[(size_t) i] = sum;
    }
    const double last = scratch[(size_t) (n - 1)];
    sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += scratch[(size_t) i] / last;
        scratch[(size_t) i] = sum * (1.0 / 64.0);
    }
    for (int i = n - 2; i >= 0; --i)
        scratch[(size_t) i + 1] = scratch[(size_t) i];
    for (int k = 1; k <= centre; ++k)
        scratch[(size_t) (centre + k)] = scratch[(size_t) (centre - k)];
    scratch[0] = 0.0;
    scratch[(size_t) (n - 1)] = 0.0;
}

void BlepTables::setSampleRate (float rate)
{
    if (! (rate > 0.0f))
        rate = 44100.0f;
    sampleRate = rate;
    rateRatio = 48000.0f / rate;

    const int n = length;
    for (int j = 0; j < n; ++j)
    {
        const double a = 2.0 * juce::MathConstants<double>::pi * (double) j / (double) (n - 1);
        window[(size_t) j] = 0.41999998688697815 - 0.5 * std::cos (a) + 0.08 * std::cos (2.0 * a);
    }

    // Step: windowed sinc at 0.6 of the running Nyquist, summed and normalised to end at 1.
    const double stepCutoff = (double) 0.6f;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s = (double) (float) sinc (tapCoordinate (i), stepCutoff);
        sum += s * window[(size_t) i];
        scratch[(size_t) i] = sum;
    }
    for (int i = 0; i < n; ++i)
        step[(size_t) i] = (float) (scratch[(size_t) i] / scratch[(size_t) (n - 1)]);

    // Ramp and curvature: cut off at a fixed 12 kHz for oscillators at twice the host rate.
    const double smoothCutoff = 0.25 * (double) rateRatio;
    buildIntegrated (smoothCutoff);
    for (int i = 0; i < n; ++i)
        ramp[(size_t) i] = (float) scratch[(size_t) i];

    buildIntegrated (smoothCutoff);
    sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += scratch[(size_t) i];
        scratch[(size_t) i] = sum;
    }
    for (int i = n - 2; i >= 0; --i)
        scratch[(size_t) i + 1] = scratch[(size_t) i];
    for (int k = 0; k < centre; ++k)
        scratch[(size_t) (centre + 1 + k)] = -scratch[(size_t) (centre - k)];
    scratch[0] = 0.0;
    scratch[(size_t) (n - 1)] = 0.0;
    for (int i = 0; i < n; ++i)
        curvature[(size_t) i] = (float) scratch[(size_t) i];
}
