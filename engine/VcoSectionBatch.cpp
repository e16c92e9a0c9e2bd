// VcoSectionBatch::process: the per-sample work of VcoSection::process and BlepOscillator on
// vectors of lanes, in the same operations and order as the one-section code. The vector kernel
// (VcoSectionBatchKernel.h) runs here on SSE2, four lanes at a time, or on AVX2, eight lanes at a
// time, when the processor has it; the per-lane event logic lives here for both.
#include "engine/VcoSectionBatch.h"

#include <initializer_list>

#include "engine/BlepEvents.h"
#include "engine/CpuFeatures.h"
#include "engine/ParamHelperLayer.h"
#include "engine/VcoPitchInstability.h"
#include "engine/VcoSectionBatchKernel.h"

namespace vcobatchkernel
{
namespace
{
// One lane of an OscillatorLanes seen as a BlepOscillator, for the shared event logic.
struct LaneOscillator
{
    // Copies the lane's fields into scalars for the shared BlepOscillator event code. The float
    // flags become an int and a bool, and ringIndex is the low four bits of the push count, the
    // same ring slot the vector kernel uses at this position.
    LaneOscillator (Lanes& o, int laneIndex, uint32_t position, const Tables& t) noexcept
        : lanes (o), lane (laneIndex), phase (o.phase[lane]), triangleDirection (o.triangleDirection[lane]),
          pulseLevel (o.pulseLevel[lane]), pulseWidth (o.pulseWidth[lane]), startOffset (o.startOffset[lane]),
          pulseHighDone (o.pulseHighDone[lane] != 0.0f ? 1 : 0), wrapped (o.wrapped[lane] != 0.0f),
          stepTable (t.step), rampTable (t.ramp), curvatureTable (t.curvature), ringIndex ((int) (position & 15)),
          phasesPerTap (t.phasesPerTap), tableSize (t.size)
    {
    }

