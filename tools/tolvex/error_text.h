// Readable meanings of the numbers the library and the transport report.
#ifndef TOLVEX_CLI_ERROR_TEXT_H
#define TOLVEX_CLI_ERROR_TEXT_H

#include <cstdint>
#include <string>

// The meaning of a transport result WL_E_* (wirelink.h), or null when the
// value is none of them.
const char *TransportErrorMeaning(int32_t result);

// The meaning of a device error number as the library reports it, or null
// when the library gives it none (the device's own numbers are not
// interpreted).
const char *DeviceErrorMeaning(uint32_t error);

// The text of a failed call's result: "the device does not support it"
// (S_FALSE), "cancelled" (2), a malformed or empty reply (E_FAIL), the
// transport meaning of a WL_E_* value, or the value in hex.
std::string ResultText(int32_t result);

// The cause of the link's last failure since it was opened
// (ND_GetLastFailure), in words: "the device stopped answering (no byte for
// 25.0 s)", "the device closed the connection", "the connection was reset",
// "the device broke the framing", ...; empty when the link has not failed.
std::string LinkFailureCause();

#endif
