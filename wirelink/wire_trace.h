// What the log may show of a frame's payload. Login and password commands
// carry credentials behind their numbers; those bytes never reach the log.
#ifndef WIRELINK_WIRE_TRACE_H
#define WIRELINK_WIRE_TRACE_H

#include <cstddef>
#include <cstdint>
#include <string>

// The number of leading bytes of data that may be logged: all of them, or,
// when data holds a credential command (ESC followed by one of the command
// templates "*w#L", "*w#A", "*w#M", "*h#p$B", where # and $ stand for a
// decimal number with an optional '-'), the bytes up to and including that
// command's final letter. Pure.
size_t VisibleTraceLength(const uint8_t *data, size_t length);

// The trace text of a payload: lowercase hex of the visible bytes (at most
// the first 126), then " ..." when visible bytes were left out, then
// " <N bytes masked>" for the masked ones. Empty payload: "(empty)".
std::string DescribePayload(const uint8_t *data, size_t length);

#endif
