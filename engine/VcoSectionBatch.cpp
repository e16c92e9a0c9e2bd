// VcoSectionBatch::process: the per-sample work of VcoSection::process and BlepOscillator, four
// lanes at a time, in the same operations and order as the one-section code.
#include "engine/VcoSectionBatch.h"

#include <initializer_list>
#include <type_traits>

#include "engine/BlepEvents.h"
#include "engine/BlepOscillator.h"
#include "engine/ParamHelperLayer.h"
#include "engine/SimdMath.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSection.h"
#include "engine/VcoSectionFormulas.h"

namespace
{
using orvsimd::FloatBatch;
using orvsimd::FloatMask;
using Lanes = VcoSectionBatch::OscillatorLanes;
constexpr int stride = VcoSectionBatch::maxLanes;

FloatBatch load (const float* p) noexcept { return FloatBatch::load_aligned (p); }
void storeWhere (float* p, FloatMask m, FloatBatch v) noexcept { xsimd::select (m, v, load (p)).store_aligned (p); }

struct Tables
{
    const float* step;
    const float* ramp;
    const float* curvature;
    int phasesPerTap;
    int size;
};

// One lane of an OscillatorLanes seen as a BlepOscillator, for the shared event logic.
struct LaneOscillator
{
    LaneOscillator (Lanes& o, int laneIndex, uint32_t position, const Tables& t) noexcept
        : lanes (o), lane (laneIndex), phase (o.phase[lane]), triangleDirection (o.triangleDirection[lane]),
          pulseLevel (o.pulseLevel[lane]), pulseWidth (o.pulseWidth[lane]), startOffset (o.startOffset[lane]),
          pulseHighDone (o.pulseHighDone[lane] != 0.0f ? 1 : 0), wrapped (o.wrapped[lane] != 0.0f),
          stepTable (t.step), rampTable (t.ramp), curvatureTable (t.curvature), ringIndex ((int) (position & 15)),
          phasesPerTap (t.phasesPerTap), tableSize (t.size)
    {
    }

    void storeBack() noexcept
    {
        lanes.phase[lane] = phase;
        lanes.triangleDirection[lane] = triangleDirection;
        lanes.pulseLevel[lane] = pulseLevel;
        lanes.pulseWidth[lane] = pulseWidth;
        lanes.startOffset[lane] = startOffset;
        lanes.pulseHighDone[lane] = pulseHighDone != 0 ? 1.0f : 0.0f;
        lanes.wrapped[lane] = wrapped ? 1.0f : 0.0f;
    }

    void addCorrection (const float* table, float t, float amount, bool withStep) noexcept
    {
        blepevents::addCorrectionInto (lanes.ring + lane, stride, ringIndex, table, phasesPerTap, tableSize, t, amount,
                                       withStep);
    }

