// Reply checks: pure functions over the text sent and the NUL-terminated reply
// received. A reply echoes the inquiry up to its kind letter, answers that
// letter with the matching reply letter, then carries a number and a
// terminator ('V' for numbers, 'W' for texts and upload headers).
#ifndef TOLVEX_REPLY_CHECK_H
#define TOLVEX_REPLY_CHECK_H

#include <cstdint>

#include "host/win32.h"

// Kind letters sent and the reply letters that answer them.
constexpr char KIND_TEXT = 'R';         // answered by 'p'
constexpr char KIND_VALUE = 'E';        // answered by 'd'
constexpr char KIND_ACK = 'C';          // answered by 'r'
constexpr char KIND_UPLOAD = 'U';       // answered by 't'
constexpr char TERM_NUMBER = 'V';
constexpr char TERM_TEXT = 'W';

// The reply letter that answers kind, or 0 when kind is no kind letter.
char SD_ReplyLetterFor(char kind);

// S_OK with *pValue; S_FALSE ('N' where the number or terminator belongs) or
// E_FAIL (grammar broken) with *pValue = 0.
HRESULT SD_VerifyResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                          char TermChar);

// Upload header: ... 't' size ':' count '/' total TermChar. S_OK with the
// three numbers; S_FALSE for 'N' after the size; E_FAIL otherwise. On any
// result but S_OK *pValue is 0; *pCount and *pTotal keep what was parsed.
HRESULT SD_VerifyUploadResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                                int32_t *pCount, int32_t *pTotal, char TermChar);

#endif
