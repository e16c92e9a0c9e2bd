/*
 * Counts, per thread, the heap, blocking-lock, wait, sleep, write and first-use-static calls made
 * between begin() and end(), by replacing those functions for the whole test binary and forwarding
 * each one. Allocator calls go to the C library's own entry points, and the others go to the next
 * definition, found with dlsym and cached. Counts and the watching flag are thread-local, so only
 * the thread that called begin() is measured. The table of allowed mutexes is process-wide and is
 * filled by any thread while it records. A blocking lock on a listed mutex counts as allowedLocks,
 * and one on any other mutex counts as locks. When a sanitizer is detected, the replacements are
 * compiled out.
 */
#include "AudioThreadGuard.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/select.h>
#include <poll.h>
#include <sys/socket.h>
#include <ctime>
#include <unistd.h>
#include <execinfo.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // GCC defines these macros when a sanitizer is on; the branch below covers compilers that report
 // sanitizers through __has_feature instead.
 #define ORV_GUARD_REPLACES 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define ORV_GUARD_REPLACES 0
 #endif
#endif
#ifndef ORV_GUARD_REPLACES
 // Any build without a detected sanitizer replaces the functions.
 #define ORV_GUARD_REPLACES 1
#endif

namespace audioguard
{
namespace
{
// Each thread has its own flags and counts, so calls made on other threads never touch the counts
// of the thread inside a span.
thread_local bool watching = false;
thread_local bool recording = false;
thread_local Counts counts;

// The capacity is fixed so that registering a mutex never allocates; mutexes past the 1024th are
// not remembered, and their locks count as plain locks.
constexpr int maxAllowed = 1024;
std::array<std::atomic<const void*>, maxAllowed> allowed {};
std::atomic<int> numAllowed { 0 };

// The acquire load pairs with the release store in remember(), so every slot below the count read
// here is already written.
bool isAllowed (const void* mutex) noexcept
{
    const int n = numAllowed.load (std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (allowed[(size_t) i].load (std::memory_order_relaxed) == mutex)
            return true;
    return false;
}

// Appends a mutex at most once; the duplicate check keeps repeated locks of one mutex from filling
// the table.
void remember (const void* mutex) noexcept
{
    if (isAllowed (mutex))
        return;
    const int i = numAllowed.load (std::memory_order_relaxed);
    if (i < maxAllowed)
    {
        allowed[(size_t) i].store (mutex, std::memory_order_relaxed);
        numAllowed.store (i + 1, std::memory_order_release);
    }
}

// With ORV_GUARD_TRACE set, every counted call prints the stack that made it (to find it).
void trace() noexcept
{
    // The environment is read on the first call only.
    static const bool enabled = std::getenv ("ORV_GUARD_TRACE") != nullptr;
    if (! enabled)
        return;
    // Cleared while printing, because backtrace and the write below go through the replaced
    // functions, and a counted allocation there would call trace() again; trace() only runs inside
    // a watched span, so setting the flag back to true restores it.
    watching = false;
    void* frames[24];
    const int n = backtrace (frames, 24);
    backtrace_symbols_fd (frames, n, 2);
    (void) ! ::write (2, "----\n", 5);
    watching = true;
}

// Recording happens whether or not the thread is watched, so allowLocksMadeBy works outside a
// span; only a watched thread counts, and only a lock on an unlisted mutex is traced.
void countLock (const void* mutex) noexcept
{
    if (recording)
        remember (mutex);
    if (! watching)
        return;
    if (isAllowed (mutex))
        ++counts.allowedLocks;
    else
    {
        ++counts.locks;
        trace();
    }
}
} // namespace

// For one new, one delete and one yield, this gives "allocations 1, frees 1, locks 0 (allowed 0,
// try-locks 0), waits 1, system calls 0, first-use statics 0".
std::string Counts::describe() const
{
    return "allocations " + std::to_string (allocations) + ", frees " + std::to_string (frees) + ", locks "
           + std::to_string (locks) + " (allowed " + std::to_string (allowedLocks) + ", try-locks "
           + std::to_string (tryLocks) + "), waits " + std::to_string (waits) + ", system calls "
           + std::to_string (systemCalls) + ", first-use statics " + std::to_string (staticInits);
}

// Decided at compile time: false exactly when the sanitizer check above set the macro to 0.
bool isActive() noexcept { return ORV_GUARD_REPLACES != 0; }

void begin() noexcept
{
    // Resets the calling thread's counts so each span starts from zero; begin() and end() must run
    // on the same thread, because the state is per thread.
    counts = {};
    watching = true;
}

Counts end() noexcept
{
    // Returns a copy; the counts stay as they are until the next begin().
    watching = false;
    return counts;
}

void startRecordingLocks() noexcept { recording = true; }
void stopRecordingLocks() noexcept { recording = false; }
int numAllowedMutexes() noexcept { return numAllowed.load(); }

// Entry points for the replacements below (left out, so unused, in the sanitizer builds).
namespace
{
[[maybe_unused]] void onAllocation() noexcept
{
    if (watching)
    {
        ++counts.allocations;
        trace();
    }
}
// free(nullptr) is not counted, since it releases nothing.
[[maybe_unused]] void onFree (void* p) noexcept
{
    if (watching && p != nullptr)
        ++counts.frees;
}
[[maybe_unused]] void onLock (const void* m) noexcept
{
    countLock (m);
}
[[maybe_unused]] void onTryLock() noexcept
{
    if (watching)
        ++counts.tryLocks;
}
[[maybe_unused]] void onWait() noexcept
{
    if (watching)
        ++counts.waits;
}
[[maybe_unused]] void onSystemCall() noexcept
{
    if (watching)
        ++counts.systemCalls;
}
[[maybe_unused]] void onStaticInit() noexcept
{
    if (watching)
        ++counts.staticInits;
}
} // namespace
} // namespace audioguard

#if ORV_GUARD_REPLACES
// The C library's own allocator entry points, which a replacement malloc forwards to.
extern "C" void* __libc_malloc (size_t) noexcept;
extern "C" void* __libc_calloc (size_t, size_t) noexcept;
extern "C" void* __libc_realloc (void*, size_t) noexcept;
extern "C" void __libc_free (void*) noexcept;
extern "C" void* __libc_memalign (size_t, size_t) noexcept;

namespace
{
// The next definition of a replaced function, looked up on first use. No function-local statics
// here: building one would itself call the replaced __cxa_guard_acquire.
template <typename Fn>
Fn real (std::atomic<void*>& slot, const char* name) noexcept
{
    // RTLD_NEXT finds the definition that follows this one in the search order. Two threads racing
    // here both look it up and store the same pointer.
    void* p = slot.load (std::memory_order_acquire);
    if (p == nullptr)
    {
        p = dlsym (RTLD_NEXT, name);
        slot.store (p, std::memory_order_release);
    }
    return reinterpret_cast<Fn> (p);
}
} // namespace

// Declares realFn as the next definition of fn, cast to fn's own pointer type and cached in
// slot_fn.
#define ORV_REAL(fn)                                \
    static_assert (true, "");                       \
    const auto realFn = real<decltype (&fn)> (slot_##fn, #fn)
// Each replaced function gets one zero-initialised cache slot; a null slot means the lookup has
// not run yet.
#define ORV_SLOT(fn) std::atomic<void*> slot_##fn { nullptr };

namespace
{
ORV_SLOT (pthread_mutex_lock)
ORV_SLOT (pthread_mutex_trylock)
ORV_SLOT (pthread_rwlock_rdlock)
ORV_SLOT (pthread_rwlock_wrlock)
ORV_SLOT (pthread_cond_wait)
ORV_SLOT (pthread_cond_timedwait)
ORV_SLOT (sem_wait)
ORV_SLOT (sched_yield)
ORV_SLOT (nanosleep)
ORV_SLOT (usleep)
ORV_SLOT (poll)
ORV_SLOT (select)
ORV_SLOT (write)
ORV_SLOT (send)
ORV_SLOT (sendto)
std::atomic<void*> slot_cxa_guard_acquire { nullptr };
} // namespace

extern "C"
{
// The allocator replacements count first and then call the C library's entry points directly, so
// no dlsym lookup runs inside an allocation.
void* malloc (size_t n) noexcept
{
    audioguard::onAllocation();
    return __libc_malloc (n);
}

void* calloc (size_t n, size_t size) noexcept
{
    audioguard::onAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t n) noexcept
{
    audioguard::onAllocation();
    return __libc_realloc (p, n);
}

void free (void* p) noexcept
{
    audioguard::onFree (p);
    __libc_free (p);
}

void* memalign (size_t alignment, size_t n) noexcept
{
    audioguard::onAllocation();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (size_t alignment, size_t n) noexcept
{
    audioguard::onAllocation();
    return __libc_memalign (alignment, n);
}

// On failure, *out is left as it was and 12 is returned.
int posix_memalign (void** out, size_t alignment, size_t n) noexcept
{
    audioguard::onAllocation();
    void* p = __libc_memalign (alignment, n);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}

// The lock is counted before the real call, so a lock that would block is counted before it
// blocks, and an uncontended lock counts as well.
int pthread_mutex_lock (pthread_mutex_t* m) noexcept
{
    ORV_REAL (pthread_mutex_lock);
    audioguard::onLock (m);
    return realFn (m);
}

// Try-locks never block; they have their own counter, which failures() does not add.
int pthread_mutex_trylock (pthread_mutex_t* m) noexcept
{
    ORV_REAL (pthread_mutex_trylock);
    audioguard::onTryLock();
    return realFn (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept
{
    ORV_REAL (pthread_rwlock_rdlock);
    audioguard::onLock (l);
    return realFn (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept
{
    ORV_REAL (pthread_rwlock_wrlock);
    audioguard::onLock (l);
    return realFn (l);
}

// Condition and semaphore waits, yields, sleeps, polls and selects all land in the single waits
// counter.
int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    ORV_REAL (pthread_cond_wait);
    audioguard::onWait();
    return realFn (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    ORV_REAL (pthread_cond_timedwait);
    audioguard::onWait();
    return realFn (c, m, t);
}

int sem_wait (sem_t* s)
{
    ORV_REAL (sem_wait);
    audioguard::onWait();
    return realFn (s);
}

int sched_yield() noexcept
{
    ORV_REAL (sched_yield);
    audioguard::onWait();
    return realFn();
}

int nanosleep (const struct timespec* a, struct timespec* b)
{
    ORV_REAL (nanosleep);
    audioguard::onWait();
    return realFn (a, b);
}

int usleep (useconds_t u)
{
    ORV_REAL (usleep);
    audioguard::onWait();
    return realFn (u);
}

int poll (struct pollfd* f, nfds_t n, int t)
{
    ORV_REAL (poll);
    audioguard::onWait();
    return realFn (f, n, t);
}

int select (int n, fd_set* r, fd_set* w, fd_set* e, struct timeval* t)
{
    ORV_REAL (select);
    audioguard::onWait();
    return realFn (n, r, w, e, t);
}

// trace() clears watching before its own write, so that write is not counted here.
ssize_t write (int fd, const void* data, size_t n)
{
    ORV_REAL (write);
    audioguard::onSystemCall();
    return realFn (fd, data, n);
}

ssize_t send (int fd, const void* data, size_t n, int flags)
{
    ORV_REAL (send);
    audioguard::onSystemCall();
    return realFn (fd, data, n, flags);
}

ssize_t sendto (int fd, const void* data, size_t n, int flags, const struct sockaddr* to, socklen_t len)
{
    ORV_REAL (sendto);
    audioguard::onSystemCall();
    return realFn (fd, data, n, flags, to, len);
}

// First use of a function-local static: the compiler calls this only while the static is not
// yet built.
int __cxa_guard_acquire (long long* g)
{
    using Fn = int (*) (long long*);
    // Each first-use static built on a watched thread adds one to staticInits before the real
    // guard runs.
    const auto realFn = real<Fn> (slot_cxa_guard_acquire, "__cxa_guard_acquire");
    audioguard::onStaticInit();
    return realFn (g);
}
} // extern "C"
#endif