    Lanes& lanes;
    int lane;
    float phase, triangleDirection, pulseLevel, pulseWidth, startOffset;
    int pulseHighDone;
    bool wrapped;
    const float* stepTable;
    const float* rampTable;
    const float* curvatureTable;
    int ringIndex, phasesPerTap, tableSize;
};

enum class Shape { sine, triangle, saw, pulse };
template <Shape shape>
using ShapeTag = std::integral_constant<Shape, shape>;
constexpr ShapeTag<Shape::sine> sineShape {};
constexpr ShapeTag<Shape::triangle> triangleShape {};
constexpr ShapeTag<Shape::saw> sawShape {};
constexpr ShapeTag<Shape::pulse> pulseShape {};

// What a master reset needs: the lanes it applies to and its sub-sample time.
struct Reset
{
    int bits = 0;
    FloatBatch time = FloatBatch (0.0f);
};

// The exact event logic on the lanes of bits (some lanes of the vector at base), then the sine's
// rule for synced cycles.
template <Shape shape>
__attribute__ ((noinline)) void runEvents (Lanes& o, const Tables& tables, int base, uint32_t position, int bits,
                                           FloatBatch inc, FloatBatch width, const Reset& reset) noexcept
{
    alignas (16) float incs[orvsimd::width], widths[orvsimd::width], times[orvsimd::width];
    inc.store_aligned (incs);
    width.store_aligned (widths);
    reset.time.store_aligned (times);
    for (; bits != 0; bits &= bits - 1)
    {
        const int i = __builtin_ctz ((unsigned) bits);
        const bool synced = ((reset.bits >> i) & 1) != 0;
        const float e = synced ? times[i] : 0.0f;
        LaneOscillator lane (o, base + i, position, tables);
        switch (shape)
        {
            case Shape::saw: blepevents::runSaw (lane, incs[i], synced, e); break;
            case Shape::triangle: blepevents::runTriangle (lane, incs[i], synced, e); break;
            case Shape::pulse: blepevents::runPulse (lane, incs[i], widths[i], synced, e); break;
            case Shape::sine:
                blepevents::runSine (lane, incs[i], synced, e);
                if (synced)
                    blepevents::markSyncedSineHalf (lane);
                break;
        }
        lane.storeBack();
    }
}

// One call of BlepOscillator::process<Shape>[Sync] on the lanes of `active` (bits: activeBits)
// starting at lane `base`; `position` is the oscillator's push count before this sample.
template <Shape shape>
__attribute__ ((always_inline)) inline FloatBatch runOscillator (Lanes& o, const Tables& tables, int base,
                                                                 uint32_t position, FloatMask active, int activeBits,
                                                                 FloatBatch increment, FloatBatch width,
                                                                 const Reset& reset) noexcept
{
    float* phaseOf = o.phase + base;
    const FloatBatch inc = orvsimd::clampFinite (increment, FloatBatch (0.0f),
                                                 FloatBatch (BlepOscillator::maxIncrement));
    FloatBatch phase = xsimd::select (active, load (phaseOf) + inc, load (phaseOf));
    phase.store_aligned (phaseOf);
    storeWhere (o.wrapped + base, active, FloatBatch (0.0f));
    storeWhere (o.lastIncrement + base, active, inc);

    FloatMask event = phase >= FloatBatch (1.0f);
    if (shape == Shape::triangle)
        event = event || (phase >= FloatBatch (0.5f) && load (o.triangleDirection + base) > FloatBatch (0.0f));
    if (shape == Shape::pulse)
        event = event || (load (o.pulseHighDone + base) == FloatBatch (0.0f) && phase >= load (o.pulseWidth + base));

    const int bits = (orvsimd::laneBits (event) | reset.bits) & activeBits;
    if (bits != 0)
    {
        runEvents<shape> (o, tables, base, position, bits, inc, width, reset);
        phase = load (phaseOf);
    }

    FloatBatch naive;
    switch (shape)
    {
        case Shape::sine: naive = orvsimd::approxSine (orvsimd::multiplyThroughDouble (phase, blepevents::twoPi)); break;
        case Shape::triangle:
            naive = xsimd::select (load (o.triangleDirection + base) > FloatBatch (0.0f), phase,
                                   FloatBatch (1.0f) - phase);
            break;
        case Shape::saw: naive = phase - FloatBatch (0.5f); break;
        case Shape::pulse: naive = load (o.pulseLevel + base) * FloatBatch (0.5f); break;
    }

    storeWhere (o.line + (position & 7) * stride + base, active, naive);
    const FloatBatch delayed = load (o.line + ((position + 1) & 7) * stride + base);
    storeWhere (o.ring + (position & 15) * stride + base, active, FloatBatch (0.0f));
    const FloatBatch correction = load (o.ring + ((position + 1) & 15) * stride + base);

    switch (shape)
    {
        case Shape::sine: return (delayed + correction) * FloatBatch (0.5f);
        case Shape::triangle: return (delayed + correction) * FloatBatch (2.0f) - FloatBatch (0.5f);
        case Shape::saw: return delayed + correction;
        case Shape::pulse: return delayed - correction;
    }
    return delayed;
}

// Lanes among activeBits whose `wrapped` flag is set.
int wrappedBits (const Lanes& o, int base, int activeBits) noexcept
{
    return orvsimd::laneBits (load (o.wrapped + base) != FloatBatch (0.0f)) & activeBits;
}

// The sync reset of the lanes among activeBits whose master wrapped in this sample.
Reset resetFrom (const Lanes& master, int base, int activeBits) noexcept
{
    Reset r;
    r.bits = wrappedBits (master, base, activeBits);
    if (r.bits != 0)
        r.time = orvsimd::clampFinite (load (master.phase + base) / load (master.lastIncrement + base),
                                       FloatBatch (0.0f), FloatBatch (1.0f));
    return r;
}

// OnePoleFilter::process on the lanes of m.
FloatBatch filterWhere (float* state, const float* G, FloatMask m, FloatBatch x) noexcept
{
    FloatBatch s = load (state);
    const FloatBatch y = orvsimd::onePoleTick (s, x, load (G));
    storeWhere (state, m, s);
    return y;
}

// setPhaseOnly (phase of `from` + offset) on `to`, in the lanes of bits.
void rephase (Lanes& to, const Lanes& from, int base, int bits, float offset) noexcept
{
    for (; bits != 0; bits &= bits - 1)
    {
        const int lane = base + __builtin_ctz ((unsigned) bits);
        to.phase[lane] = BlepOscillator::reducePhase (from.phase[lane] + offset);
    }
}
} // namespace

