#pragma once

#include <juce_core/juce_core.h>
#include <deque>
#include <utility>
#include <vector>

// The stretch of a render's output, up to its latest frame, over which every channel has stayed
// within a level of one constant value: half the channel's range (its largest sample less its
// smallest) below the level. A constant offset is quiet (the chorus's DC blockers leave one of
// about -88 dBFS on the output); a tone is quiet once its amplitude is below the level.
//
// Each channel keeps its largest and smallest samples since the stretch began in two queues whose
// values fall (and rise) from front to back, so a sample costs constant time on average.
class QuietStretch
{
public:
    QuietStretch (int channels, float level);

    // The channel's sample at the given frame; frames come in order, each for every channel.
    void add (int channel, juce::int64 frame, float sample);

    // First frame of the quiet stretch that ends at the latest frame added.
    juce::int64 start() const;

private:
    struct Channel
    {
        std::deque<std::pair<juce::int64, float>> highs, lows; // (frame, sample)
        juce::int64 start = 0;
    };
    std::vector<Channel> channels;
    float range; // the largest range that counts as quiet (exclusive)
};
