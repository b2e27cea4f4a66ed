#include "code_page_convert.h"

#include "ansi_code_page.h"
#include "cp932.h"
#include "unicode_text.h"

namespace host {

namespace {

const UINT kShiftJis = 932;

template <typename Unit> bool AllAscii(const Unit *text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned>(text[i]) >= 0x80)
            return false;
    return true;
}

// ASCII reads the same in every supported code page (932 keeps 0x5C and 0x7E
// as backslash and tilde), so plain ASCII never needs the registry. Puts the
// code page that applies into *codePage; false for one this layer does not
// convert.
bool Resolve(UINT *codePage, bool ascii)
{
    if (*codePage == CP_ACP && !ascii)
        *codePage = AnsiCodePage();
    return *codePage == CP_ACP || *codePage == kShiftJis || *codePage == CP_UTF8;
}

}  // namespace

Conversion DecodeCodePage(UINT codePage, const char *bytes, size_t length, std::u16string &out,
                          bool lenient)
{
    bool ascii = AllAscii(bytes, length);
    if (!Resolve(&codePage, ascii))
        return Conversion::UnknownCodePage;
    if (ascii) {
        out.append(bytes, bytes + length);
        return Conversion::Ok;
    }
    bool ok = codePage == CP_UTF8 ? Utf8ToUtf16(bytes, length, out, lenient)
                                  : Cp932ToUtf16(bytes, length, out, lenient);
    return ok ? Conversion::Ok : Conversion::Invalid;
}

Conversion EncodeCodePage(UINT codePage, const char16_t *units, size_t length, std::string &out,
                          bool lenient)
{
    bool ascii = AllAscii(units, length);
    if (!Resolve(&codePage, ascii))
        return Conversion::UnknownCodePage;
    if (ascii) {
        for (size_t i = 0; i < length; ++i)
            out.push_back(static_cast<char>(units[i]));
        return Conversion::Ok;
    }
    bool ok = codePage == CP_UTF8 ? Utf16ToUtf8(units, length, out, lenient)
                                  : Utf16ToCp932(units, length, out, lenient);
    return ok ? Conversion::Ok : Conversion::Invalid;
}

}  // namespace host
