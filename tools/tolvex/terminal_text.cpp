#include "terminal_text.h"

#include "utf8_decode.h"

namespace {

constexpr char kShownInstead = '?';
constexpr char kEscape = '\x1b';

bool IsControl(char32_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) ||
           code == 0x061C ||                      // Arabic letter mark
           code == 0x200E || code == 0x200F ||    // left-to-right and right-to-left marks
           (code >= 0x2028 && code <= 0x202E) ||  // line and paragraph separators, embeddings
           (code >= 0x2066 && code <= 0x2069);    // isolates
}

bool IsStringCommand(char kind)
{
    return kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_';
}

// The bytes of the escape sequence whose ESC is at text[pos].
size_t EscapeLength(const std::string &text, size_t pos)
{
    size_t i = pos + 1;
    if (i == text.size())
        return 1;
    const auto in = [&](char low, char high) {
        return i < text.size() && text[i] >= low && text[i] <= high;
    };
    if (text[i] == '[') {
        // Parameters and intermediates, then the final byte.
        ++i;
        while (in(0x20, 0x3F))
            ++i;
        if (in(0x40, 0x7E))
            ++i;
        return i - pos;
    }
    if (IsStringCommand(text[i])) {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\a')
                return i + 1 - pos;
            if (text[i] == kEscape)
                // ESC '\' ends the string; another ESC begins a sequence of its own.
                return (i + 1 < text.size() && text[i + 1] == '\\' ? i + 2 : i) - pos;
        }
        return i - pos;
    }
    while (in(0x20, 0x2F))
        ++i;
    if (in(0x30, 0x7E))
        ++i;
    return i - pos;
}

}  // namespace

std::string TerminalText(const std::string &bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes[pos] == kEscape) {
            shown += kShownInstead;
            pos += EscapeLength(bytes, pos);
            continue;
        }
        char32_t code = 0;
        const size_t length = DecodeUtf8(bytes, pos, &code);
        if (length == 0) {
            shown += kShownInstead;
            ++pos;
        } else {
            if (IsControl(code))
                shown += kShownInstead;
            else
                shown.append(bytes, pos, length);
            pos += length;
        }
    }
    return shown;
}
