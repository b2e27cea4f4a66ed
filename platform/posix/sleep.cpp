/*
 * Suspends the calling thread through nanosleep.
 */
#include "host/win32.h"
#include <time.h>
// tv_nsec must stay below 1000000000, so 1500 ms splits into 1 s and 500000000 ns.
void Sleep(DWORD ms) { struct timespec t = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L}; nanosleep(&t, nullptr); }
void HostSetSleepHook(HostSleepHook) {}
