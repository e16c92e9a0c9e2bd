// VcoSectionBatch: moving a section's state into and out of a lane, the voice's clear, and the
// ring and line rotation of lanes that paused.
#include "engine/VcoSectionBatch.h"

#include <juce_core/juce_core.h>

#include "engine/VcoSection.h"

namespace
{
using Lanes = VcoSectionBatch::OscillatorLanes;
// Entry p of a lane sits at p * stride + lane, so each ring or line position holds one entry for
// every lane side by side.
constexpr int stride = VcoSectionBatch::maxLanes;

// In the order of VcoSectionBatch::Oscillator.
const BlepOscillator* oscillatorsOf (const VcoSection& s, int index)
{
    // Eight entries, so index must lie in 0 to 7.
    const BlepOscillator* all[] = { &s.vco1Main,           &s.vco1SinePartner,   &s.vco1SawPartner,
                                    &s.vco2Main,           &s.vco2SecondHarmonic, &s.vco2ThirdHarmonic,
                                    &s.vco2TrianglePartner, &s.vco2SawPartner };
    return all[index];
}

BlepOscillator* oscillatorsOf (VcoSection& s, int index)
{
    // The section itself is non-const here, so the pointer the const overload returns may be
    // written through.
    return const_cast<BlepOscillator*> (oscillatorsOf (static_cast<const VcoSection&> (s), index));
}

// Rotates a lane's physical entries so that entry p takes what entry p + shift held.
template <size_t size>
void rotateLane (float* entries, int lane, int shift)
{
    // size must be a power of two, because shift is taken modulo size with a mask. A negative
    // shift works through two's complement: with size 16, shift -3 masks to 13. Any multiple of
    // size leaves the lane as it is.
    const int mask = (int) size - 1;
    if ((shift & mask) == 0)
        return;
    // Rotating in place would overwrite entries before they were read, so the lane is copied out
    // first.
    float copy[size];
    for (int p = 0; p <= mask; ++p)
        copy[p] = entries[p * stride + lane];
    for (int p = 0; p <= mask; ++p)
        entries[p * stride + lane] = copy[(p + shift) & mask];
}
} // namespace

// Every lane starts at a 44.1 kHz rate, twice oversampled (88200 Hz), with zero histories and
// rotations. A lane that is never loaded still holds these values.
VcoSectionBatch::VcoSectionBatch (Path preferred) noexcept : path (orvcpu::choosePath (preferred))
{
    for (auto& o : osc)
    {
        for (int lane = 0; lane < maxLanes; ++lane)
        {
            o.phase[lane] = o.pulseWidth[lane] = 0.5f;
            o.triangleDirection[lane] = 1.0f;
            o.pulseLevel[lane] = -1.0f;
            o.pulseHighDone[lane] = o.wrapped[lane] = o.startOffset[lane] = o.lastIncrement[lane] = 0.0f;
            o.sampleRate[lane] = 44100.0f;
            o.inverseSampleRate[lane] = 1.0f / 44100.0f;
            o.ringRotation[lane] = o.lineRotation[lane] = 0;
            o.lagPushes[lane] = 0;
        }
        for (auto& r : o.ring)
            r = 0.0f;
        for (auto& v : o.line)
            v = 0.0f;
    }
    for (int lane = 0; lane < maxLanes; ++lane)
    {
        for (auto* f : { &crossModSmoother, &vco1DcBlocker, &vco2DcBlocker })
            f->state[lane] = f->G[lane] = 0.0f;
        inverseOversampledRate[lane] = 1.0f / 88200.0f;
        sineSecondHarmonic[lane] = sineThirdHarmonic[lane] = sineFundamentalLevel[lane] = 0.0f;
        sineTriangleLevel[lane] = sineSawLevel[lane] = 0.0f;
        sectionSampleRate[lane] = 44100.0f;
        oversampling[lane] = 2;
    }
}

// A lagging lane counts its own pushes in lagPushes, and every other lane follows the shared count
// pushes. Each absolute ring or line position is that count plus the lane's rotation.
uint32_t VcoSectionBatch::lanePushes (int oscillator, int lane) const noexcept
{
    return isLagging (lane) ? osc[oscillator].lagPushes[lane] : osc[oscillator].pushes;
}

