#pragma once

// Measurement helpers for signal tests: a radix-2 FFT, windows, tone amplitude, peak frequency
// and an alias measure. Header-only so that any test file can use it.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace orvtest
{
constexpr double pi = 3.141592653589793238462643383279502884;

inline double toDb (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-300)); }

// In-place radix-2 FFT; the size must be a power of two.
inline void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * pi / (double) len;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + len / 2] * w;
                data[start + k] = a + b;
                data[start + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

// 4-term Blackman-Harris window (sidelobes about -92 dB).
inline std::vector<double> blackmanHarris (size_t n)
{
    std::vector<double> w (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double x = 2.0 * pi * (double) i / (double) n;
        w[i] = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
    }
    return w;
}

// Magnitudes of bins 0..n/2 of the windowed signal (n = x.size(), a power of two).
inline std::vector<double> magnitudeSpectrum (const std::vector<float>& x)
{
    const auto w = blackmanHarris (x.size());
    std::vector<std::complex<double>> data (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        data[i] = (double) x[i] * w[i];
    fft (data);
    std::vector<double> mag (x.size() / 2 + 1);
    for (size_t i = 0; i < mag.size(); ++i)
        mag[i] = std::abs (data[i]);
    return mag;
}

// Worst spectral component between fLow and fHigh that is not a harmonic of f0, in dB relative
// to the largest bin near f0. Bins within excludeBins of any harmonic below Nyquist are skipped.
inline double worstNonHarmonicDb (const std::vector<float>& x, double sampleRate, double f0,
                                  double fLow, double fHigh, int excludeBins = 20)
{
    const auto mag = magnitudeSpectrum (x);
    const double binHz = sampleRate / (double) x.size();
    std::vector<bool> excluded (mag.size(), false);
    for (double h = f0; h < sampleRate / 2; h += f0)
    {
        const long centre = std::lround (h / binHz);
        for (long b = centre - excludeBins; b <= centre + excludeBins; ++b)
            if (b >= 0 && b < (long) mag.size())
                excluded[(size_t) b] = true;
    }
    double fundamental = 0.0;
    const long f0Bin = std::lround (f0 / binHz);
    for (long b = std::max (0L, f0Bin - 3); b <= f0Bin + 3 && b < (long) mag.size(); ++b)
        fundamental = std::max (fundamental, mag[(size_t) b]);
    double worst = 0.0;
    const size_t lo = (size_t) std::ceil (fLow / binHz), hi = (size_t) std::floor (fHigh / binHz);
    for (size_t b = lo; b <= hi && b < mag.size(); ++b)
        if (! excluded[b])
            worst = std::max (worst, mag[b]);
    return toDb (worst / fundamental);
}

// Amplitude of the sinusoid at freq in x (Hann-weighted correlation).
inline double toneAmplitude (const std::vector<float>& x, double freq, double sampleRate)
{
    std::complex<double> acc (0.0, 0.0);
    double weight = 0.0;
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) n);
        const double phase = 2.0 * pi * freq * (double) i / sampleRate;
        acc += (double) x[i] * w * std::complex<double> (std::cos (phase), -std::sin (phase));
        weight += w;
    }
    return 2.0 * std::abs (acc) / weight;
}

// Frequency of the largest spectral peak above minHz, refined by parabolic interpolation.
inline double peakFrequency (const std::vector<float>& x, double sampleRate, double minHz = 1.0)
{
    const auto mag = magnitudeSpectrum (x);
    const double binHz = sampleRate / (double) x.size();
    size_t best = std::max<size_t> (1, (size_t) std::ceil (minHz / binHz));
    for (size_t b = best; b + 1 < mag.size(); ++b)
        if (mag[b] > mag[best])
            best = b;
    if (best == 0 || best + 1 >= mag.size())
        return (double) best * binHz;
    const double a = std::log (mag[best - 1] + 1e-300), b = std::log (mag[best] + 1e-300),
                 c = std::log (mag[best + 1] + 1e-300);
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return ((double) best + offset) * binHz;
}

inline double rms (const std::vector<float>& x, size_t from = 0, size_t to = (size_t) -1)
{
    to = std::min (to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * (double) x[i];
    return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

inline float peakAbs (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float v : x)
        m = std::max (m, std::abs (v));
    return m;
}
} // namespace orvtest
