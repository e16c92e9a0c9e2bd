/*
 * Computes one host sample of the oscillator sections on whole vectors of lanes, for any xsimd
 * architecture A. processVectors walks the lane words and passes each vector that has active lanes
 * to processVector. For each of two sub-samples, processVector runs VCO2, derives VCO1's
 * cross-modulated pitch, runs VCO1 and writes the mix to out0 or out1. runOscillator advances
 * phases on vectors and sends only lanes with a wrap, corner, edge or reset to the scalar
 * runEvents, then reads the delayed naive value and the correction back from the lane's line and
 * ring. Sync and partner oscillators communicate through the wrapped and lastIncrement arrays left
 * by each run, so the order of runs within a sub-sample decides which wrap a reset sees.
 */
#pragma once

// The vector kernel of VcoSectionBatch, written once over the xsimd architecture: included by the
// baseline translation unit (SSE2, four lanes) and by the one built for AVX2 (eight lanes). Every
// function here is a template over the architecture or only declared, so the AVX2 unit emits no
// code that the baseline unit shares; the per-lane event logic is compiled in the baseline unit
// alone.
#include <cstdint>
#include <type_traits>

#include "engine/BlepEvents.h"
#include "engine/BlepOscillator.h"
#include "engine/SimdMath.h"
#include "engine/VcoSection.h"
#include "engine/VcoSectionBatch.h"
#include "engine/VcoSectionFormulas.h"

