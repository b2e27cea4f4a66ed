// JSON text: escaping and objects.
#include "json_text.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[i] and its code point, or 0
// when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, or a code point beyond U+10FFFF).
size_t Utf8Length(const std::string &text, size_t i, uint32_t *codePoint)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t point = 0;
    uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (byte(i + k) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    *codePoint = point;
    return length;
}

// Code points that are valid text yet steer a terminal or a reader: the C1
// controls, the line and paragraph separators and the bidirectional
// formatting controls. They are written as \uXXXX escapes.
bool EscapedCodePoint(uint32_t point)
{
    return (point >= 0x80 && point <= 0x9F) || point == 0x200E || point == 0x200F ||
           (point >= 0x2028 && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string JsonString(const std::string &bytes)
{
    std::string out = "\"";
    uint32_t point = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t length = Utf8Length(bytes, i, &point)) {
            if (EscapedCodePoint(point)) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
                out += escaped;
            } else {
                out.append(bytes, i, length);
            }
            i += length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD for the byte that starts no valid sequence
            ++i;
        }
    }
    return out + "\"";
}

JsonObject &JsonObject::AddRaw(const char *key, const std::string &json)
{
    if (!fields_.empty())
        fields_ += ",";
    fields_ += JsonString(key) + ":" + json;
    return *this;
}

JsonObject &JsonObject::Add(const char *key, const std::string &text)
{
    return AddRaw(key, JsonString(text));
}

JsonObject &JsonObject::Add(const char *key, const char *text)
{
    return text == nullptr ? AddNull(key) : Add(key, std::string(text));
}

JsonObject &JsonObject::Add(const char *key, int64_t number)
{
    return AddRaw(key, std::to_string(number));
}

JsonObject &JsonObject::AddBool(const char *key, bool value)
{
    return AddRaw(key, value ? "true" : "false");
}

JsonObject &JsonObject::AddNull(const char *key)
{
    return AddRaw(key, "null");
}

JsonObject &JsonObject::Add(const char *key, const JsonObject &object)
{
    return AddRaw(key, object.str());
}

JsonObject &JsonObject::Add(const char *key, const std::vector<int64_t> &numbers)
{
    std::string json = "[";
    for (size_t i = 0; i < numbers.size(); ++i)
        json += (i > 0 ? "," : "") + std::to_string(numbers[i]);
    return AddRaw(key, json + "]");
}

JsonObject &JsonObject::Add(const char *key, const std::vector<JsonObject> &objects)
{
    std::string json = "[";
    for (size_t i = 0; i < objects.size(); ++i)
        json += (i > 0 ? "," : "") + objects[i].str();
    return AddRaw(key, json + "]");
}
