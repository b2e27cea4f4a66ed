// Encoders: turn a command code and its numbers, password or data into the
// bytes to send. Each writes into the caller's buffer, closes it with a NUL
// and returns the count written without the NUL; 0 (nothing written) when the
// code has no row or the row has no template of the needed kind. The caller's
// buffer must hold the result (see kCommandBufferSize in exchange.h).
#ifndef TOLVEX_COMMAND_ENCODER_H
#define TOLVEX_COMMAND_ENCODER_H

#include <cstdint>

constexpr char ESC = 27;

// '#' = Value; '$' is copied literally.
uint32_t SD_BuildCommand(char *pCmdString, uint16_t Command, int32_t Value);
// '#' = Value, '$' = EndValue.
uint32_t SD_BuildRangeCommand(char *pCmdString, uint16_t Command, int16_t Value, int16_t EndValue);
// '#' = Value, '$' = PwdLength; then PwdLength bytes of pPassword.
uint32_t SD_BuildCommandWithPassword(char *pCmdString, uint16_t Command, int32_t Value,
                                     const uint8_t *pPassword, uint32_t PwdLength);
// '#' = DataLength, '$' writes nothing; then DataLength bytes of pBuffer.
uint32_t SD_BuildCommandWithBinary(char *pCmdString, uint16_t Command, uint32_t DataLength,
                                   const uint8_t *pBuffer);
// ESC "*s" and the inquiry template, each 'R' replaced by the low byte of Kind.
uint32_t SD_BuildInquire(char *pInqString, uint32_t Inquire, uint32_t Kind);

#endif
