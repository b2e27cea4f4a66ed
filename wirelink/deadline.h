// Points in time the waits of the link run up to.
#ifndef WIRELINK_DEADLINE_H
#define WIRELINK_DEADLINE_H

#include <chrono>
#include <cstdint>

using LinkClock = std::chrono::steady_clock;
using Deadline = LinkClock::time_point;

inline Deadline DeadlineAfter(uint32_t milliseconds)
{
    return LinkClock::now() + std::chrono::milliseconds(milliseconds);
}

#endif