namespace vcobatchkernel
{
using orvsimd::Floats;
using orvsimd::Mask;
using Lanes = VcoSectionBatch::OscillatorLanes;
// Slot s of lane l sits at s * stride + l in ring and line, so one slot across consecutive lanes
// is contiguous and loads as a single vector at base.
constexpr int stride = VcoSectionBatch::maxLanes;

// The correction tables and their geometry, copied into Context once per call and handed unchanged
// to the per-lane event logic.
struct Tables
{
    const float* step;
    const float* ramp;
    const float* curvature;
    int phasesPerTap;
    int size;
};

enum class Shape { sine, triangle, saw, pulse };
// Wraps a Shape value in a type, so the generic lambda in processVector can recover it as the
// compile-time constant decltype (shape)::value.
template <Shape shape>
using ShapeTag = std::integral_constant<Shape, shape>;
constexpr ShapeTag<Shape::sine> sineShape {};
constexpr ShapeTag<Shape::triangle> triangleShape {};
constexpr ShapeTag<Shape::saw> sawShape {};
constexpr ShapeTag<Shape::pulse> pulseShape {};

// The exact event logic of BlepOscillator on the lanes of bits (some lanes of the vector at base),
// then the sine's rule for synced cycles; lane base + i runs with incs[i], widths[i] and, when bit
// i of resetBits is set, a master reset at times[i]. Defined in the baseline unit only.
template <Shape shape>
void runEvents (Lanes& o, const Tables& tables, int base, uint32_t position, int bits, int resetBits,
                const float* incs, const float* widths, const float* times) noexcept;

// setPhaseOnly (phase of `from` + offset) on `to`, in the lanes of bits. Defined in the baseline
// unit only.
void rephase (Lanes& to, const Lanes& from, int base, int bits, float offset) noexcept;

using orvsimd::storeWhere;

// The lanes a vector runs on this call: their mask, and whether that is every lane of the vector
// (the usual case), so that their stores need no blend with the old contents.
template <class A>
struct ActiveLanes
{
    Mask<A> mask;
    bool all;
};

// A full vector of active lanes takes a plain aligned store with no blend. p is aligned because
// base is a multiple of the width and every array is alignas (32), e.g. base 4 on SSE2 is a
// 16-byte offset.
template <class A>
void storeWhere (float* p, const ActiveLanes<A>& active, Floats<A> v) noexcept
{
    if (active.all)
        v.store_aligned (p);
    else
        storeWhere (p, active.mask, v);
}

// What a master reset needs: the lanes it applies to and its sub-sample time.
template <class A>
struct Reset
{
    // bits 0 means no lane resets; time stays 0 unless resetFrom finds a wrapped master lane.
    int bits = 0;
    Floats<A> time = Floats<A> (0.0f);
};

// One call of BlepOscillator::process<Shape>[Sync] on the lanes of `active` (bits: activeBits)
// starting at lane `base`; `position` is the oscillator's push count before this sample.
template <Shape shape, class A>
__attribute__ ((always_inline)) inline Floats<A> runOscillator (Lanes& o, const Tables& tables, int base,
                                                                uint32_t position, const ActiveLanes<A>& active,
                                                                int activeBits,
                                                                Floats<A> increment, Floats<A> width,
                                                                const Reset<A>& reset) noexcept
{
    using F = Floats<A>;
    const auto load = [] (const float* p) { return F::load_aligned (p); };
    float* phaseOf = o.phase + base;
    // The increment is clamped to [0, maxIncrement] before it touches phase, so the event code
    // never sees a negative step or one above the limit.
    const F inc = orvsimd::clampFinite (increment, F (0.0f), F (BlepOscillator::maxIncrement));
    // Inactive lanes keep their old phase, so the full-vector store on the next line leaves their
    // values unchanged.
    F phase = active.all ? load (phaseOf) + inc : xsimd::select (active.mask, load (phaseOf) + inc, load (phaseOf));
    phase.store_aligned (phaseOf);
    // wrapped is cleared before the events, so afterwards it is set only in lanes that wrapped in
    // this sample; wrappedBits and resetFrom rely on that.
    storeWhere (o.wrapped + base, active, F (0.0f));
    // resetFrom divides the post-wrap phase by this value to get a slave's reset time.
    storeWhere (o.lastIncrement + base, active, inc);

    // A phase reaching 1 is a wrap. The triangle also has an event at the 0.5 corner while its
    // direction is positive, and the pulse at its width while pulseHighDone is 0.
    Mask<A> event = phase >= F (1.0f);
    if (shape == Shape::triangle)
        event = event || (phase >= F (0.5f) && load (o.triangleDirection + base) > F (0.0f));
    if (shape == Shape::pulse)
        event = event || (load (o.pulseHighDone + base) == F (0.0f) && phase >= load (o.pulseWidth + base));

    // Lanes reset by a master run the event logic even without an event of their own; inactive
    // lanes never run it.
    const int bits = (orvsimd::laneBits (event) | reset.bits) & activeBits;
    if (bits != 0)
    {
        // Per-lane copies of the vectors, so runEvents can index lane base + i as incs[i],
        // widths[i] and times[i].
        alignas (32) float incs[F::size], widths[F::size], times[F::size];
        inc.store_aligned (incs);
        width.store_aligned (widths);
        reset.time.store_aligned (times);
        runEvents<shape> (o, tables, base, position, bits, reset.bits, incs, widths, times);
        // runEvents writes changed phases back through storeBack, so the vector must be reloaded
        // before the naive value is formed.
        phase = load (phaseOf);
    }

    F naive;
    switch (shape)
    {
        case Shape::sine:
            // The phase times two pi is formed in double precision before the approximate sine.
            naive = orvsimd::approxSine (orvsimd::multiplyThroughDouble (phase, blepevents::twoPi));
            break;
        case Shape::triangle:
            // A rising triangle (direction > 0) follows phase; a falling one follows 1 - phase.
            naive = xsimd::select (load (o.triangleDirection + base) > F (0.0f), phase,
                                   F (1.0f) - phase);
            break;
        case Shape::saw: naive = phase - F (0.5f); break;
        case Shape::pulse: naive = load (o.pulseLevel + base) * F (0.5f); break;
    }

    // The line holds eight naive values. Writing slot position & 7 and reading slot (position + 1)
    // & 7 returns the value written seven pushes earlier; at position 10 it writes slot 2 and
    // reads slot 3, last written at position 3.
    storeWhere (o.line + (position & 7) * stride + base, active, naive);
    const F delayed = load (o.line + ((position + 1) & 7) * stride + base);
    // Slot position & 15 is next read at position + 15, so it is zeroed here, after this sample's
    // events, to collect later corrections from empty.
    storeWhere (o.ring + (position & 15) * stride + base, active, F (0.0f));
    const F correction = load (o.ring + ((position + 1) & 15) * stride + base);

    // The delayed naive value and its correction are combined and scaled per shape; the pulse
    // subtracts its correction, while the others add it.
    switch (shape)
    {
        case Shape::sine: return (delayed + correction) * F (0.5f);
        case Shape::triangle: return (delayed + correction) * F (2.0f) - F (0.5f);
        case Shape::saw: return delayed + correction;
        case Shape::pulse: return delayed - correction;
    }
    return delayed;
}

// Lanes among activeBits whose `wrapped` flag is set.
template <class A>
int wrappedBits (const Lanes& o, int base, int activeBits) noexcept
{
    // A lane counts only if its flag is nonzero and it is active in this call.
    return orvsimd::laneBits (Floats<A>::load_aligned (o.wrapped + base) != Floats<A> (0.0f)) & activeBits;
}

// The sync reset of the lanes among activeBits whose master wrapped in this sample.
template <class A>
Reset<A> resetFrom (const Lanes& master, int base, int activeBits) noexcept
{
    using F = Floats<A>;
    const auto load = [] (const float* p) { return F::load_aligned (p); };
    Reset<A> r;
    // Reads the master's flags as its last run left them. For VCO2 synced to VCO1, VCO1 has not
    // yet run in this sub-sample, so the reset follows VCO1's previous sub-sample.
    r.bits = wrappedBits<A> (master, base, activeBits);
    // The time is computed only when some lane resets; otherwise it stays 0.
    if (r.bits != 0)
        r.time = orvsimd::clampFinite (load (master.phase + base) / load (master.lastIncrement + base),
                                       F (0.0f), F (1.0f));
    return r;
}

// OnePoleFilter::process on the lanes of m.
template <class A, class Lanes>
Floats<A> filterWhere (float* state, const float* G, const Lanes& m, Floats<A> x) noexcept
{
    // onePoleTick updates s from x and returns y. The state is stored only in the lanes of m, so
    // lanes outside it keep their filter state.
    Floats<A> s = Floats<A>::load_aligned (state);
    const Floats<A> y = orvsimd::onePoleTick (s, x, Floats<A>::load_aligned (G));
    storeWhere<A> (state, m, s);
    return y;
}

} // namespace vcobatchkernel

