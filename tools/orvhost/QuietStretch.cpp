/*
 * Follows, per channel, a running largest and smallest sample in deques kept monotonic, and moves
 * the channel's stretch start past whichever extreme came earlier whenever their difference
 * reaches the range; start() gives the latest start over all channels.
 */
#include "QuietStretch.h"

// Twice the level, since half the range must stay below the level: a level of 0.001 allows a range
// just under 0.002.
QuietStretch::QuietStretch (int numChannels, float level) : channels ((size_t) numChannels), range (2.0f * level)
{
}

void QuietStretch::add (int channel, juce::int64 frame, float sample)
{
    auto& c = channels[(size_t) channel];
    while (! c.highs.empty() && c.highs.back().second <= sample)
        c.highs.pop_back();
    c.highs.emplace_back (frame, sample);
    while (! c.lows.empty() && c.lows.back().second >= sample)
        c.lows.pop_back();
    c.lows.emplace_back (frame, sample);

    // Too wide: every stretch holding both extremes is, so the stretch starts after the earlier.
    while (c.highs.front().second - c.lows.front().second >= range)
    {
        // Only the earlier extreme is dropped, because the later one still lies inside the new
        // stretch; the loop repeats until the remaining pair fits.
        auto& earlier = c.highs.front().first < c.lows.front().first ? c.highs : c.lows;
        c.start = earlier.front().first + 1;
        earlier.pop_front();
    }
}

juce::int64 QuietStretch::start() const
{
    juce::int64 latest = 0;
    for (const auto& c : channels)
        latest = std::max (latest, c.start);
    return latest;
}
