// A test build's allocation hook: fails one chosen allocation of the calling
// thread, whether it comes through operator new / new[] (std::bad_alloc, or
// null from the nothrow forms) or through OpenSSL (CRYPTO_set_mem_functions:
// null). Linking allocation_hook.cpp into a test program replaces the global
// operator new and delete of that program; nothing else changes: every other
// allocation goes to malloc and free, so the sanitizers still see each one.
// Other threads (an in-process simulator) are never failed.
#ifndef QUARTO_TEST_ALLOCATION_HOOK_H
#define QUARTO_TEST_ALLOCATION_HOOK_H

#include <cstdint>

// Arms the hook: the nth allocation of this thread from now on (n >= 1) fails;
// those before and after it succeed. 0 disarms. With includingOpenSsl false,
// only operator new and new[] count and fail.
void FailAllocation(uint64_t n, bool includingOpenSsl = true);

// Disarms the hook; true when the armed allocation was reached and failed.
bool DisarmAllocationHook();

// The allocations this thread made since the last FailAllocation.
uint64_t AllocationsCounted();

// True when OpenSSL's allocations go through the hook: the hook was set
// before OpenSSL allocated anything.
bool OpenSslAllocationsHooked();

#endif
