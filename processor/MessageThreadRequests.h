#pragma once

#include <juce_events/juce_events.h>
#include <array>
#include <atomic>
#include <functional>

// Requests that must run on the message thread (preset steps, MIDI program changes) but may be
// made on the audio thread. Posting stores a small code in a preallocated ring without locks or
// allocation; a message-thread timer takes the codes in the order they were posted and hands
// each to `handle`. When the ring is full (the message thread has not run for a long time) a
// request is dropped.
class MessageThreadRequests : private juce::Timer
{
public:
    static constexpr int capacity = 64;
    static constexpr int intervalMs = 10;

    ~MessageThreadRequests() override { stopTimer(); }

    // Message thread. Starts polling (only where a message loop exists).
    void start()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer (intervalMs);
    }

    // Message thread. Stops polling; requests still waiting are dropped.
    void stop() { stopTimer(); }

    // Any thread; code is not 0. False when the ring was full.
    bool post (int code) noexcept
    {
        const auto index = writeIndex.fetch_add (1, std::memory_order_relaxed);
        auto& slot = slots[index % capacity];
        int expected = 0;
        return slot.compare_exchange_strong (expected, code, std::memory_order_release, std::memory_order_relaxed);
    }

    // Message thread: runs `poll`, then handles every request posted so far, oldest first; returns
    // how many requests it handled.
    int drain()
    {
        if (poll != nullptr)
            poll();
        int handled = 0;
        for (;;)
        {
            auto& slot = slots[readIndex % capacity];
            const int code = slot.load (std::memory_order_acquire);
            if (code == 0)
                break;
            slot.store (0, std::memory_order_relaxed);
            ++readIndex;
            ++handled;
            if (handle != nullptr)
                handle (code);
        }
        return handled;
    }

    std::function<void (int code)> handle;
    // Work that other threads signal by a flag of their own rather than by a posted code.
    std::function<void()> poll;

private:
    void timerCallback() override { drain(); }

    std::array<std::atomic<int>, capacity> slots {};
    std::atomic<unsigned> writeIndex { 0 };
    unsigned readIndex = 0;
};
