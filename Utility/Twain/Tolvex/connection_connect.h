// The connection lifecycle's internal steps: the port text and opening the
// link. The exported calls (SD_ConnectDevice, SD_DisconnectDevice,
// SD_SetUsingSSL) are declared in Tolvex.h.
#ifndef TOLVEX_CONNECTION_H
#define TOLVEX_CONNECTION_H

#include <cstddef>
#include <cstdint>

#include "host/win32.h"

// The device's TCP socket interface ports, as suffixes of the port text.
constexpr char kPlainPortSuffix[] = ":59158";
constexpr char kSslPortSuffix[] = ":59159";
// Room for the port text (address, suffix and NUL).
constexpr size_t kPortNameSize = 1024;
// How long the device needs after the link opens before it takes requests.
constexpr uint32_t kSettleAfterOpenMs = 1000;

// Composes the port text: ipAddress followed by kSslPortSuffix when ssl is
// set, else kPlainPortSuffix, NUL-terminated, into portName of size bytes.
// False, with portName[0] = 0, when ipAddress is null or the text with its
// suffix and NUL does not fit size bytes.
bool SD_ComposePortName(const char *ipAddress, bool ssl, char *portName, size_t size);

// Opens the link with ND_Open(pszPortName, dwError); dwError may be null and
// receives what ND_Open reports (0, or the magnitude of its failure).
// Below 0: runs SD_DisconnectDevice and returns ND_Open's result at once.
// 0 or above: waits kSettleAfterOpenMs through Sleep, then returns ND_Open's
// result. Blocks for the connect (bounded by the transport's time-out) and
// the wait.
HRESULT SD_CreateInstance(const char *pszPortName, uint32_t *dwError);

#endif
