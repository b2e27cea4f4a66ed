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

// While an object lives, Ctrl-C (and SIGTERM) are caught instead of ending
// the process. Make it before starting any thread.
class InterruptWait {
public:
    InterruptWait();
    ~InterruptWait();
    InterruptWait(const InterruptWait &) = delete;
    InterruptWait &operator=(const InterruptWait &) = delete;
    // Waits up to milliseconds (below 0: without limit); true when
    // interrupted.
    bool Wait(int milliseconds);
};

// False with *why when no network interface that is up carries multicast.
bool MulticastAvailable(std::string *why);

// A listener may take its port again while closed connections linger
// (exclusive use where the option would share the port).
void AllowListenerPortReuse(std::intptr_t socket);

#endif
