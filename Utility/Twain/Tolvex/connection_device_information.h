// The device's records read at connect: its interface version, information
// and capabilities. The exported calls (SD_GetTcpSocketIFVersion,
// SD_GetDeviceInformation, SD_GetDeviceInformation2) are declared in
// Tolvex.h; the capability upload is internal.
#ifndef TOLVEX_DEVICE_INFORMATION_H
#define TOLVEX_DEVICE_INFORMATION_H

#include "Tolvex.h"
#include "host/win32.h"

// Uploads the capability record (upload kind 258) into pDeviceCapInfo, at
// most sizeof(DEVICECAPABILITY) bytes; a shorter record leaves the fields
// behind it as they were. Returns SD_Upload's result (S_OK, S_FALSE when the
// device does not give the record, E_FAIL, a negative transport result or
// 2); E_INVALIDARG for a null pointer, nothing sent. Blocks for the exchange.
HRESULT SD_GetDeviceCapabilities(DEVICECAPABILITY *pDeviceCapInfo);

#endif