void VcoSectionBatch::catchUp (int lane) noexcept
{
    for (auto& o : osc)
    {
        // The unsigned difference cast to int can be negative. For example, lagPushes 10 and
        // pushes 13 give -3, so the ring rotation becomes (r - 3) & 15. Physical entry p still
        // holds buffer entry p + rotation. The absolute position, pushes + rotation, equals the
        // old lagPushes + rotation, so catching up moves no sample.
        const int shift = (int) (o.lagPushes[lane] - o.pushes);
        rotateLane<16> (o.ring, lane, shift);
        rotateLane<8> (o.line, lane, shift);
        o.ringRotation[lane] = (o.ringRotation[lane] + shift) & 15;
        o.lineRotation[lane] = (o.lineRotation[lane] + shift) & 7;
    }
    // This is cleared last, so that from here on lanePushes reports the shared count.
    setLagging (lane, false);
}

void VcoSectionBatch::loadLane (int lane, const VcoSection& s) noexcept
{
    jassert (lane >= 0 && lane < maxLanes);
    for (int i = 0; i < numOscillators; ++i)
    {
        const BlepOscillator& b = *oscillatorsOf (s, i);
        Lanes& o = osc[i];
        o.phase[lane] = b.phase;
        o.triangleDirection[lane] = b.triangleDirection;
        o.pulseLevel[lane] = b.pulseLevel;
        o.pulseHighDone[lane] = b.pulseHighDone != 0 ? 1.0f : 0.0f;
        o.pulseWidth[lane] = b.pulseWidth;
        o.wrapped[lane] = b.wrapped ? 1.0f : 0.0f;
        o.startOffset[lane] = b.startOffset;
        o.lastIncrement[lane] = b.lastIncrement;
        o.sampleRate[lane] = b.sampleRate;
        o.inverseSampleRate[lane] = b.inverseSampleRate;
        // The rotation is chosen so that pushes + rotation is congruent to ringIndex mod 16. For
        // example, ringIndex 5 and pushes 20 give (5 - 20) & 15 = 1, and (20 + 1) & 15 = 5.
        o.ringRotation[lane] = (int) ((uint32_t) b.ringIndex - o.pushes) & 15;
        o.lineRotation[lane] = (int) ((uint32_t) b.linePosition - o.pushes) & 7;
        // Physical entry p receives the oscillator's entry (p + rotation) & 15. storeLane applies
        // the inverse mapping.
        for (int p = 0; p < 16; ++p)
            o.ring[p * stride + lane] = b.ring[(p + o.ringRotation[lane]) & 15];
        for (int p = 0; p < 8; ++p)
            o.line[p * stride + lane] = b.line[(p + o.lineRotation[lane]) & 7];
        // pulseHighDone travels as 1.0f or 0.0f and comes back as 1 or 0, so only those two values
        // round-trip.
        jassert (b.pulseHighDone == 0 || b.pulseHighDone == 1);
        // Every lane shares one set of tables.
        jassert (stepTable == nullptr || (stepTable == b.stepTable && tableSize == b.tableSize));
        // The tables are batch-wide fields, so the last oscillator loaded sets them for all lanes.
        stepTable = b.stepTable;
        rampTable = b.rampTable;
        curvatureTable = b.curvatureTable;
        tableSize = b.tableSize;
        phasesPerTap = b.phasesPerTap;
    }
    // The rotations above were computed against the shared count, so the lane must not be marked
    // as lagging.
    setLagging (lane, false);

    crossModSmoother.state[lane] = s.crossModSmoother.state;
    crossModSmoother.G[lane] = s.crossModSmoother.G;
    vco1DcBlocker.state[lane] = s.vco1DcBlocker.state;
    vco1DcBlocker.G[lane] = s.vco1DcBlocker.G;
    vco2DcBlocker.state[lane] = s.vco2DcBlocker.state;
    vco2DcBlocker.G[lane] = s.vco2DcBlocker.G;
    noise[lane].generator = s.noise;
    inverseOversampledRate[lane] = s.inverseOversampledRate;
    sineSecondHarmonic[lane] = s.sineSecondHarmonic;
    sineThirdHarmonic[lane] = s.sineThirdHarmonic;
    sineFundamentalLevel[lane] = s.sineFundamentalLevel;
    sineTriangleLevel[lane] = s.sineTriangleLevel;
    sineSawLevel[lane] = s.sineSawLevel;
    sectionSampleRate[lane] = s.sampleRate;
    oversampling[lane] = s.oversampling;
    // This is one value for the whole batch, overwritten by every load.
    earlyReadOffset = s.earlyReadOffset;
}

