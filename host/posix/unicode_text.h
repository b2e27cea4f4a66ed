// UTF-8 <-> UTF-16 conversion, written out here because both the registry
// files and the CP_UTF8 code page need it and the rules must be exact.
#ifndef QUARTO_HOST_UNICODE_TEXT_H
#define QUARTO_HOST_UNICODE_TEXT_H

#include <stddef.h>

#include <string>

namespace host {

// Appends the UTF-16 form of length bytes of UTF-8 to out. Strict: returns
// false on any malformed sequence (bad lead or continuation byte, overlong
// form, encoded surrogate, beyond U+10FFFF, truncated at the end); out then
// holds a partial result. With lenient set, each malformed sequence becomes
// U+FFFD instead and the call always succeeds. NUL bytes are ordinary.
bool Utf8ToUtf16(const char *text, size_t length, std::u16string &out, bool lenient = false);

// Appends the UTF-8 form of length UTF-16 units to out. Strict: false on a
// lone surrogate; lenient: a lone surrogate becomes U+FFFD.
bool Utf16ToUtf8(const char16_t *units, size_t length, std::string &out, bool lenient = false);

// Little-endian byte form of UTF-16 units, and back (an odd last byte is
// dropped), as the registry keeps its strings.
std::string Utf16ToBytes(const std::u16string &units);
std::u16string BytesToUtf16(const unsigned char *bytes, size_t length);

}  // namespace host

#endif
