#include "Interruption.h"

#if ! JUCE_WINDOWS
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace Interruption
{
namespace
{
// What the handler needs is kept in fixed buffers, set before it may read them: it runs in the
// middle of whatever the interrupted thread was doing, where only the system's async-signal-safe
// calls may be made (no allocation, no locks, no streams).
constexpr int numSlots = 4;
constexpr size_t maxPathBytes = 4096;

// A slot goes free -> filling -> registered -> free as the tool uses it, or registered ->
// removing when the handler takes it, after which only the end of the process frees it. Each step
// is one atomic exchange, so the handler (on any thread) and the tool never both use a slot.
enum SlotState : int
{
    freeSlot,
    filling,
    registered,
    removing
};
static_assert (std::atomic<int>::is_always_lock_free, "the handler may use only lock-free atomics");

struct Slot
{
    std::atomic<int> state { freeSlot };
    char temporary[maxPathBytes] {};
    char target[maxPathBytes] {};
};

Slot slots[numSlots];
char commandName[256] {};
std::atomic<bool> handling { false };

// Copies `text` (UTF-8) with its terminating zero; false when it does not fit.
bool copyInto (char* buffer, size_t size, const juce::String& text)
{
    const auto bytes = text.getNumBytesAsUTF8();
    if (bytes + 1 > size)
        return false;
    std::memcpy (buffer, text.toRawUTF8(), bytes + 1);
    return true;
}

void say (const char* text)
{
    for (auto length = std::strlen (text); length > 0;)
    {
        const auto written = ::write (STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= (size_t) written;
    }
}

const char* signalName (int signal)
{
    switch (signal)
    {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

// Never returns: the one thread that handles the signal ends the process.
[[noreturn]] void waitForTheEnd()
{
    for (;;)
        ::pause();
}

extern "C" void onSignal (int signal)
{
    // a second signal, or the same one on another thread, waits for the first to end the process
    if (handling.exchange (true))
        waitForTheEnd();

    bool removed[numSlots] {};
    bool anyRemoved = false;
    for (int i = 0; i < numSlots; ++i)
    {
        int expected = registered;
        // a temporary file already renamed over its target is not there any more: that one was written
        if (slots[i].state.compare_exchange_strong (expected, removing) && ::unlink (slots[i].temporary) == 0)
            removed[i] = anyRemoved = true;
    }

    say (commandName);
    say (": interrupted by ");
    say (signalName (signal));
    const char* separator = "; ";
    for (int i = 0; i < numSlots; ++i)
    {
        if (! removed[i])
            continue;
        say (separator);
        say (slots[i].target);
        separator = ", ";
    }
    if (anyRemoved)
        say (" not written");
    say ("\n");
    ::_exit (128 + signal);
}
} // namespace

void install (const juce::String& command)
{
    if (! copyInto (commandName, sizeof (commandName), command))
        copyInto (commandName, sizeof (commandName), "orvhost");

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset (&action.sa_mask);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&action.sa_mask, signal);
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction previous
        {
        };
        if (::sigaction (signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction (signal, &action, nullptr);
    }
}

ScopedTemporary::ScopedTemporary (const SafeFile::Replacement& replacement, const juce::File& target)
{
    const auto temporary = replacement.getTemporaryFile();
    if (temporary == juce::File())
        return;
    for (int i = 0; i < numSlots; ++i)
    {
        int expected = freeSlot;
        if (! slots[i].state.compare_exchange_strong (expected, filling))
            continue;
        if (copyInto (slots[i].temporary, maxPathBytes, temporary.getFullPathName())
            && copyInto (slots[i].target, maxPathBytes, target.getFullPathName()))
        {
            slots[i].state.store (registered);
            slot = i;
        }
        else
        {
            slots[i].state.store (freeSlot);
        }
        return;
    }
}

ScopedTemporary::~ScopedTemporary()
{
    if (slot < 0)
        return;
    int expected = registered;
    if (! slots[slot].state.compare_exchange_strong (expected, freeSlot))
        waitForTheEnd(); // the handler is removing it on another thread and ends the process
}
} // namespace Interruption

#else

namespace Interruption
{
void install (const juce::String& command)
{
    juce::ignoreUnused (command);
}

ScopedTemporary::ScopedTemporary (const SafeFile::Replacement& replacement, const juce::File& target)
{
    juce::ignoreUnused (replacement, target);
}

ScopedTemporary::~ScopedTemporary() = default;
} // namespace Interruption

#endif
