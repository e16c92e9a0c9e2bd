#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>

// A short text that one thread writes while others read it, without either side waiting on a
// lock: the writer bumps a sequence counter around the copy, readers retry while it is odd or
// has moved. Used for texts that the engine rewrites on the audio thread.
class SeqLockText
{
public:
    static constexpr int capacity = 63;

    void set (const juce::String& text) noexcept
    {
        const auto utf8 = text.toRawUTF8();
        const int len = juce::jmin ((int) std::strlen (utf8), capacity);
        // Several threads may write (parameter listeners run on whichever thread made the
        // change): a writer first takes the odd state from an even one, so two writers never
        // interleave and leave the counter odd, which would keep readers waiting for ever.
        auto seq = sequence.load (std::memory_order_relaxed);
        for (;;)
        {
            if ((seq & 1u) == 0
                && sequence.compare_exchange_weak (seq, seq + 1, std::memory_order_acquire, std::memory_order_relaxed))
                break;
            std::this_thread::yield();
            seq = sequence.load (std::memory_order_relaxed);
        }
        std::atomic_thread_fence (std::memory_order_release);
        for (int i = 0; i < len; ++i)
            chars[(size_t) i].store (utf8[i], std::memory_order_relaxed);
        chars[(size_t) len].store (0, std::memory_order_relaxed);
        sequence.store (seq + 2, std::memory_order_release);
    }

    juce::String get() const
    {
        char copy[capacity + 1];
        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                for (int i = 0; i <= capacity; ++i)
                    copy[i] = chars[(size_t) i].load (std::memory_order_relaxed);
                std::atomic_thread_fence (std::memory_order_acquire);
                if (sequence.load (std::memory_order_relaxed) == before)
                    break;
            }
            std::this_thread::yield();
        }
        copy[capacity] = 0;
        return juce::String::fromUTF8 (copy);
    }

private:
    std::atomic<unsigned> sequence { 0 };
    std::array<std::atomic<char>, capacity + 1> chars {};
};

// A text shared by the message thread and host threads (never the audio thread): copies are
// taken and replaced under a lock.
class LockedText
{
public:
    LockedText() = default;
    explicit LockedText (const juce::String& initial) : value (initial) {}

    juce::String get() const
    {
        const juce::ScopedLock sl (lock);
        return value;
    }

    void set (const juce::String& text)
    {
        juce::String old (text);
        {
            const juce::ScopedLock sl (lock);
            std::swap (value, old);
        }
    }

private:
    juce::CriticalSection lock;
    juce::String value;
};
