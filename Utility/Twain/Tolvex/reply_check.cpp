#include "reply_check.h"

#include "command_escape.h"

namespace {

// Advances both texts to their first ESC (or their end), then over the bytes
// in which they agree. Both then point at the first difference or an end.
void SkipEcho(const char *&sent, const char *&reply)
{
    while (*sent != 0 && *sent != ESC) {
        ++sent;
    }
    while (*reply != 0 && *reply != ESC) {
        ++reply;
    }
    while (*sent != 0 && *reply != 0 && *sent == *reply) {
        ++sent;
        ++reply;
    }
}

// Steps over the echo of sent and the reply letter that answers the kind
// letter at the first difference. False when the letters do not pair, or
// when kind is not 0 and the sent text does not hold that kind letter there.
bool SkipEchoAndReplyLetter(const char *sent, const char *&reply, char kind)
{
    SkipEcho(sent, reply);
    const char replyLetter = SD_ReplyLetterFor(*sent);
    if (replyLetter == 0 || *reply != replyLetter || (kind != 0 && *sent != kind)) {
        return false;
    }
    ++reply;
    return true;
}

// Reads decimal digits (possibly none) into *value, negated when negative.
// False when the number does not fit a signed 32-bit value; the digits are
// checked one by one so that a long run of them cannot overflow here either.
bool ReadDigits(const char *&p, bool negative, int32_t *value)
{
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    while (*p >= '0' && *p <= '9') {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        if (magnitude > limit) {
            return false;
        }
        ++p;
    }
    const int64_t signedValue =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    *value = static_cast<int32_t>(signedValue);
    return true;
}

// An optional '-', then digits.
bool ReadSignedNumber(const char *&p, int32_t *value)
{
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    return ReadDigits(p, negative, value);
}

}  // namespace

char SD_ReplyLetterFor(char kind)
{
    switch (kind) {
    case 'R':
        return 'p';
    case 'L':
        return 'k';
    case 'H':
        return 'g';
    case 'E':
        return 'd';
    case 'C':
        return 'r';
    case 'U':
        return 't';
    default:
        return 0;
    }
}

HRESULT SD_VerifyResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                          char TermChar)
{
    if (pValue == nullptr) {
        return E_INVALIDARG;
    }
    *pValue = 0;
    if (pInqString == nullptr || pEscString == nullptr) {
        return E_INVALIDARG;
    }

    const char *reply = pEscString;
    if (!SkipEchoAndReplyLetter(pInqString, reply, 0)) {
        return E_FAIL;
    }

    int32_t value = 0;
    if (!ReadSignedNumber(reply, &value)) {
        return E_FAIL;
    }
    if (*reply == 'N') {
        return S_FALSE;
    }
    if (*reply == 0 || *reply != TermChar) {
        return E_FAIL;
    }
    *pValue = value;
    return S_OK;
}

HRESULT SD_VerifyUploadResponse(const char *pInqString, const char *pEscString, int32_t *pValue,
                                int32_t *pCount, int32_t *pTotal, char TermChar)
{
    if (pValue == nullptr || pCount == nullptr || pTotal == nullptr) {
        return E_INVALIDARG;
    }
    *pValue = 0;
    *pCount = 0;
    *pTotal = 0;
    if (pInqString == nullptr || pEscString == nullptr) {
        return E_INVALIDARG;
    }

    const char *reply = pEscString;
    if (!SkipEchoAndReplyLetter(pInqString, reply, KIND_UPLOAD)) {
        return E_FAIL;
    }

    int32_t size = 0;
    if (!ReadSignedNumber(reply, &size)) {
        return E_FAIL;
    }
    if (*reply == 'N') {
        return S_FALSE;
    }
    if (*reply != ':') {
        return E_FAIL;
    }
    ++reply;
    if (!ReadDigits(reply, false, pCount)) {
        return E_FAIL;
    }
    if (*reply != '/') {
        return E_FAIL;
    }
    ++reply;
    if (!ReadDigits(reply, false, pTotal)) {
        return E_FAIL;
    }
    if (*reply == 0 || *reply != TermChar) {
        return E_FAIL;
    }
    *pValue = size;
    return S_OK;
}
