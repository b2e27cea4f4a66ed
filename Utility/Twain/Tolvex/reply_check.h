// Reply checks: pure functions over the text sent and the NUL-terminated reply
// received. A reply echoes the inquiry up to its kind letter, answers that
// letter with the matching reply letter, then carries a number and a
// terminator ('V' for numbers, 'W' for texts and upload headers). Bytes before
// the first ESC of either text are skipped. Nothing is read past the NUL of
// either text. Safe on any thread.
#ifndef TOLVEX_REPLY_CHECK_H
#define TOLVEX_REPLY_CHECK_H

#include <cstdint>

#include "host/win32.h"

// Kind letters sent and the reply letters that answer them.
constexpr char KIND_TEXT = 'R';    // answered by 'p'
constexpr char KIND_VALUE = 'E';   // answered by 'd'
constexpr char KIND_ACK = 'C';     // answered by 'r'
constexpr char KIND_UPLOAD = 'U';  // answered by 't'
constexpr char TERM_NUMBER = 'V';
constexpr char TERM_TEXT = 'W';

// The reply letter that answers kind ('R' 'p', 'L' 'k', 'H' 'g', 'E' 'd',
// 'C' 'r', 'U' 't'), or 0 when kind is no kind letter.
char SD_ReplyLetterFor(char kind);

// Checks a number or text-length reply: echo, reply letter, an optional '-',
// decimal digits (there may be none: the value is then 0), then TermChar.
// S_OK with *pValue; S_FALSE ('N' where the number or terminator belongs) or
// E_FAIL (grammar broken) with *pValue = 0. Digits whose value does not fit a
// signed 32-bit number make the reply malformed: E_FAIL. Null arguments give
// E_INVALIDARG (and *pValue = 0 when pValue is not null).
HRESULT SD_VerifyResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                          char TermChar);

// Checks an upload header: echo up to the sent 'U', then 't', size (an
// optional '-' and digits), ':' count '/' total (digits only) and TermChar.
// S_OK with the three numbers; S_FALSE for 'N' in place of the ':'; E_FAIL
// for anything else, including numbers that overflow a signed 32-bit value.
// On any result but S_OK *pValue is 0; *pCount and *pTotal keep what was
// parsed before the failure and are 0 when not reached. A negative size
// passes this check: the caller decides what sizes it takes. Null arguments
// give E_INVALIDARG.
HRESULT SD_VerifyUploadResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                                int32_t *pCount, int32_t *pTotal, char TermChar);

#endif
