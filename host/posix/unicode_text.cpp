/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and UTF-16 units to and from
 * bytes. Each direction decodes a code point, settles malformed input by the lenient flag, then
 * passes the code to an Append helper that encodes it. The helpers do not check their argument:
 * the decoding loops must give them neither surrogates nor values above U+10FFFF. Output is
 * appended, so what out already held stays in front.
 */
#include "unicode_text.h"

namespace host {

namespace {

const char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

void AppendUtf16(char32_t code, std::u16string &out)
{
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        // Splits the 20 bits left into a pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

void AppendUtf8(char32_t code, std::string &out)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // Four, six and six bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Decodes the sequence at text[*pos], advancing *pos past it. Returns false
// for a malformed sequence, advancing past its lead byte only, so a lenient
// caller resynchronises at the next byte.
bool DecodeUtf8(const unsigned char *text, size_t length, size_t *pos, char32_t *code)
{
    unsigned char lead = text[*pos];
    size_t extra;
    char32_t value, minimum;
    if (lead < 0x80) {
        *code = lead;
        ++*pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte without a lead, C0 or C1 (overlong forms of ASCII only), or F5 and
        // above (past U+10FFFF).
        ++*pos;
        return false;
    }
    // The bytes left include the lead, so a three-byte form with two left fails here (2 <= 2)
    // before the loop can read past the end.
    if (length - *pos <= extra) {
        ++*pos;
        return false;
    }
    for (size_t i = 1; i <= extra; ++i) {
        if (!IsContinuation(text[*pos + i])) {
            ++*pos;
            return false;
        }
        value = (value << 6) | (text[*pos + i] & 0x3F);
    }
    // The lead alone does not rule these out: E0 9F BF gives 0x7FF, below its minimum of 0x800; ED
    // A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++*pos;
        return false;
    }
    *pos += extra + 1;
    *code = value;
    return true;
}

}  // namespace

bool Utf8ToUtf16(const char *text, size_t length, std::u16string &out, bool lenient)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t pos = 0;
    while (pos < length) {
        char32_t code;
        if (!DecodeUtf8(bytes, length, &pos, &code)) {
            if (!lenient)
                return false;
            // One replacement for each byte skipped: a text ending in E2 82 gets two.
            code = kReplacement;
        }
        AppendUtf16(code, out);
    }
    return true;
}

bool Utf16ToUtf8(const char16_t *units, size_t length, std::string &out, bool lenient)
{
    for (size_t i = 0; i < length; ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The reverse of AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A high surrogate without its low one, or a low one on its own. Only this unit is
            // consumed; the next is decoded afresh.
            if (!lenient)
                return false;
            code = kReplacement;
        }
        AppendUtf8(code, out);
    }
    return true;
}

std::string Utf16ToBytes(const std::u16string &units)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // Low byte first whatever the host's byte order: 0x20AC is written AC 20.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string BytesToUtf16(const unsigned char *bytes, size_t length)
{
    std::u16string units;
    units.reserve(length / 2);
    for (size_t i = 0; i + 1 < length; i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return units;
}

}  // namespace host