    // Must run once the event logic has finished, or the kernel reloads the lane's old phase,
    // levels and flags. The flags go back as exactly 0.0f or 1.0f, which the kernel's compares
    // against 0 rely on.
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
        // A lane's ring slots lie stride floats apart (slot s at s * maxLanes + lane), so the
        // correction lands only in that lane's column of the shared ring.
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

} // namespace

template <Shape shape>
void runEvents (Lanes& o, const Tables& tables, int base, uint32_t position, int bits, int resetBits,
                const float* incs, const float* widths, const float* times) noexcept
{
    // Visits set bits from the lowest, since bits &= bits - 1 clears the lowest one; bits 0b1010
    // runs lane base + 1, then base + 3.
    for (; bits != 0; bits &= bits - 1)
    {
        const int i = __builtin_ctz ((unsigned) bits);
        const bool synced = ((resetBits >> i) & 1) != 0;
        // Only a lane reset by its master gets the master's sub-sample time; other lanes pass 0
        // with synced false.
        const float e = synced ? times[i] : 0.0f;
        LaneOscillator lane (o, base + i, position, tables);
        // shape is a template argument, so each instantiation keeps only its own case.
        switch (shape)
        {
            case Shape::saw: blepevents::runSaw (lane, incs[i], synced, e); break;
            case Shape::triangle: blepevents::runTriangle (lane, incs[i], synced, e); break;
            case Shape::pulse: blepevents::runPulse (lane, incs[i], widths[i], synced, e); break;
            case Shape::sine:
                blepevents::runSine (lane, incs[i], synced, e);
                // The sine's rule for synced cycles is applied after the lane's own event logic.
                if (synced)
                    blepevents::markSyncedSineHalf (lane);
                break;
        }
        // Each lane is written back before the next one is built, because every LaneOscillator
        // copies from the shared arrays.
        lane.storeBack();
    }
}

// The kernel header only declares runEvents, so these instantiations compile the four shapes here,
// in the baseline unit, for both kernels to call.
template void runEvents<Shape::sine> (Lanes&, const Tables&, int, uint32_t, int, int, const float*, const float*,
                                       const float*) noexcept;
template void runEvents<Shape::triangle> (Lanes&, const Tables&, int, uint32_t, int, int, const float*,
                                           const float*, const float*) noexcept;
template void runEvents<Shape::saw> (Lanes&, const Tables&, int, uint32_t, int, int, const float*, const float*,
                                      const float*) noexcept;
template void runEvents<Shape::pulse> (Lanes&, const Tables&, int, uint32_t, int, int, const float*, const float*,
                                        const float*) noexcept;

void rephase (Lanes& to, const Lanes& from, int base, int bits, float offset) noexcept
{
    for (; bits != 0; bits &= bits - 1)
    {
        const int lane = base + __builtin_ctz ((unsigned) bits);
        // Only the phase is written. It is taken from the master's phase after the master's run in
        // this sample, so the partner's other state stays as it was.
        to.phase[lane] = BlepOscillator::reducePhase (from.phase[lane] + offset);
    }
}

} // namespace vcobatchkernel

// The four-lane SSE2 instantiation, compiled in this baseline unit.
void VcoSectionBatch::processVectorsSse2 (const Context& c, const uint32_t* activeLaneBits, float* out0,
                                          float* out1) noexcept
{
    processVectors<xsimd::sse2> (c, activeLaneBits, out0, out1);
}

void VcoSectionBatch::process (const ParamHelperLayer& p, const VcoPitchInstability* drift, const LaneInputs& in,
                               const uint32_t* activeLaneBits, float* out0, float* out1) noexcept
{
    // Every setting is read once here, so all lanes and both sub-samples of the call see the same
    // values.
    Context c;
    c.wave1 = p.vco1Wave;
    c.wave2 = p.vco2Wave;
    c.sync = p.vco2Sync;
    c.lowFrequency = p.vco2LowFrequency;
    c.useEarly = vcoformulas::crossModReadsEarlyValue (c.sync, c.wave2);
    c.level1 = p.vco1Level;
    c.level2 = p.vco2Level;
    // A null drift source means no drift on either VCO.
    c.drift1 = drift != nullptr ? drift->vco1Drift : 0.0f;
    c.drift2 = drift != nullptr ? drift->vco2Drift : 0.0f;
    c.vco1Range = p.vco1Range;
    c.vco2Range = p.vco2Range;
    c.vco2RangeValue = p.vco2RangeValue;
    c.vco2FineTune = p.vco2FineTune;
    c.in = &in;
    c.sawPartnerSyncPhase = BlepOscillator::reducePhase (0.505f);
    c.tables = { stepTable, rampTable, curvatureTable, phasesPerTap, tableSize };

    // Three words of 32 lanes. This bookkeeping must finish before the kernel runs, because the
    // kernel addresses ring and line slots from the shared push count.
    for (int word = 0; word < maxLanes / 32; ++word)
    {
        const uint32_t active = activeLaneBits[word];
        // A lane that is active but still lagging missed at least one call; catchUp runs for it
        // before the kernel touches its slots.
        for (uint32_t returning = active & laggingBits[word]; returning != 0; returning &= returning - 1)
            catchUp (word * 32 + __builtin_ctz (returning));
        // A lane that ran in the last call and is inactive now starts a pause. Its per-oscillator
        // push count is saved before this call's advance, so its ring position stays (lagPushes +
        // ringRotation) & 15 while pushes moves on.
        for (uint32_t pausing = ~active & ~laggingBits[word]; pausing != 0; pausing &= pausing - 1)
        {
            const int lane = word * 32 + __builtin_ctz (pausing);
            for (auto& o : osc)
                o.lagPushes[lane] = o.pushes;
        }
        // From now on, every inactive lane counts as lagging; the lanes that return were caught up
        // above, so their bits clear.
        laggingBits[word] = ~active;
    }

    if (path == Path::avx2)
        processVectorsAvx2 (c, activeLaneBits, out0, out1);
    else
        processVectorsSse2 (c, activeLaneBits, out0, out1);

    // Every oscillator that ran pushed twice in every active lane.
    const auto advance = [this] (std::initializer_list<int> list)
    {
        // pushes is one counter for all lanes of an oscillator, so it advances by the two
        // sub-samples even though some lanes were inactive; their saved lagPushes keep their own
        // position.
        for (int i : list)
            osc[i].pushes += 2;
    };
    // Only oscillators that processVector ran advance. Noise, the other VCO2 waves and any other
    // VCO1 wave run none, so those counters stand still.
    if (c.wave2 == VcoSection::vco2Sine)
        advance ({ vco2Main, vco2SecondHarmonic, vco2ThirdHarmonic, vco2TrianglePartner, vco2SawPartner });
    else if (c.wave2 == VcoSection::vco2SawWave || c.wave2 == VcoSection::vco2Rect)
        advance ({ vco2Main });
    if (c.wave1 == VcoSection::vco1Triangle)
        advance ({ vco1Main, vco1SinePartner, vco1SawPartner });
    else if (c.wave1 == VcoSection::vco1Saw || c.wave1 == VcoSection::vco1Rect || c.wave1 == VcoSection::vco1Pulse)
        advance ({ vco1Main });
}

