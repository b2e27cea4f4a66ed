#include "host/win32.h"

#include <errno.h>
#include <time.h>

#include <atomic>

namespace {

// Constant-initialised; set and read from any thread.
std::atomic<HostSleepHook> sleepHook{nullptr};

}  // namespace

void Sleep(DWORD dwMilliseconds)
{
    if (HostSleepHook hook = sleepHook.load()) {
        hook(dwMilliseconds);
        return;
    }
    struct timespec left = {static_cast<time_t>(dwMilliseconds / 1000),
                            static_cast<long>(dwMilliseconds % 1000) * 1000000L};
    // A signal cuts nanosleep short; the rest is waited out.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void HostSetSleepHook(HostSleepHook hook)
{
    sleepHook.store(hook);
}
