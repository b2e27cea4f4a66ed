// Encoders: turn a command code and its numbers, password or data into the
// bytes to send. Each writes into the caller's buffer, closes it with a NUL
// and returns the count written without the NUL; 0 (nothing written) when the
// code has no row or the row has no template of the needed kind. The caller's
// buffer must hold the result (see kCommandBufferSize in exchange.h).
// Numbers are written in decimal, '-' first when negative, no leading zeros.
// Pure functions over the constant tables; safe on any thread.
#ifndef TOLVEX_COMMAND_ENCODER_H
#define TOLVEX_COMMAND_ENCODER_H

#include <cstdint>

#include "command_escape.h"

// The most bytes an encoder writes before any appended password or data
// bytes, NUL not counted: ESC, a template of at most 6 characters with at most
// one '#' and one '$', each number at most 11 characters ("-2147483648").
// A password or data command needs kMaxCommandHeadLength + its length + 1.
constexpr uint32_t kMaxCommandHeadLength = 1 + 4 + 11 + 11;
// The length of an inquiry is 3 + its template, so at most this.
constexpr uint32_t kMaxInquiryLength = 3 + 6;

// '#' = Value; '$' is copied literally. At most 18 bytes with the NUL.
uint32_t SD_BuildCommand(char *pCmdString, uint16_t Command, int32_t Value);
// '#' = Value, '$' = EndValue. At most 18 bytes with the NUL.
uint32_t SD_BuildRangeCommand(char *pCmdString, uint16_t Command, int16_t Value, int16_t EndValue);
// '#' = Value, '$' = PwdLength; then PwdLength bytes of pPassword, any byte
// value (NUL included), counted in the result. pPassword may be null only
// when PwdLength is 0; otherwise a null pPassword gives 0.
uint32_t SD_BuildCommandWithPassword(char *pCmdString, uint16_t Command, int32_t Value,
                                     const uint8_t *pPassword, uint32_t PwdLength);
// '#' = DataLength, '$' writes nothing; then DataLength bytes of pBuffer,
// counted in the result. pBuffer may be null only when DataLength is 0;
// otherwise a null pBuffer gives 0.
uint32_t SD_BuildCommandWithBinary(char *pCmdString, uint16_t Command, uint32_t DataLength,
                                   const uint8_t *pBuffer);
// ESC "*s" and the inquiry template, each 'R' replaced by the low byte of
// Kind. The result is 3 + the template's length.
uint32_t SD_BuildInquire(char *pInqString, uint32_t Inquire, uint32_t Kind);

#endif
