#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <cmath>
#include <atomic>
#include <cstring>
#include <thread>

// A short text that one thread writes while others read it, without either side waiting on a
// lock. Writers take turns over a few slots, each guarded by its own sequence counter: a writer
// that finds its slot busy (another writer is copying into it) moves on to the next slot instead
// of waiting, and the newest finished write is published as the one to read. Readers retry while
// the slot they read is being rewritten. Writing never allocates, so texts that the engine
// rewrites on the audio thread are kept here.
class SeqLockText
{
public:
    static constexpr int capacity = 63;
    static constexpr int bufferSize = capacity + 1;

    void set (const juce::String& text) noexcept { set (text.toRawUTF8()); }

    void set (const char* utf8) noexcept
    {
        const int len = utf8 == nullptr ? 0 : (int) juce::jmin (std::strlen (utf8), (size_t) capacity);
        for (int attempt = 0; attempt < 2 * (int) numSlots; ++attempt)
        {
            const unsigned ticket = writes.fetch_add (1, std::memory_order_relaxed) + 1;
            auto& slot = slots[ticket % numSlots];
            auto seq = slot.sequence.load (std::memory_order_relaxed);
            if ((seq & 1u) != 0
                || ! slot.sequence.compare_exchange_strong (seq, seq + 1, std::memory_order_acquire, std::memory_order_relaxed))
                continue; // another writer is in this slot: take the next one
            std::atomic_thread_fence (std::memory_order_release);
            for (int i = 0; i < len; ++i)
                slot.chars[(size_t) i].store (utf8[i], std::memory_order_relaxed);
            slot.chars[(size_t) len].store (0, std::memory_order_relaxed);
            slot.sequence.store (seq + 2, std::memory_order_release);

            // Publish unless a newer write has finished already.
            auto current = latest.load (std::memory_order_relaxed);
            while ((int) (ticket - current) > 0
                   && ! latest.compare_exchange_weak (current, ticket, std::memory_order_release, std::memory_order_relaxed))
            {
            }
            return;
        }
        // More writers at once than slots: this text is dropped, the others stand.
    }

    // A number with a fixed count of decimals followed by a suffix, as juce::String (double, n)
    // writes it, without allocating.
    void setNumber (float value, int decimals, const char* suffix) noexcept
    {
        char text[bufferSize];
        formatFixed (text, value, decimals, suffix);
        set (text);
    }

    // Copies the current text of another SeqLockText; gives up (keeping this text) when that one
    // is rewritten all the time.
    void copyFrom (const SeqLockText& other) noexcept
    {
        char text[bufferSize];
        if (other.tryRead (text, 16))
            set (text);
    }

    juce::String get() const
    {
        char copy[bufferSize];
        while (! tryRead (copy, 64))
            std::this_thread::yield();
        return juce::String::fromUTF8 (copy);
    }

    // Reads the newest finished text into out (bufferSize bytes); false when every attempt met
    // a writer in the slot.
    bool tryRead (char* out, int attempts) const noexcept
    {
        for (int a = 0; a < attempts; ++a)
        {
            const auto& slot = slots[latest.load (std::memory_order_acquire) % numSlots];
            const auto before = slot.sequence.load (std::memory_order_acquire);
            if ((before & 1u) != 0)
                continue;
            for (int i = 0; i < bufferSize; ++i)
                out[i] = slot.chars[(size_t) i].load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);
            if (slot.sequence.load (std::memory_order_relaxed) == before)
            {
                out[capacity] = 0;
                return true;
            }
        }
        return false;
    }

    // Writes value with `decimals` decimals (0 to 6) and the suffix into out (bufferSize bytes),
    // as the framework's number text with that many decimals reads. A float times a power of ten
    // up to a million is exact in double, so an exact half is seen as one and rounds to even, as
    // the framework (through printf) does.
    static void formatFixed (char* out, float floatValue, int decimals, const char* suffix) noexcept
    {
        decimals = juce::jlimit (0, 6, decimals);
        double scale = 1.0;
        for (int i = 0; i < decimals; ++i)
            scale *= 10.0;
        const double value = (double) floatValue;
        const bool negative = value < 0.0;
        const double scaled = std::abs (value) * scale;
        double whole = std::floor (scaled);
        const double rest = scaled - whole;
        if (rest > 0.5 || (rest == 0.5 && std::fmod (whole, 2.0) != 0.0))
            whole += 1.0;
        if (! std::isfinite (whole) || whole > 1.0e15)
            whole = 0.0;
        auto units = (unsigned long long) whole;

        char digits[32];
        int n = 0;
        do
        {
            digits[n++] = (char) ('0' + (int) (units % 10));
            units /= 10;
        } while (units > 0 || n <= decimals);

        int pos = 0;
        if (negative && whole > 0.0)
            out[pos++] = '-';
        for (int i = n - 1; i >= 0; --i)
        {
            out[pos++] = digits[i];
            if (i == decimals && decimals > 0)
                out[pos++] = '.';
        }
        for (const char* c = suffix; c != nullptr && *c != 0 && pos < capacity; ++c)
            out[pos++] = *c;
        out[juce::jmin (pos, capacity)] = 0;
    }

private:
    static constexpr unsigned numSlots = 4;

    struct Slot
    {
        std::atomic<unsigned> sequence { 0 };
        std::array<std::atomic<char>, bufferSize> chars {};
    };

    std::array<Slot, numSlots> slots {};
    std::atomic<unsigned> writes { 0 };
    std::atomic<unsigned> latest { 0 };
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
