// Exchange primitives: one exchange each with the device over the transport.
// Results: S_OK, S_FALSE (the device does not support the request), E_FAIL
// (failed or malformed exchange), E_INVALIDARG (nothing to encode, or a
// command that does not fit its buffer; nothing is sent), a negative transport
// result, or 2 (cancelled), which every caller hands up unchanged.
// They hold no state and run on the caller's thread.
#ifndef TOLVEX_EXCHANGE_H
#define TOLVEX_EXCHANGE_H

#include <cstdint>

#include "host/win32.h"

constexpr uint32_t kShortCommandBufferSize = 20;  // plain and range commands
constexpr uint32_t kCommandBufferSize = 256;      // password and data commands, inquiries
constexpr uint32_t kReplyCapacity = 256;          // capacity of one reply read
constexpr uint32_t kReplyBufferSize = 1200;

// The upload kinds (records fetched with SCL row 4).
constexpr int32_t UPLOAD_DOCUMENT_INFO = 256;
constexpr int32_t UPLOAD_BOX_INFO = 257;
constexpr int32_t UPLOAD_DEVICE_CAPABILITY = 258;
constexpr int32_t UPLOAD_DEVICE_INFO = 259;
constexpr int32_t UPLOAD_CHALLENGE = 261;
constexpr int32_t UPLOAD_DEVICE_INFO2 = 264;
constexpr int32_t UPLOAD_SCAN_IMAGE_INFO = 265;

// Send one command; the result is ND_Write's.
HRESULT SD_SendCommand(uint16_t Command, int32_t Value);
HRESULT SD_SendRangeCommand(uint16_t Command, int16_t Value, int16_t EndValue);
// Never logs the password bytes.
HRESULT SD_SendCommandWithPassword(uint16_t Command, int32_t Value, const uint8_t *pPassword,
                                   uint32_t length);
HRESULT SD_SendCommandWithBinary(uint16_t Command, uint32_t length, const uint8_t *pBuffer);

// Sends the inquiry of Inquire with kind letter Kind and reads the number
// reply. *pValue is 0 on any result but S_OK, and left unwritten when the read
// succeeds with no bytes. Codes 60 to 80 (text inquiries) give E_INVALIDARG.
HRESULT SD_InquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue);
// Reads the reply that a command caused (its acknowledgement); sends nothing.
HRESULT SD_RcvInquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue);
// Text inquiry (codes 60 to 80 and 1000 and above). pString holds Length
// bytes; at most Length - 1 bytes and a NUL are written. *pReceived is the
// count copied. On any result but S_OK, pString[0] = 0 and *pReceived = 0.
HRESULT SD_InquireString(uint32_t Inquire, char *pString, uint32_t Length, int32_t *pReceived);

// Fetches the record of upload kind into pBuffer (Length bytes). *pReceived
// is the count copied: never above Length, never more than arrived.
HRESULT SD_Upload(int32_t kind, uint8_t *pBuffer, uint32_t Length, int32_t *pReceived);
// Fetches a record whose size the device announces (at most
// kMaxUploadSize), into a buffer allocated here with malloc that the caller
// releases with free. *pBuffer is null when the size is 0 or on failure. A
// record that arrives short is a failure.
constexpr int32_t kMaxUploadSize = 16 * 1024 * 1024;
HRESULT SD_Upload2(int32_t kind, uint8_t **pBuffer, int32_t *pBufSize, int32_t *pCount,
                   int32_t *pTotalCount);

#endif