struct VcoSectionBatch::Context
{
    int wave1, wave2, sync;
    bool lowFrequency, useEarly;
    float level1, level2, drift1, drift2, vco1Range, vco2Range, vco2RangeValue, vco2FineTune;
    const LaneInputs* in;
    Tables tables;
};

void VcoSectionBatch::process (const ParamHelperLayer& p, const VcoPitchInstability* drift, const LaneInputs& in,
                               const uint32_t* activeLaneBits, float* out0, float* out1) noexcept
{
    Context c;
    c.wave1 = p.vco1Wave;
    c.wave2 = p.vco2Wave;
    c.sync = p.vco2Sync;
    c.lowFrequency = p.vco2LowFrequency;
    c.useEarly = c.sync != 0 && (c.wave2 == VcoSection::vco2Sine || c.wave2 == VcoSection::vco2SawWave
                                 || c.wave2 == VcoSection::vco2Rect);
    c.level1 = p.vco1Level;
    c.level2 = p.vco2Level;
    c.drift1 = drift != nullptr ? drift->vco1Drift : 0.0f;
    c.drift2 = drift != nullptr ? drift->vco2Drift : 0.0f;
    c.vco1Range = p.vco1Range;
    c.vco2Range = p.vco2Range;
    c.vco2RangeValue = p.vco2RangeValue;
    c.vco2FineTune = p.vco2FineTune;
    c.in = &in;
    c.tables = { stepTable, rampTable, curvatureTable, phasesPerTap, tableSize };

    for (int word = 0; word < maxLanes / 32; ++word)
    {
        const uint32_t active = activeLaneBits[word];
        for (uint32_t returning = active & laggingBits[word]; returning != 0; returning &= returning - 1)
            catchUp (word * 32 + __builtin_ctz (returning));
        for (uint32_t pausing = ~active & ~laggingBits[word]; pausing != 0; pausing &= pausing - 1)
        {
            const int lane = word * 32 + __builtin_ctz (pausing);
            for (auto& o : osc)
                o.lagPushes[lane] = o.pushes;
        }
        laggingBits[word] = ~active;
    }

    for (int base = 0; base < maxLanes; base += orvsimd::width)
    {
        const int bits = (int) (activeLaneBits[base >> 5] >> (base & 31)) & 15;
        if (bits != 0)
            processVector (c, base, bits, out0, out1);
    }

    // Every oscillator that ran pushed twice in every active lane.
    const auto advance = [this] (std::initializer_list<int> list)
    {
        for (int i : list)
            osc[i].pushes += 2;
    };
    if (c.wave2 == VcoSection::vco2Sine)
        advance ({ vco2Main, vco2SecondHarmonic, vco2ThirdHarmonic, vco2TrianglePartner, vco2SawPartner });
    else if (c.wave2 == VcoSection::vco2SawWave || c.wave2 == VcoSection::vco2Rect)
        advance ({ vco2Main });
    if (c.wave1 == VcoSection::vco1Triangle)
        advance ({ vco1Main, vco1SinePartner, vco1SawPartner });
    else if (c.wave1 == VcoSection::vco1Saw || c.wave1 == VcoSection::vco1Rect || c.wave1 == VcoSection::vco1Pulse)
        advance ({ vco1Main });
}

