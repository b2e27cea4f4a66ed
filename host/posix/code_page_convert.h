// Conversion between the supported code pages and UTF-16, shared by the
// Win32 conversion calls and the registry's ANSI calls.
#ifndef QUARTO_HOST_CODE_PAGE_CONVERT_H
#define QUARTO_HOST_CODE_PAGE_CONVERT_H

#include <stddef.h>

#include <string>

#include "host/win32.h"

namespace host {

enum class Conversion { Ok, Invalid, UnknownCodePage };

// Appends the UTF-16 form of length bytes in codePage (CP_ACP, 932 or
// CP_UTF8) to out. Invalid: bytes without a character (never with lenient,
// which substitutes them as cp932.h and unicode_text.h describe).
// UnknownCodePage: any other code page. Without iconv's CP932 every
// non-ASCII 932 text is Invalid.
Conversion DecodeCodePage(UINT codePage, const char *bytes, size_t length, std::u16string &out,
                          bool lenient = false);

// Appends the codePage form of length UTF-16 units to out; results as above.
Conversion EncodeCodePage(UINT codePage, const char16_t *units, size_t length, std::string &out,
                          bool lenient = false);

}  // namespace host

#endif
