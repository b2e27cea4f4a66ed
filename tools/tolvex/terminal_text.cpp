#include "terminal_text.h"

namespace {

constexpr char kShownInstead = '?';
constexpr char kEscape = '\x1b';

// The length of the valid UTF-8 sequence at text[pos] with its code point in
// *code; 0 when the bytes there are no valid sequence.
size_t DecodeUtf8(const std::string &text, size_t pos, char32_t *code)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;  // below it the form is overlong
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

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
