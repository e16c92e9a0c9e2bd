// End-to-end renders through the processor: which layer sounds on which bus for each key mode,
// and the audio callback's freedom from allocation while notes are held.

#include "RenderTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

using namespace orvtest;

// ---------------------------------------------------------------------------------------------
// Allocation counting: the global operators count while the current thread has enabled them.
namespace
{
std::atomic<long> allocationCount { 0 };
thread_local bool countAllocations = false;

struct AllocationScope
{
    AllocationScope() { countAllocations = true; }
    ~AllocationScope() { countAllocations = false; }
};

void* allocate (std::size_t size)
{
    if (countAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
#if ! __cpp_sized_deallocation
// <new> declares the sized forms only where the compiler calls them itself (clang leaves that off by
// default); the prebuilt libraries linked here (GoogleTest, the C++ library) call them all the same.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
// The non-throwing forms too (the standard library's temporary buffers use them), so that every
// allocation is freed by the allocator that made it.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

// ---------------------------------------------------------------------------------------------

namespace
{
constexpr int lowerBus = 2, upperBus = 4;

bool sounds (const Channels& out, int firstChannel)
{
    return peakOf (out, (size_t) firstChannel, 2) > 1.0e-3f;
}
} // namespace

TEST (RenderEndToEnd, KeyModesSendEachLayerToItsOwnBusPair)
{
    struct Case
    {
        const char* name;
        float keyMode;     // 0 DUAL, 0.5 SPLIT, 1 WHOLE
        float panelUpper;  // which panel is shown
        int note;
        bool lower, upper;
    };
    const Case cases[] = {
        { "DUAL plays both layers", 0.0f, 1.0f, 64, true, true },
        { "SPLIT below the split point plays LOWER", 0.5f, 1.0f, 59, true, false },
        { "SPLIT at the split point plays UPPER", 0.5f, 1.0f, 60, false, true },
        { "WHOLE with the UPPER panel", 1.0f, 1.0f, 64, false, true },
        { "WHOLE with the LOWER panel", 1.0f, 0.0f, 64, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (44100.0, 512, true);
        ASSERT_EQ (rig.numChannels, 6);
        rig.plainSaw();
        rig.set (ParamIds::keyMode, c.keyMode);
        rig.set (ParamIds::panelModeLowHigh, c.panelUpper);
        rig.preroll();
        rig.noteOn (100, c.note);
        const auto out = rig.render (8192);

        ASSERT_TRUE (finiteAll (out));
        EXPECT_EQ (sounds (out, lowerBus), c.lower);
        EXPECT_EQ (sounds (out, upperBus), c.upper);
        EXPECT_TRUE (sounds (out, 0));
        for (const auto& channel : out) // nothing before the note
            EXPECT_EQ (peakAbs ({ channel.begin(), channel.begin() + 100 }), 0.0f);
    }
}

TEST (RenderEndToEnd, LayerBusesCarryTheLayersBeforeTheMasterMix)
{
    // The main pair is the layer pair scaled by pan (0.5 each side), balance (0.75) and master
    // volume (1.0); with the effects off nothing else changes it.
    RenderRig rig (48000.0, 256, true);
    rig.plainSaw();
    rig.set (ParamIds::keyMode, 0.5f); // SPLIT
    rig.preroll();
    rig.noteOn (0, 48);
    rig.noteOn (0, 72);
    const auto out = rig.render (4096);
    ASSERT_TRUE (sounds (out, lowerBus));
    ASSERT_TRUE (sounds (out, upperBus));
    for (size_t i = 0; i < out[0].size(); ++i)
    {
        ASSERT_NEAR (out[0][i], 0.375f * (out[2][i] + out[4][i]), 1.0e-5f) << i;
        ASSERT_NEAR (out[1][i], 0.375f * (out[3][i] + out[5][i]), 1.0e-5f) << i;
    }
}

TEST (RenderEndToEnd, TwoChannelHostGetsTheMainMixOnly)
{
    RenderRig rig;
    ASSERT_EQ (rig.numChannels, 2);
    rig.plainSaw();
    rig.preroll();
    rig.noteOn (0, 60);
    const auto out = rig.render (4096);
    EXPECT_TRUE (finiteAll (out));
    EXPECT_GT (peakOf (out), 0.01f);
}

TEST (RenderEndToEnd, HeldNotesRenderWithoutAllocating)
{
    for (bool unison : { false, true })
    {
        SCOPED_TRACE (unison ? "unison" : "poly");
        RenderRig rig (44100.0, 512, true);
        rig.plainSaw();
        rig.set (ParamIds::keyMode, 0.0f); // DUAL: both layers
        rig.set (ParamIds::numberOfVoices, 1.0f);
        rig.setLayers (ParamIds::assignMode, unison ? 1.0f / 3.0f : 1.0f);
        rig.set (ParamIds::chorusOne, 1.0f);
        rig.set (ParamIds::delayDryWet, 0.5f);
        rig.preroll();
        for (int note : { 48, 55, 60, 64, 67, 72 })
            rig.noteOn (0, note);
        rig.render (512); // the first block takes the notes

        juce::AudioBuffer<float> buffer (rig.numChannels, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        long allocations = 0;
        float peak = 0.0f;
        for (int b = 0; b < 40; ++b)
        {
            const long before = allocationCount.load();
            {
                AllocationScope scope;
                rig.core->processBlock (buffer, midi);
            }
            allocations += allocationCount.load() - before;
            peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_GT (peak, 0.01f); // the notes really were sounding
    }
}
