#pragma once

// Watches what the current thread does between begin() and end(): heap calls, blocking lock
// calls, waits, sleeps, yields, writes to files or sockets, and first-use statics. The C library
// and threading calls are replaced for the whole test program (forwarding to the real ones) and
// only counted on a thread inside a watched span. Under the address and thread sanitizers, whose
// runtimes own these calls, nothing is replaced and isActive() is false.

#include <cstddef>
#include <string>

namespace audioguard
{
struct Counts
{
    long allocations = 0;   // malloc, calloc, realloc, aligned forms
    long frees = 0;
    long locks = 0;         // blocking mutex and rwlock calls, except the allowed ones
    long allowedLocks = 0;  // blocking lock calls on mutexes registered with allowLocksMadeBy
    long tryLocks = 0;      // never wait; reported, not failed
    long waits = 0;         // condition and semaphore waits, sleeps, yields, polls
    long systemCalls = 0;   // write, send, sendto
    long staticInits = 0;   // first use of a function-local static

    long failures() const noexcept { return allocations + frees + locks + waits + systemCalls + staticInits; }
    std::string describe() const;
};

// Whether the replacements are in this build.
bool isActive() noexcept;

// Starts and ends a watched span on the calling thread.
void begin() noexcept;
Counts end() noexcept;

// Runs fn unwatched and remembers every mutex it locks; later blocking locks of those mutexes in
// a watched span count as allowedLocks. For the framework's own locks that cannot be avoided.
template <typename Fn>
void allowLocksMadeBy (Fn&& fn);

void startRecordingLocks() noexcept;
void stopRecordingLocks() noexcept;
int numAllowedMutexes() noexcept;

template <typename Fn>
void allowLocksMadeBy (Fn&& fn)
{
    startRecordingLocks();
    fn();
    stopRecordingLocks();
}

struct Scope
{
    Scope() noexcept { begin(); }
    ~Scope() { if (! ended) end(); }
    Counts finish() noexcept { ended = true; return end(); }
    bool ended = false;
};
} // namespace audioguard