void VcoSectionBatch::storeLane (int lane, VcoSection& s) const noexcept
{
    jassert (lane >= 0 && lane < maxLanes);
    for (int i = 0; i < numOscillators; ++i)
    {
        BlepOscillator& b = *oscillatorsOf (s, i);
        const Lanes& o = osc[i];
        b.phase = o.phase[lane];
        b.triangleDirection = o.triangleDirection[lane];
        b.pulseLevel = o.pulseLevel[lane];
        b.pulseHighDone = o.pulseHighDone[lane] != 0.0f ? 1 : 0;
        b.pulseWidth = o.pulseWidth[lane];
        b.wrapped = o.wrapped[lane] != 0.0f;
        b.startOffset = o.startOffset[lane];
        b.lastIncrement = o.lastIncrement[lane];
        b.sampleRate = o.sampleRate[lane];
        b.inverseSampleRate = o.inverseSampleRate[lane];
        // A lagging lane's own count gives its true positions, so storing it needs no catchUp
        // first.
        const uint32_t pushes = lanePushes (i, lane);
        b.ringIndex = (int) (pushes + (uint32_t) o.ringRotation[lane]) & 15;
        b.linePosition = (int) (pushes + (uint32_t) o.lineRotation[lane]) & 7;
        // This is the inverse of loadLane's mapping, so a load followed by a store returns the
        // same buffers and indices.
        for (int p = 0; p < 16; ++p)
            b.ring[(p + o.ringRotation[lane]) & 15] = o.ring[p * stride + lane];
        for (int p = 0; p < 8; ++p)
            b.line[(p + o.lineRotation[lane]) & 7] = o.line[p * stride + lane];
    }

    s.crossModSmoother.state = crossModSmoother.state[lane];
    s.crossModSmoother.G = crossModSmoother.G[lane];
    s.vco1DcBlocker.state = vco1DcBlocker.state[lane];
    s.vco1DcBlocker.G = vco1DcBlocker.G[lane];
    s.vco2DcBlocker.state = vco2DcBlocker.state[lane];
    s.vco2DcBlocker.G = vco2DcBlocker.G[lane];
    s.noise = noise[lane].generator;
    s.inverseOversampledRate = inverseOversampledRate[lane];
    s.sineSecondHarmonic = sineSecondHarmonic[lane];
    s.sineThirdHarmonic = sineThirdHarmonic[lane];
    s.sineFundamentalLevel = sineFundamentalLevel[lane];
    s.sineTriangleLevel = sineTriangleLevel[lane];
    s.sineSawLevel = sineSawLevel[lane];
    s.sampleRate = sectionSampleRate[lane];
    s.oversampling = oversampling[lane];
    // Every stored section receives the batch's single earlyReadOffset.
    s.earlyReadOffset = earlyReadOffset;
}

// Zeroes one lane's histories and resets its cross-mod smoother and noise seed. Phases, DC
// blockers and ring rotations are left as they are.
void VcoSectionBatch::clearLane (int lane) noexcept
{
    jassert (lane >= 0 && lane < maxLanes);
    // The oscillators VcoSection::clearSignalState clears: not the two harmonics.
    for (int i : { vco1Main, vco1SinePartner, vco1SawPartner, vco2Main, vco2TrianglePartner, vco2SawPartner })
    {
        Lanes& o = osc[i];
        for (int p = 0; p < 16; ++p)
            o.ring[p * stride + lane] = 0.0f;
        for (int p = 0; p < 8; ++p)
            o.line[p * stride + lane] = 0.0f;
        // Line position 0.
        o.lineRotation[lane] = (int) (0u - lanePushes (i, lane)) & 7;
    }
    crossModSmoother.state[lane] = 0.0f;
    noise[lane].generator.reseed();
}
