/*
 * Converts texts between UTF-16 and the ANSI code page, bounded by a field size one way and into a
 * newly allocated BSTR the other.
 */
#include "device_text.h"

#include <cstring>
#include <vector>

namespace {

bool IsHighSurrogate(OLECHAR unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(OLECHAR unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::string WideToAnsiField(const OLECHAR *text, size_t limit)
{
    std::string out;
    if (text == nullptr)
        return out;
    // One character at a time, so the cut falls between characters.
    for (size_t i = 0; text[i] != 0;) {
        // A surrogate pair is converted as one character. Reading text[i + 1] stays inside the
        // text, since text[i] is not the NUL.
        int units = IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        char bytes[8];
        int length =
            WideCharToMultiByte(CP_ACP, 0, text + i, units, bytes, sizeof bytes, nullptr, nullptr);
        if (length <= 0) {
            bytes[0] = '?';
            length = 1;
        }
        // With limit 255 and 254 bytes written, a two-byte character would make 256, so the result
        // ends at 254.
        if (out.size() + static_cast<size_t>(length) > limit)
            break;
        out.append(bytes, static_cast<size_t>(length));
        i += static_cast<size_t>(units);
    }
    return out;
}

BSTR AnsiToBstr(const char *text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    // Keeps length + 1 within the int that the conversion takes.
    if (length >= 0x7FFFFFFF)
        return nullptr;
    std::vector<OLECHAR> wide(length + 1);
    int converted =
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
    if (converted <= 0)
        return nullptr;
    // converted counts the NUL.
    return SysAllocStringLen(wide.data(), static_cast<UINT>(converted - 1));
}
