// MultiByteToWideChar and WideCharToMultiByte with Windows' conventions for
// lengths, sizes and errors. Unlike Windows with flags 0, input without a
// character in the target is an error (ERROR_NO_UNICODE_TRANSLATION) rather
// than a substitute ('?', U+30FB, U+FFFD): the libraries convert user names
// and passwords, and a silently different password is worse than a refusal.
#include "host/win32.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

#include "code_page_convert.h"

namespace {

template <typename Unit> size_t TerminatedLength(const Unit *text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length + 1;  // the terminator is converted too
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

int FailFor(host::Conversion conversion)
{
    return Fail(conversion == host::Conversion::UnknownCodePage ? ERROR_INVALID_PARAMETER
                                                                : ERROR_NO_UNICODE_TRANSLATION);
}

// Hands converted text to the caller: the size when capacity is 0, else the
// copy, or ERROR_INSUFFICIENT_BUFFER.
template <typename Unit>
int Deliver(const std::basic_string<Unit> &converted, Unit *out, int capacity)
{
    if (converted.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return Fail(ERROR_INVALID_PARAMETER);
    int size = static_cast<int>(converted.size());
    if (capacity == 0)
        return size;
    if (size > capacity)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(converted.begin(), converted.end(), out);
    return size;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (!lpWideCharStr && cchWideChar != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags != 0)
        return Fail(ERROR_INVALID_FLAGS);
    try {
        size_t length =
            cbMultiByte == -1 ? TerminatedLength(lpMultiByteStr) : static_cast<size_t>(cbMultiByte);
        std::u16string converted;
        host::Conversion result = host::DecodeCodePage(CodePage, lpMultiByteStr, length, converted);
        if (result != host::Conversion::Ok)
            return FailFor(result);
        return Deliver(converted, lpWideCharStr, cchWideChar);
    } catch (const std::bad_alloc &) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (!lpMultiByteStr && cbMultiByte != 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags != 0)
        return Fail(ERROR_INVALID_FLAGS);
    try {
        size_t length =
            cchWideChar == -1 ? TerminatedLength(lpWideCharStr) : static_cast<size_t>(cchWideChar);
        std::string converted;
        host::Conversion result = host::EncodeCodePage(CodePage, lpWideCharStr, length, converted);
        if (result != host::Conversion::Ok)
            return FailFor(result);
        // No default character is ever used: unmappable text fails instead.
        if (lpUsedDefaultChar)
            *lpUsedDefaultChar = FALSE;
        return Deliver(converted, lpMultiByteStr, cbMultiByte);
    } catch (const std::bad_alloc &) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
