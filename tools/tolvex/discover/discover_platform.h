// What tolvex discover needs of the host, one implementation per host chosen
// by the build: discover_platform_posix.cpp, discover_platform_windows.cpp.
#ifndef TOLVEX_CLI_DISCOVER_PLATFORM_H
#define TOLVEX_CLI_DISCOVER_PLATFORM_H

#include <cstdint>
#include <string>

// The calling thread's identifier, and posting WM_QUIT to a thread (false
// while that thread has no message queue yet).
uint32_t CurrentThreadId();
bool PostQuit(uint32_t thread);

// While an object lives, the first Ctrl-C (or SIGTERM) is caught instead of
// ending the process and wakes Wait; on POSIX hosts the next one ends the
// process as usual.
// Make it before starting any thread. One object at a time.
class InterruptWait {
public:
    InterruptWait();
    ~InterruptWait();
    InterruptWait(const InterruptWait &) = delete;
    InterruptWait &operator=(const InterruptWait &) = delete;
    // Waits up to milliseconds (below 0: without limit); true when
    // interrupted (then at once on every later call).
    bool Wait(int milliseconds);
};

// False with *why when no network interface that is up carries multicast.
bool MulticastAvailable(std::string *why);

#endif
