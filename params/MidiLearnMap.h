#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <utility>
#include <vector>

// The MIDI-learn map: controller number (0..127) to the parameter it moves. Entries are stored as
// host parameter indices in atomics so that the audio thread can learn and look up controllers
// without waiting for a state save or a program load on another thread.
class MidiLearnMap
{
public:
    MidiLearnMap() { clear(); }

    // Resolves identifiers to indices and back; set by Params once the parameters exist.
    std::function<int (const juce::String&)> indexOfId;
    std::function<juce::String (int)> idOfIndex;

    void set (int controller, const juce::String& parameterId)
    {
        if (! isValidController (controller) || indexOfId == nullptr)
            return;
        const int index = indexOfId (parameterId);
        if (index >= 0)
            slots[(size_t) controller].store (index, std::memory_order_relaxed);
    }

    void setIndex (int controller, int parameterIndex) noexcept
    {
        if (isValidController (controller))
            slots[(size_t) controller].store (parameterIndex, std::memory_order_relaxed);
    }

    void remove (int controller) noexcept { setIndex (controller, -1); }

    void clear() noexcept
    {
        for (auto& s : slots)
            s.store (-1, std::memory_order_relaxed);
    }

    // Host index of the parameter mapped to this controller, -1 when none.
    int getIndex (int controller) const noexcept
    {
        return isValidController (controller) ? slots[(size_t) controller].load (std::memory_order_relaxed) : -1;
    }

    bool contains (int controller) const noexcept { return getIndex (controller) >= 0; }

    juce::String get (int controller) const
    {
        const int index = getIndex (controller);
        return (index >= 0 && idOfIndex != nullptr) ? idOfIndex (index) : juce::String();
    }

    int size() const noexcept
    {
        int n = 0;
        for (auto& s : slots)
            n += s.load (std::memory_order_relaxed) >= 0 ? 1 : 0;
        return n;
    }

    // A snapshot of all entries in controller order.
    std::vector<std::pair<int, juce::String>> entries() const
    {
        std::vector<std::pair<int, juce::String>> result;
        for (int cc = 0; cc < 128; ++cc)
            if (auto id = get (cc); id.isNotEmpty())
                result.emplace_back (cc, id);
        return result;
    }

    static bool isValidController (int controller) noexcept { return controller >= 0 && controller < 128; }

private:
    std::array<std::atomic<int>, 128> slots;
};
