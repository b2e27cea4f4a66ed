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
#include "tolvex_codes.h"

constexpr uint32_t kShortCommandBufferSize = 20;  // plain and range commands
constexpr uint32_t kCommandBufferSize = 256;      // password and data commands, inquiries
constexpr uint32_t kReplyCapacity = 256;          // capacity of one reply read
constexpr uint32_t kReplyBufferSize = 1200;

// Senders: encode the command and write it with one ND_Write (the closing NUL
// is not sent); the result is ND_Write's (0, or a negative transport result).
// E_INVALIDARG and nothing sent when the code has no command template.
// SD_SendCommand logs "SEND COMMAND=%s" after the write.
HRESULT SD_SendCommand(uint16_t Command, int32_t Value);
// Writes no log line.
HRESULT SD_SendRangeCommand(uint16_t Command, int16_t Value, int16_t EndValue);
// Appends length password bytes (any values). E_INVALIDARG and nothing sent
// when the command with its bytes and a NUL exceeds kCommandBufferSize, or
// pPassword is null with length > 0. Writes no log line, so the password
// never reaches the log.
HRESULT SD_SendCommandWithPassword(uint16_t Command, int32_t Value, const uint8_t *pPassword,
                                   uint32_t length);
// As the password sender, for data bytes; logs "DATA SIZE=%d" (the encoded
// count) and "DATA: %s" (hex of its first 127 bytes) before the write.
HRESULT SD_SendCommandWithBinary(uint16_t Command, uint32_t length, const uint8_t *pBuffer);

// Sends the inquiry of Inquire with kind letter Kind and reads the number
// reply (terminator 'V'). Results: the reply check's, E_INVALIDARG (codes 60
// to 80, the text inquiries, or no inquiry template; nothing sent), a negative
// write result, or the read's result (2 handed up unchanged). *pValue is 0 on
// any result but S_OK, and left unwritten when the read succeeds with no bytes
// (S_OK). Blocks in SD_Read while the transport answers "nothing yet".
HRESULT SD_InquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue);
// As SD_InquireNumber without the write: reads the reply that a command
// caused (its acknowledgement, kind 'C'), checked against the inquiry as the
// expected echo. Logs the inquiry and the reply once a reply has arrived.
HRESULT SD_RcvInquireNumber(uint32_t Inquire, uint32_t Kind, int32_t *pValue);
// As SD_RcvInquireNumber, for a command that a device may acknowledge in
// either of two forms: the one reply read is checked against the inquiry of
// Inquire and, when that check finds it malformed (E_FAIL), against that of
// AlternateInquire; the result is that of the second check then. Logs the
// inquiry that the reply was last checked against.
HRESULT SD_RcvInquireNumberEither(uint32_t Inquire, uint32_t AlternateInquire, uint32_t Kind,
                                  int32_t *pValue);
// Text inquiry (codes 60 to 80 and 1000 and above, kind 'R'; others
// E_INVALIDARG). pString holds Length bytes (Length 0 or a null pString:
// E_INVALIDARG); at most Length - 1 text bytes and a NUL are written, so a
// longer text is cut to the buffer with S_OK. *pReceived is the count copied.
// E_FAIL when the text announced is longer than the reply that arrived. On
// any result but S_OK, pString[0] = 0 and *pReceived = 0; a read with no
// bytes gives S_OK with an empty text.
HRESULT SD_InquireString(uint32_t Inquire, char *pString, uint32_t Length, int32_t *pReceived);

// Fetches the record of upload kind into pBuffer (Length bytes, at most
// kMaxUploadSize, else E_INVALIDARG). The reply is read once with capacity
// Length + 256. *pReceived is the count copied: a record longer than Length
// is cut to it with S_OK; E_FAIL when the announced length exceeds the bytes
// that arrived (nothing copied). On any result but S_OK, *pReceived is 0 and
// pBuffer untouched; a read with no bytes gives S_OK and 0. E_FAIL, nothing
// sent, when the reply buffer cannot be allocated.
HRESULT SD_Upload(int32_t kind, uint8_t *pBuffer, uint32_t Length, int32_t *pReceived);
// Fetches a record whose size the device announces (head: "t" size ":"
// count "/" total "W", then data), into a buffer of SD_AllocateCallerBlock
// (box_block.h) that the caller releases with SD_ReleaseCallerBlock;
// *pBufSize is its size. *pBuffer is null
// and *pBufSize 0 when the size is 0 (S_OK) and on every failure. E_FAIL for
// a size below 0 or above kMaxUploadSize (nothing allocated), an allocation
// failure, or a record that arrives short; head bytes beyond the size are
// dropped. *pCount and *pTotalCount keep what the head carried.
constexpr int32_t kMaxUploadSize = 16 * 1024 * 1024;
HRESULT SD_Upload2(int32_t kind, uint8_t **pBuffer, int32_t *pBufSize, int32_t *pCount,
                   int32_t *pTotalCount);

// Helpers of the primitives above.

// One SD_Read of at most capacity bytes into reply, which holds capacity + 1
// bytes; on S_OK a NUL follows the *pReceived bytes delivered. Otherwise the
// read's result (E_FAIL for a count above the capacity) and *pReceived = 0.
HRESULT SD_ReadReply(char *reply, uint32_t capacity, uint32_t *pReceived);
// Offset of the first byte behind the first TermChar after the first ESC of
// the received bytes of reply, or -1 when there is none.
int32_t SD_ReplyDataOffset(const char *reply, uint32_t received, char TermChar);

#endif
