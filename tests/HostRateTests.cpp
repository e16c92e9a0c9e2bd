#include "HostRates.h"
#include "RenderTestSupport.h"
#include "engine/ChorusEngine.h"
#include "engine/DelayEngine.h"

#include <cstddef>

namespace
{
using orvtest::Channels;
using orvtest::RenderRig;

// The bytes the processor's rate-sized storage holds: the delay's and the chorus's lines.
size_t rateSizedBytes (const OrvCore& core)
{
    size_t floats = core.delay->leftLine.buffer.capacity() + core.delay->rightLine.buffer.capacity();
    for (const auto& line : core.chorus->lines)
        floats += line.buffer.capacity();
    return floats * sizeof (float);
}

// A held saw through the delay, rendered after the rig has its rate: 4,096 samples.
Channels playNote (RenderRig& rig)
{
    rig.plainSaw();
    rig.set (ParamIds::delayDryWet, 0.5f);
    rig.preroll();
    rig.noteOn (0, 60);
    return rig.render (4096);
}
} // namespace

// Whatever rate a host declares, the plug-in runs at one it supports: above the highest at the
// highest, with no more storage than there, and where the number is no rate at all at its
// fallback. It plays finite sound either way, and the rate is taken once, not again at every block.
TEST (HostRates, EveryDeclaredRateRunsAtASupportedOneWithinTheBoundsStorage)
{
    size_t boundBytes = 0;
    Channels atBound, atFallback;
    for (const auto& row : orvtest::hostRates)
    {
        for (const bool prepares : { true, false })
        {
            SCOPED_TRACE (juce::String (row.what) + (prepares ? ", prepared" : ", set between blocks"));
            // a host that changes the rate between blocks without preparing again: the first block
            // at the new rate takes it
            RenderRig rig (prepares ? row.rate : 48000.0, 256);
            if (! prepares)
                rig.core->setRateAndBufferSizeDetails (row.rate, 256);

            const auto out = playNote (rig);
            const int rebuilds = rig.core->getSampleRateChangeCount();
            rig.render (1024);
            EXPECT_EQ (rig.core->getSampleRateChangeCount(), rebuilds) << "the rate was taken again";

            EXPECT_TRUE (orvtest::finiteAll (out));
            EXPECT_GT (orvtest::peakOf (out), 0.05f);
            const bool aboveBound = ! row.fallback && row.rate > orvtest::boundRate;
            const float runsAt = row.fallback ? 44100.0f : (float) std::min (row.rate, orvtest::boundRate);
            EXPECT_EQ (rig.engine().getSampleRate(), runsAt);

            const size_t bytes = rateSizedBytes (*rig.core);
            if (row.rate == orvtest::boundRate)
                boundBytes = std::max (boundBytes, bytes);
            EXPECT_LE (bytes, boundBytes);
            if (! prepares)
                continue;
            // the same notes at the same rate give the same samples
            auto& reference = row.fallback ? atFallback : atBound;
            if (reference.empty())
            {
                reference = out;
            }
            else if (aboveBound || row.fallback)
            {
                EXPECT_TRUE (out == reference) << "differs from the render at the rate it runs at";
            }
        }
    }
    // the bound is what a 768 kHz host gets: two lines of four seconds, and the chorus's
    EXPECT_GE (boundBytes, 2 * 3072001 * sizeof (float));
    EXPECT_LT (boundBytes, 26u * 1000 * 1000);
}
