#pragma once

#include <array>

// The band-limited correction tables that every oscillator of an instance shares: a step
// residual (jumps in value), a ramp residual (jumps in slope) and a curvature table (jumps in the
// second derivative), 2049 entries each, built for the host sample rate. The tables live inside
// this object and are rebuilt in place, so an oscillator's view of them never dangles; a rebuild
// allocates nothing. Rebuild and reads happen on the audio thread (or before audio starts).
class BlepTables
{
public:
    static constexpr int length = 2049;

    // Built for 44100 Hz.
    BlepTables();

    // Rebuilds the three tables for a host rate; a rate of 0 or less counts as 44100 Hz.
    void setSampleRate (float rate);

    const float* getStepTable() const noexcept { return step.data(); }
    const float* getRampTable() const noexcept { return ramp.data(); }
    const float* getCurvatureTable() const noexcept { return curvature.data(); }

    float sampleRate = 44100.0f;
    float rateRatio = 48000.0f / 44100.0f;

    std::array<float, length> step {};
    std::array<float, length> ramp {};
    std::array<float, length> curvature {};

private:
    void buildIntegrated (double cutoffFactor);

    std::array<double, length> window {};
    std::array<double, length> scratch {};
};
