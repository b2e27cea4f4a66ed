/*
 * Counts the calling thread's allocations and fails one chosen in advance. The replaced operator
 * new forms and the OpenSSL callbacks all reach TakeFailure, which works on a thread-local
 * counter, so arming, disarming and reading the count must happen on the thread under test. Memory
 * comes from malloc and goes back through free on every path, which keeps the forms of new and
 * delete interchangeable.
 */
#include "allocation_hook.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <new>

namespace {

struct ThreadCount {
    uint64_t counted = 0;
    uint64_t failAt = 0;  // 0: disarmed
    bool openSsl = true;  // OpenSSL's allocations count too
    bool failed = false;
};

// Plain data, constant-initialised: usable from the first allocation on.
thread_local ThreadCount tCount;

// True when this allocation is the one to fail.
bool TakeFailure()
{
    ThreadCount &count = tCount;
    if (count.failAt == 0)
        return false;
    // The count runs on past failAt, so equality holds once: armed with 3, the third call fails
    // and the fourth succeeds.
    if (++count.counted != count.failAt)
        return false;
    count.failed = true;
    return true;
}

bool TakeOpenSslFailure()
{
    // With openSsl false the short circuit skips TakeFailure, so OpenSSL's allocations do not
    // advance the count either.
    return tCount.openSsl && TakeFailure();
}

void *HookedMalloc(size_t size, const char *, int)
{
    return TakeOpenSslFailure() ? nullptr : std::malloc(size);
}

void *HookedRealloc(void *block, size_t size, const char *, int)
{
    // A realloc that fails leaves the block as it was.
    return TakeOpenSslFailure() ? nullptr : std::realloc(block, size);
}

void HookedFree(void *block, const char *, int)
{
    std::free(block);
}

// Before main, and before anything of OpenSSL allocates.
const bool kOpenSslHooked = CRYPTO_set_mem_functions(HookedMalloc, HookedRealloc, HookedFree) == 1;

void *Allocate(size_t size)
{
    if (TakeFailure())
        return nullptr;
    // malloc(0) may return null, which the callers would take for a failed allocation; a one-byte
    // request avoids that.
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void FailAllocation(uint64_t n, bool includingOpenSsl)
{
    tCount.counted = 0;
    tCount.failAt = n;
    tCount.openSsl = includingOpenSsl;
    tCount.failed = false;
}

bool DisarmAllocationHook()
{
    // Leaves counted and failed as they are, so AllocationsCounted still answers after disarming.
    tCount.failAt = 0;
    return tCount.failed;
}

uint64_t AllocationsCounted()
{
    // Counting happens only while the hook is armed; to count a whole run without a failure, arm
    // it with an n that is never reached.
    return tCount.counted;
}

bool OpenSslAllocationsHooked()
{
    return kOpenSslHooked;
}

void *operator new(size_t size)
{
    void *block = Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void *operator new[](size_t size)
{
    void *block = Allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}

void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    return Allocate(size);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, size_t) noexcept
{
    std::free(block);
}

void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}
