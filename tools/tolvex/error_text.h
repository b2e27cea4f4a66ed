// Readable meanings of the numbers the library and the transport report.
#ifndef TOLVEX_CLI_ERROR_TEXT_H
#define TOLVEX_CLI_ERROR_TEXT_H

#include <cstdint>
#include <string>

// The meaning of a transport result WL_E_* (wirelink.h), or null when the
// value is none of them.
const char *TransportErrorMeaning(int32_t result);

// The meaning of a device error number in tolvex_codes.h's list, or null for
// a number the list does not hold.
const char *ListedDeviceErrorMeaning(uint32_t error);

// The meaning of a device error number for every line that shows one
// (status, the failure lines): the list's (ListedDeviceErrorMeaning), or
// null for a number the list does not hold.
const char *DeviceErrorMeaning(uint32_t error);

// The meaning of a result in tolvex_codes.h's list (S_OK included), or null.
const char *ResultMeaning(int32_t result);

// The text of a failed call's result: the list's meaning of S_FALSE,
// TOLVEX_CANCELLED, E_FAIL or E_INVALIDARG, the transport meaning of a
// WL_E_* value, or the value in hex.
std::string ResultText(int32_t result);

// The cause of the link's last failure since it was opened
// (ND_GetLastFailure), in words: "the device stopped answering (no byte for
// 25.0 s)", "the device closed the connection", "the connection was reset",
// "the device broke the framing", ...; empty when the link has not failed.
std::string LinkFailureCause();

#endif
