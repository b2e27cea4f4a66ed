// The message loop's windows and COM's apartments without memory: each
// allocation of the call, in turn, fails (the test build's allocation hook),
// on a thread of its own that has no queue yet. The call must give its
// documented failure, never an exception (a C caller cannot take one), and a
// retry on the same thread must succeed; the first run that reaches no failure
// must succeed outright. After a success the thread's queue takes a message.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "allocation_hook.h"
#include "host/upnp.h"

namespace {

// More allocations than either call makes.
constexpr uint64_t kMostAllocations = 1000;

struct AllocationCase {
    const char *name;
    // The call: true when it succeeded, false when it gave its failure.
    bool (*attempt)();
    // Undoes a successful attempt.
    void (*undo)();
};

std::ostream &operator<<(std::ostream &out, const AllocationCase &c)
{
    return out << c.name;
}

thread_local HWND window = nullptr;

bool MakeWindow()
{
    window = HostCreateMessageWindow(nullptr, nullptr);
    return window != nullptr;
}

void DropWindow()
{
    HostDestroyMessageWindow(window);
    window = nullptr;
}

bool Initialise()
{
    const HRESULT hr = CoInitialize(nullptr);
    if (hr != S_OK && hr != E_OUTOFMEMORY)
        ADD_FAILURE() << "CoInitialize gave " << std::hex << hr;
    return hr == S_OK;
}

void Uninitialise()
{
    CoUninitialize();
}

// What one run on a fresh thread saw.
struct Outcome {
    bool threw = false;
    bool succeeded = false;
    bool failureReached = false;
    bool retrySucceeded = false;
    bool queueTookMessage = false;
};

Outcome RunWithFailure(const AllocationCase &c, uint64_t n)
{
    Outcome run;
    std::thread thread([&] {
        try {
            FailAllocation(n, false);
            run.succeeded = c.attempt();
            run.failureReached = DisarmAllocationHook();
        } catch (...) {
            DisarmAllocationHook();
            run.threw = true;
            return;
        }
        if (!run.succeeded)
            run.retrySucceeded = c.attempt();
        if (run.succeeded || run.retrySucceeded) {
            run.queueTookMessage = PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0) != 0;
            c.undo();
        }
    });
    thread.join();
    return run;
}

class MessagesAllocationTest : public testing::TestWithParam<AllocationCase> {};

TEST_P(MessagesAllocationTest, EachFailedAllocationGivesTheFailureResult)
{
    const AllocationCase &c = GetParam();
    uint64_t n = 1;
    for (; n <= kMostAllocations; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
        const Outcome run = RunWithFailure(c, n);
        ASSERT_FALSE(run.threw);
        EXPECT_TRUE(run.queueTookMessage);
        if (!run.failureReached) {
            EXPECT_TRUE(run.succeeded);
            break;
        }
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.retrySucceeded);
    }
    EXPECT_GT(n, 1u) << "the call allocated nothing: the hook tested nothing";
    EXPECT_LE(n, kMostAllocations);
}

INSTANTIATE_TEST_SUITE_P(Calls, MessagesAllocationTest,
                         testing::Values(AllocationCase{"HostCreateMessageWindow", MakeWindow,
                                                        DropWindow},
                                         AllocationCase{"CoInitialize", Initialise, Uninitialise}),
                         [](const testing::TestParamInfo<AllocationCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

}  // namespace
