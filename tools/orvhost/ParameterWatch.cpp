/*
 * Registers with the processor on construction and unregisters on destruction, so each listener
 * callback bumps a per-index counter in one map; every read and write of that map, from any
 * reporting thread, takes the same mutex.
 */
#include "ParameterWatch.h"

ParameterWatch::ParameterWatch (juce::AudioProcessor& p) : processor (p)
{
    processor.addListener (this);
}

ParameterWatch::~ParameterWatch()
{
    processor.removeListener (this);
}

std::map<int, ParameterWatch::Counts> ParameterWatch::getCounts() const
{
    std::lock_guard<std::mutex> guard (lock);
    // Returns a copy, so the caller reads the counts without holding the lock.
    return counts;
}

void ParameterWatch::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    std::lock_guard<std::mutex> guard (lock);
    // operator[] creates a zeroed entry for an index not seen before.
    ++counts[index].changes;
}

void ParameterWatch::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    std::lock_guard<std::mutex> guard (lock);
    ++counts[index].gesturesBegun;
}

void ParameterWatch::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    std::lock_guard<std::mutex> guard (lock);
    ++counts[index].gesturesEnded;
}

bool ParameterWatch::hasOpenGesture() const
{
    std::lock_guard<std::mutex> guard (lock);
    for (const auto& entry : counts)
        if (entry.second.gesturesBegun > entry.second.gesturesEnded)
            return true;
    return false;
}
