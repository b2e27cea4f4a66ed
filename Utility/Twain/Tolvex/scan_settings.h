// Scan settings: the internal setters behind SD_SetScanParameters, the
// SCANPARAMETERS record of interface version 2 devices and the image area
// arithmetic. The exported operations are declared in Tolvex.h.
//
// Every setter sends its command and reads the device's acknowledgement
// (status_ack.h), on the caller's thread, blocking in the exchange
// primitives' reads. Results: S_OK accepted; S_FALSE refused, with *pError
// set by the refusal resolution (the device's error number when the setter
// passes it on, else TOLVEX_ERR_NOT_PASSED_ON); E_FAIL for a failed exchange, a malformed
// acknowledgement or one with a value other than 0 and 1; the send's own
// negative result where a setter says so; 2 from the transport, at once.
// *pError is written only after a refusal; pError may be null.
#ifndef TOLVEX_SCAN_SETTINGS_H
#define TOLVEX_SCAN_SETTINGS_H

#include <array>
#include <cstdint>

#include "Tolvex.h"
#include "host/win32.h"

// The single acknowledged setters of the version 1 dialect. Each sends its
// value unchanged (wPaperCode as 0 to 65535); a negative send result is
// returned as it is. Device errors TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED and
// TOLVEX_ERR_SETTING_REFUSED are passed on.
HRESULT SD_SetScanType(int16_t sScanType, uint32_t *pError);
HRESULT SD_EnableDuplex(int16_t sDuplex, uint32_t *pError);
HRESULT SD_SetFeedDirection(int16_t sDirection, uint32_t *pError);
HRESULT SD_SetScanMode(int16_t sScanMode, uint32_t *pError);
HRESULT SD_SetLowDensityAdjustment(int16_t sLDA, uint32_t *pError);
HRESULT SD_SetPaperSizeCode(uint16_t wPaperCode, uint32_t *pError);
HRESULT SD_SetBinding(int16_t sBinding, uint32_t *pError);

// Pixel class (high 16 bits of lType) and bit depth (low 16 bits): class 0
// black-and-white (depth 1), 1 gray (depth 4, 8 or 12), 2 color (depth 8,
// sent as 24). Sends the data type and, for an accepted depth, the data
// width, each acknowledged; m_BitsPerPixel is recorded when the data width is
// sent, before its outcome is known. A depth the class does not accept sends
// no data width: the result is the data type's. Another class sends nothing
// and gives E_FAIL. A failed send gives E_FAIL. Errors TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED
// and TOLVEX_ERR_SETTING_REFUSED are passed on.
HRESULT SD_SetPixelType(int32_t lType, uint32_t *pError);

// X then Y resolution, each acknowledged; Y is sent only after X was
// accepted. A value that is not above 0 takes the other's; when neither is,
// nothing is sent, *pError = TOLVEX_ERR_REFUSED (when pError is not null) and the result is
// S_FALSE. On S_OK m_XResolution and m_YResolution receive the values sent.
// A failed send gives E_FAIL. Errors TOLVEX_ERR_REFUSED, TOLVEX_ERR_SCAN_REFUSED and
// TOLVEX_ERR_SETTING_REFUSED are passed on.
HRESULT SD_SetResolution(int16_t sXRes, int16_t sYRes, uint32_t *pError);

// The SCANPARAMETERS record of scanParam, as sent after ESC *z24G: twelve
// signed 16-bit little-endian fields in the order of the record's
// declaration. The pixel class and bit depth are bits 8 to 15 and 0 to 7 of
// lPixelType; the duplex field is the low 16 bits of lDuplex, not reduced to
// 0 or 1. Pure.
constexpr uint32_t kScanParametersSize = 24;
std::array<uint8_t, kScanParametersSize> SD_EncodeScanParameters(const _SCANPARAM_1 &scanParam);

// coordinate, in pixels at resolution, in units of 1/300 inch: coordinate *
// 300 / resolution over 64 bits, rounded to the nearest integer with halves
// away from zero. -1 for a resolution of 0 or a result outside 32 bits. Pure.
int32_t SD_PixelsToDeviceUnits(int32_t coordinate, int16_t resolution);

#endif