void VcoSectionBatch::processVector (const Context& c, int base, int bits, float* out0, float* out1) noexcept
{
    const FloatMask active = orvsimd::maskOfBits (bits);
    const auto input = [base] (const float* values) { return FloatBatch::load_unaligned (values + base); };
    const FloatBatch note = input (c.in->notePitch), offset1 = input (c.in->vco1Offset);
    const FloatBatch offset2 = input (c.in->vco2Offset), cross = input (c.in->crossModAmount);
    const FloatBatch pulseWidth = input (c.in->pulseWidth);
    const FloatBatch invRate = load (inverseOversampledRate + base);
    const auto pitchToIncrement = [invRate] (FloatBatch pitch) { return vcoformulas::pitchToIncrement (pitch, invRate); };

    const FloatBatch basePitch1 = FloatBatch (c.vco1Range) + note + offset1;
    const FloatBatch inc1 = pitchToIncrement (basePitch1 + FloatBatch (c.drift1));
    const FloatBatch f2 = vcoformulas::vco2Frequency (c.lowFrequency, note, offset2, c.vco2Range, c.vco2RangeValue,
                                                      c.vco2FineTune, c.drift2);
    const FloatBatch inc2 = f2 * invRate;

    const FloatMask crossMask = cross > FloatBatch (0.0001f);
    const int crossBits = orvsimd::laneBits (crossMask) & bits;
    const FloatMask crossActive = orvsimd::maskOfBits (crossBits);
    const vcoformulas::SineLevels<FloatBatch> levels { load (sineSecondHarmonic + base), load (sineThirdHarmonic + base),
                                                       load (sineFundamentalLevel + base), load (sineTriangleLevel + base),
                                                       load (sineSawLevel + base) };
    const auto sineMixture = [&levels] (FloatBatch main, FloatBatch second, FloatBatch third, FloatBatch triangle,
                                        FloatBatch saw)
    { return vcoformulas::sineMixture (levels, main, second, third, triangle, saw); };
    const Tables& t = c.tables;
    auto& v1 = osc[vco1Main];
    auto& v2 = osc[vco2Main];

    for (int k = 0; k < 2; ++k)
    {
        // Oscillator i as the one-section code calls it in this sample.
        const auto run = [&, k] (auto shape, int i, FloatBatch inc, FloatBatch width, const Reset& reset)
        {
            return runOscillator<decltype (shape)::value> (osc[i], t, base, osc[i].pushes + (uint32_t) k, active, bits,
                                                           inc, width, reset);
        };

        // VCO2.
        const FloatBatch j2 = orvsimd::clampFinite (inc2, FloatBatch (VcoSection::minIncrement),
                                                    FloatBatch (VcoSection::maxIncrement));
        const Reset reset2 = c.sync == 2 ? resetFrom (v1, base, bits) : Reset();
        const FloatMask synced2 = orvsimd::maskOfBits (reset2.bits);
        FloatBatch u (0.0f);
        switch (c.wave2)
        {
            case VcoSection::vco2Sine:
            {
                if (reset2.bits != 0)
                {
                    storeWhere (v2.startOffset + base, synced2, FloatBatch (0.25f));
                    storeWhere (osc[vco2TrianglePartner].startOffset + base, synced2, FloatBatch (0.5f));
                    storeWhere (osc[vco2SawPartner].startOffset + base, synced2, FloatBatch (0.0f));
                    storeWhere (osc[vco2SecondHarmonic].startOffset + base, synced2, FloatBatch (0.0f));
                    storeWhere (osc[vco2ThirdHarmonic].startOffset + base, synced2, FloatBatch (0.75f));
                }
                const FloatBatch main = run (sineShape, vco2Main, j2, j2, reset2);
                if (c.sync == 0)
                {
                    const int wrapped = wrappedBits (v2, base, bits);
                    rephase (osc[vco2TrianglePartner], v2, base, wrapped, 0.25f);
                    rephase (osc[vco2SawPartner], v2, base, wrapped, 0.75f);
                    rephase (osc[vco2SecondHarmonic], v2, base, wrapped, 0.75f);
                    rephase (osc[vco2ThirdHarmonic], v2, base, wrapped, 0.0f);
                }
                const FloatBatch third = run (sineShape, vco2ThirdHarmonic, FloatBatch (3.0f) * j2, j2, reset2);
                const FloatBatch second = run (sineShape, vco2SecondHarmonic, FloatBatch (2.0f) * j2, j2, reset2);
                const FloatBatch saw = run (sawShape, vco2SawPartner, j2, j2, reset2);
                const FloatBatch triangle = run (triangleShape, vco2TrianglePartner, j2, j2, reset2);
                u = sineMixture (main, second, third, triangle, saw);
                break;
            }
            case VcoSection::vco2SawWave:
                storeWhere (v2.startOffset + base, synced2, FloatBatch (0.0f));
                u = run (sawShape, vco2Main, j2, j2, reset2);
                break;
            case VcoSection::vco2Rect:
                storeWhere (v2.startOffset + base, synced2, FloatBatch (0.0f));
                u = run (pulseShape, vco2Main, j2, pulseWidth, reset2);
                break;
            case VcoSection::vco2Noise:
            {
                storeWhere (v2.wrapped + base, active, FloatBatch (0.0f));
                alignas (16) float values[orvsimd::width] {};
                for (int i = 0; i < orvsimd::width; ++i)
                {
                    if (((bits >> i) & 1) == 0)
                        continue;
                    values[i] = VcoSection::noiseSample (noise[base + i].generator, c.lowFrequency);
                }
                u = load (values);
                break;
            }
            default:
                storeWhere (v2.wrapped + base, active, FloatBatch (0.0f));
                break;
        }

        // Cross-modulation of VCO1's pitch.
        FloatBatch incV1 = inc1;
        if (crossBits != 0)
        {
            FloatBatch m = u;
            if (c.useEarly)
            {
                // BlepOscillator::getLineValue / getRingValue at the early-read offset.
                const auto earlyEntry = [this, base, k] (const float* entries, int size, int i)
                {
                    const uint32_t position = osc[i].pushes + (uint32_t) k + 1u + (uint32_t) earlyReadOffset;
                    return load (entries + (position & (uint32_t) (size - 1)) * stride + base);
                };
                const auto earlyLine = [&] (int i) { return earlyEntry (osc[i].line, 8, i); };
                const auto earlyRing = [&] (int i) { return earlyEntry (osc[i].ring, 16, i); };
                const auto early = [&] (int i) { return earlyLine (i) + earlyRing (i); };
                if (c.wave2 == VcoSection::vco2Sine)
                    m = sineMixture (early (vco2Main) * FloatBatch (0.5f),
                                     early (vco2SecondHarmonic) * FloatBatch (0.5f),
                                     early (vco2ThirdHarmonic) * FloatBatch (0.5f),
                                     early (vco2TrianglePartner) * FloatBatch (2.0f) - FloatBatch (0.5f),
                                     early (vco2SawPartner));
                else if (c.wave2 == VcoSection::vco2SawWave)
                    m = early (vco2Main);
                else
                    m = earlyRing (vco2Main) - earlyLine (vco2Main);
            }
            FloatBatch pitch = basePitch1;
            switch (c.wave2)
            {
                case VcoSection::vco2Sine:
                    pitch = basePitch1 + FloatBatch (48.0f) * cross * m;
                    break;
                case VcoSection::vco2SawWave:
                case VcoSection::vco2Rect:
                {
                    const FloatBatch a = FloatBatch (c.wave2 == VcoSection::vco2SawWave ? 0.891f : 0.832f) * cross;
                    const FloatBatch y = filterWhere (crossModSmoother.state + base, crossModSmoother.G + base,
                                                      crossActive, m);
                    pitch = basePitch1 + FloatBatch (48.0f) * a + FloatBatch (96.0f) * a * y;
                    break;
                }
                case VcoSection::vco2Noise:
                    pitch = basePitch1
                            + filterWhere (crossModSmoother.state + base, crossModSmoother.G + base, crossActive,
                                           cross * FloatBatch (c.lowFrequency ? 0.7f : 1.0f) * FloatBatch (96.0f) * m);
                    break;
                default:
                    break;
            }
            incV1 = xsimd::select (crossMask, pitchToIncrement (pitch), inc1);
        }

        if (c.wave2 == VcoSection::vco2SawWave)
            u = u - filterWhere (vco2DcBlocker.state + base, vco2DcBlocker.G + base, active, u);

        // VCO1.
        incV1 = orvsimd::clampFinite (incV1, FloatBatch (VcoSection::minIncrement),
                                      FloatBatch (VcoSection::maxIncrement));
        const Reset reset1 = c.sync == 1 ? resetFrom (v2, base, bits) : Reset();
        const FloatMask synced1 = orvsimd::maskOfBits (reset1.bits);
        FloatBatch w (0.0f);
        switch (c.wave1)
        {
            case VcoSection::vco1Triangle:
            {
                auto& sinePartner = osc[vco1SinePartner];
                auto& sawPartner = osc[vco1SawPartner];
                if (reset1.bits != 0)
                {
                    storeWhere (v1.startOffset + base, synced1, FloatBatch (0.0f));
                    storeWhere (sinePartner.startOffset + base, synced1, FloatBatch (0.75f));
                    storeWhere (sawPartner.phase + base, synced1, FloatBatch (BlepOscillator::reducePhase (0.505f)));
                }
                const FloatBatch tri = run (triangleShape, vco1Main, incV1, incV1, reset1);
                const int wrapped = wrappedBits (v1, base, bits) & ~reset1.bits;
                rephase (sinePartner, v1, base, wrapped, 0.75f);
                rephase (sawPartner, v1, base, wrapped, 0.505f);
                const FloatBatch sine = run (sineShape, vco1SinePartner, incV1, incV1, reset1);
                const FloatBatch saw = run (sawShape, vco1SawPartner, incV1, incV1, reset1);
                w = orvsimd::weightedSumThroughDouble (tri, 0.82, sine, 0.05, saw, 0.07);
                break;
            }
            case VcoSection::vco1Saw:
            {
                storeWhere (v1.startOffset + base, synced1, FloatBatch (0.0f));
                const FloatBatch v = run (sawShape, vco1Main, incV1, incV1, reset1);
                w = v - filterWhere (vco1DcBlocker.state + base, vco1DcBlocker.G + base, active, v);
                break;
            }
            case VcoSection::vco1Rect:
            case VcoSection::vco1Pulse:
            {
                const FloatBatch width = c.wave1 == VcoSection::vco1Rect ? pulseWidth : load (fixedPulseWidth + base);
                storeWhere (v1.startOffset + base, synced1, FloatBatch (0.0f));
                w = run (pulseShape, vco1Main, incV1, width, reset1);
                break;
            }
            default:
                storeWhere (v1.wrapped + base, active, FloatBatch (0.0f));
                break;
        }

        const FloatBatch mix = FloatBatch (0.0f) + (w * FloatBatch (c.level1) + u * FloatBatch (c.level2));
        float* out = (k == 0 ? out0 : out1) + base;
        xsimd::select (active, mix, FloatBatch::load_unaligned (out)).store_unaligned (out);
    }
}