// Built once per call by VcoSectionBatch::process and shared read-only by every vector and
// sub-sample.
struct VcoSectionBatch::Context
{
    int wave1, wave2, sync;
    bool lowFrequency, useEarly;
    float level1, level2, drift1, drift2, vco1Range, vco2Range, vco2RangeValue, vco2FineTune;
    float sawPartnerSyncPhase; // BlepOscillator::reducePhase (0.505f)
    const LaneInputs* in;
    vcobatchkernel::Tables tables;
};

template <class A>
void VcoSectionBatch::processVector (const Context& c, int base, int bits, float* out0, float* out1) noexcept
{
    using namespace vcobatchkernel;
    using F = orvsimd::Floats<A>;
    using M = orvsimd::Mask<A>;
    const auto load = [] (const float* p) { return F::load_aligned (p); };
    // all holds only when every bit of the vector is set; with four lanes, bits must equal 0b1111
    // = 15.
    const ActiveLanes<A> active { orvsimd::maskOfBits<A> (bits), bits == (1 << F::size) - 1 };
    // The caller's input arrays carry no alignment guarantee, hence unaligned loads.
    const auto input = [base] (const float* values) { return F::load_unaligned (values + base); };
    const F note = input (c.in->notePitch), offset1 = input (c.in->vco1Offset);
    const F offset2 = input (c.in->vco2Offset), cross = input (c.in->crossModAmount);
    const F pulseWidth = input (c.in->pulseWidth);
    const F invRate = load (inverseOversampledRate + base);
    const auto pitchToIncrement = [invRate] (F pitch) { return vcoformulas::pitchToIncrement (pitch, invRate); };

    const F basePitch1 = F (c.vco1Range) + note + offset1;
    const F inc1 = pitchToIncrement (basePitch1 + F (c.drift1));
    const F f2 = vcoformulas::vco2Frequency (c.lowFrequency, note, offset2, c.vco2Range, c.vco2RangeValue,
                                                      c.vco2FineTune, c.drift2);
    // VCO2's increment is its frequency times the inverse oversampled rate, while VCO1's comes
    // from pitch through pitchToIncrement.
    const F inc2 = f2 * invRate;

    // Cross-modulation runs only above this threshold. crossActive also drops inactive lanes, so
    // the smoother advances only where cross-modulation is on and the lane runs.
    const M crossMask = cross > F (0.0001f);
    const int crossBits = orvsimd::laneBits (crossMask) & bits;
    const M crossActive = orvsimd::maskOfBits<A> (crossBits);
    const vcoformulas::SineLevels<F> levels { load (sineSecondHarmonic + base), load (sineThirdHarmonic + base),
                                              load (sineFundamentalLevel + base), load (sineTriangleLevel + base),
                                              load (sineSawLevel + base) };
    const auto sineMixture = [&levels] (F main, F second, F third, F triangle,
                                        F saw)
    { return vcoformulas::sineMixture (levels, main, second, third, triangle, saw); };
    const Tables& t = c.tables;
    auto& v1 = osc[vco1Main];
    auto& v2 = osc[vco2Main];

    // k is the sub-sample: k = 0 fills out0 and k = 1 fills out1.
    for (int k = 0; k < 2; ++k)
    {
        // Oscillator i as the one-section code calls it in this sample.
        const auto run = [&, k] (auto shape, int i, F inc, F width, const Reset<A>& reset)
                             __attribute__ ((always_inline))
        {
            // The position is pushes + k because process() adds 2 to pushes only after both
            // sub-samples; the line and ring slots follow from it.
            return runOscillator<decltype (shape)::value, A> (osc[i], t, base, osc[i].pushes + (uint32_t) k, active,
                                                              bits, inc, width, reset);
        };

        // VCO2.
        const F j2 = orvsimd::clampFinite (inc2, F (VcoSection::minIncrement),
                                                    F (VcoSection::maxIncrement));
        // Sync mode 2 resets VCO2 at VCO1's wraps, and mode 1 resets VCO1 at VCO2's wraps.
        const Reset<A> reset2 = c.sync == 2 ? resetFrom<A> (v1, base, bits) : Reset<A>();
        const M synced2 = orvsimd::maskOfBits<A> (reset2.bits);
        F u (0.0f);
        switch (c.wave2)
        {
            case VcoSection::vco2Sine:
            {
                // On sync, each of the five sine oscillators gets its own start offset in the
                // synced lanes only, before any of them runs.
                if (reset2.bits != 0)
                {
                    storeWhere (v2.startOffset + base, synced2, F (0.25f));
                    storeWhere (osc[vco2TrianglePartner].startOffset + base, synced2, F (0.5f));
                    storeWhere (osc[vco2SawPartner].startOffset + base, synced2, F (0.0f));
                    storeWhere (osc[vco2SecondHarmonic].startOffset + base, synced2, F (0.0f));
                    storeWhere (osc[vco2ThirdHarmonic].startOffset + base, synced2, F (0.75f));
                }
                const F main = run (sineShape, vco2Main, j2, j2, reset2);
                // Without sync, the partners are re-phased from the main sine whenever it wraps,
                // each at its own offset from the main phase.
                if (c.sync == 0)
                {
                    const int wrapped = wrappedBits<A> (v2, base, bits);
                    rephase (osc[vco2TrianglePartner], v2, base, wrapped, 0.25f);
                    rephase (osc[vco2SawPartner], v2, base, wrapped, 0.75f);
                    rephase (osc[vco2SecondHarmonic], v2, base, wrapped, 0.75f);
                    rephase (osc[vco2ThirdHarmonic], v2, base, wrapped, 0.0f);
                }
                // The partners run after the main sine and in this order, so their event logic
                // sees the main sine's rephase first.
                const F third = run (sineShape, vco2ThirdHarmonic, F (3.0f) * j2, j2, reset2);
                const F second = run (sineShape, vco2SecondHarmonic, F (2.0f) * j2, j2, reset2);
                const F saw = run (sawShape, vco2SawPartner, j2, j2, reset2);
                const F triangle = run (triangleShape, vco2TrianglePartner, j2, j2, reset2);
                u = sineMixture (main, second, third, triangle, saw);
                break;
            }
            case VcoSection::vco2SawWave:
                if (reset2.bits != 0)
                    storeWhere (v2.startOffset + base, synced2, F (0.0f));
                u = run (sawShape, vco2Main, j2, j2, reset2);
                break;
            case VcoSection::vco2Rect:
                if (reset2.bits != 0)
                    storeWhere (v2.startOffset + base, synced2, F (0.0f));
                u = run (pulseShape, vco2Main, j2, pulseWidth, reset2);
                break;
            case VcoSection::vco2Noise:
            {
                // Noise runs no oscillator, so its wrapped flag is cleared by hand; otherwise sync
                // mode 1 would read a stale wrap.
                storeWhere (v2.wrapped + base, active, F (0.0f));
                // Lanes that are not active keep 0 here and draw no noise, so the generators of
                // paused lanes do not advance.
                alignas (32) float values[F::size] {};
                for (int i = 0; i < (int) F::size; ++i)
                {
                    if (((bits >> i) & 1) == 0)
                        continue;
                    values[i] = VcoSection::noiseSample (noise[base + i].generator, c.lowFrequency);
                }
                u = load (values);
                break;
            }
            default:
                storeWhere (v2.wrapped + base, active, F (0.0f));
                break;
        }

        // Cross-modulation of VCO1's pitch.
        F incV1 = inc1;
        // u is still VCO2's raw output here, before the saw's DC blocker is applied below.
        if (crossBits != 0)
        {
            F m = u;
            if (c.useEarly)
            {
                // BlepOscillator::getLineValue / getRingValue at the early-read offset.
                const auto earlyEntry = [this, base, k, load] (const float* entries, int size, int i)
                {
                    // Reads the line and ring at early-read offset positions past the current one.
                    // With offset 6, pushes 100 and k 0, the position is 107: line slot 3 (written
                    // at push 99) and ring slot 11.
                    const uint32_t position = osc[i].pushes + (uint32_t) k + 1u + (uint32_t) earlyReadOffset;
                    return load (entries + (position & (uint32_t) (size - 1)) * stride + base);
                };
                const auto earlyLine = [&] (int i) { return earlyEntry (osc[i].line, 8, i); };
                const auto earlyRing = [&] (int i) { return earlyEntry (osc[i].ring, 16, i); };
                const auto early = [&] (int i) { return earlyLine (i) + earlyRing (i); };
                // Each early value is scaled like runOscillator's output for that shape. For the
                // rectangle, ring minus line is the negative of the pulse's delayed - correction.
                if (c.wave2 == VcoSection::vco2Sine)
                    m = sineMixture (early (vco2Main) * F (0.5f),
                                     early (vco2SecondHarmonic) * F (0.5f),
                                     early (vco2ThirdHarmonic) * F (0.5f),
                                     early (vco2TrianglePartner) * F (2.0f) - F (0.5f),
                                     early (vco2SawPartner));
                else if (c.wave2 == VcoSection::vco2SawWave)
                    m = early (vco2Main);
                else
                    m = earlyRing (vco2Main) - earlyLine (vco2Main);
            }
            F pitch = basePitch1;
            switch (c.wave2)
            {
                case VcoSection::vco2Sine:
                    // The sine sets the pitch directly from the mixture: a cross amount of 1 and m
                    // = 0.5 raise VCO1's pitch by 24.
                    pitch = basePitch1 + F (48.0f) * cross * m;
                    break;
                case VcoSection::vco2SawWave:
                case VcoSection::vco2Rect:
                {
                    // For saw and rectangle the smoothed value is scaled by a; together with the
                    // 48 * a term, y = -0.5 cancels and y = 0 leaves a pitch offset of 48 * a.
                    const F a = F (c.wave2 == VcoSection::vco2SawWave ? 0.891f : 0.832f) * cross;
                    const F y = filterWhere (crossModSmoother.state + base, crossModSmoother.G + base,
                                                      crossActive, m);
                    pitch = basePitch1 + F (48.0f) * a + F (96.0f) * a * y;
                    break;
                }
                case VcoSection::vco2Noise:
                    // Noise is scaled, with 0.7 in low-frequency mode, and smoothed as a whole
                    // before it is added to the pitch.
                    pitch = basePitch1
                            + filterWhere (crossModSmoother.state + base, crossModSmoother.G + base, crossActive,
                                           cross * F (c.lowFrequency ? 0.7f : 1.0f) * F (96.0f) * m);
                    break;
                default:
                    break;
            }
            // Lanes below the threshold keep the unmodulated increment.
            incV1 = xsimd::select (crossMask, pitchToIncrement (pitch), inc1);
        }

        // The DC-blocked saw is the input minus its one-pole output, i.e. a high-pass filter; it
        // affects only the mix, not the cross-modulation.
        if (c.wave2 == VcoSection::vco2SawWave)
            u = u - filterWhere (vco2DcBlocker.state + base, vco2DcBlocker.G + base, active, u);

        // VCO1.
        incV1 = orvsimd::clampFinite (incV1, F (VcoSection::minIncrement),
                                      F (VcoSection::maxIncrement));
        // VCO2 has already run in this sub-sample, so this reads its current wraps.
        const Reset<A> reset1 = c.sync == 1 ? resetFrom<A> (v2, base, bits) : Reset<A>();
        const M synced1 = orvsimd::maskOfBits<A> (reset1.bits);
        F w (0.0f);
        switch (c.wave1)
        {
            case VcoSection::vco1Triangle:
            {
                auto& sinePartner = osc[vco1SinePartner];
                auto& sawPartner = osc[vco1SawPartner];
                // The saw partner's phase is set directly rather than its start offset;
                // sawPartnerSyncPhase precomputes reducePhase (0.505f) once per call.
                if (reset1.bits != 0)
                {
                    storeWhere (v1.startOffset + base, synced1, F (0.0f));
                    storeWhere (sinePartner.startOffset + base, synced1, F (0.75f));
                    storeWhere (sawPartner.phase + base, synced1, F (c.sawPartnerSyncPhase));
                }
                const F tri = run (triangleShape, vco1Main, incV1, incV1, reset1);
                // Lanes that wrapped because of the sync reset are not re-phased, since their
                // partners were reset in the same sample.
                const int wrapped = wrappedBits<A> (v1, base, bits) & ~reset1.bits;
                rephase (sinePartner, v1, base, wrapped, 0.75f);
                rephase (sawPartner, v1, base, wrapped, 0.505f);
                const F sine = run (sineShape, vco1SinePartner, incV1, incV1, reset1);
                const F saw = run (sawShape, vco1SawPartner, incV1, incV1, reset1);
                // The three oscillators are weighted and summed in double precision.
                w = orvsimd::weightedSumThroughDouble (tri, 0.82, sine, 0.05, saw, 0.07);
                break;
            }
            case VcoSection::vco1Saw:
            {
                if (reset1.bits != 0)
                    storeWhere (v1.startOffset + base, synced1, F (0.0f));
                const F v = run (sawShape, vco1Main, incV1, incV1, reset1);
                // The saw is DC-blocked in every active lane, as the VCO2 saw is.
                w = v - filterWhere (vco1DcBlocker.state + base, vco1DcBlocker.G + base, active, v);
                break;
            }
            case VcoSection::vco1Rect:
            case VcoSection::vco1Pulse:
            {
                // Rect follows the per-lane pulse width input, while Pulse uses the fixed width.
                const F width = c.wave1 == VcoSection::vco1Rect ? pulseWidth : F (VcoSection::fixedPulseWidth);
                if (reset1.bits != 0)
                    storeWhere (v1.startOffset + base, synced1, F (0.0f));
                w = run (pulseShape, vco1Main, incV1, width, reset1);
                break;
            }
            default:
                // Other VCO1 waves run no oscillator; their wrapped flag is cleared so a slave
                // synced to VCO1 sees no wrap.
                storeWhere (v1.wrapped + base, active, F (0.0f));
                break;
        }

        // The 0.0f plus the mix matches the one-section code's sum, so the bits agree.
        const F mix = F (0.0f) + (w * F (c.level1) + u * F (c.level2));
        float* out = (k == 0 ? out0 : out1) + base;
        // Inactive lanes keep the entry already in out, through the blend with the loaded old
        // values.
        if (active.all)
            mix.store_unaligned (out);
        else
            xsimd::select (active.mask, mix, F::load_unaligned (out)).store_unaligned (out);
    }
}

// The vectors of A's width over all lanes; a vector without active lanes is skipped. A vector's
// lanes lie in one word of activeLaneBits (32 is a multiple of every width).
template <class A>
void VcoSectionBatch::processVectors (const Context& c, const uint32_t* activeLaneBits, float* out0,
                                      float* out1) noexcept
{
    constexpr int width = (int) orvsimd::Floats<A>::size;
    // Guarantees that a vector never spans two words of activeLaneBits and that the lanes split
    // into whole vectors.
    static_assert (32 % width == 0 && maxLanes % width == 0, "vectors must tile the lanes and the words");
    for (int base = 0; base < maxLanes; base += width)
    {
        // Takes width bits from word base / 32 at bit base % 32. With width 8 and base 40, these
        // are bits 8 to 15 of word 1, i.e. lanes 40 to 47.
        const int bits = (int) ((activeLaneBits[base >> 5] >> (base & 31)) & ((1u << width) - 1u));
        if (bits != 0)
            processVector<A> (c, base, bits, out0, out1);
    }
}
