// Code page 932 (Shift-JIS with the Windows extensions) <-> UTF-16, through
// the host's iconv with the corrections that make it match the Windows table.
#ifndef QUARTO_HOST_CP932_H
#define QUARTO_HOST_CP932_H

#include <stddef.h>

#include <string>

namespace host {

// Appends the UTF-16 form of length bytes of code page 932 to out. Strict:
// false for a byte or byte pair without a character (also a lead byte at the
// end); with lenient set such bytes become U+30FB (KATAKANA MIDDLE DOT, what
// Windows substitutes) and the call succeeds. Returns false too when iconv
// cannot provide the code page at all.
bool Cp932ToUtf16(const char *bytes, size_t length, std::u16string &out, bool lenient = false);

// Appends the code page 932 form of length UTF-16 units to out. Strict: false
// for a character the code page lacks or a lone surrogate; lenient: those
// become '?'.
bool Utf16ToCp932(const char16_t *units, size_t length, std::string &out, bool lenient = false);

}  // namespace host

#endif
