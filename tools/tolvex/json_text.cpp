// JSON text: escaping and objects.
#include "json_text.h"

#include <cstdio>

#include "utf8_decode.h"

namespace {

// Code points that are valid text yet steer a terminal or a reader: the C1
// controls, the line and paragraph separators and the bidirectional
// formatting controls. They are written as \uXXXX escapes.
bool EscapedCodePoint(char32_t point)
{
    // Every range here lies below 0x10000, so JsonString can write any of these points as one
    // four-digit escape, with no surrogate pair.
    return (point >= 0x80 && point <= 0x9F) || point == 0x200E || point == 0x200F ||
           (point >= 0x2028 && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

// Walks the bytes once, and every branch moves i on by at least one. Bytes that are not valid
// UTF-8 are replaced rather than refused, so a device's raw name can be passed as it came.
std::string JsonString(const std::string &bytes)
{
    std::string out = "\"";
    char32_t point = 0;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t length = DecodeUtf8(bytes, i, &point)) {
            if (EscapedCodePoint(point)) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(point));
                out += escaped;
            } else {
                out.append(bytes, i, length);
            }
            i += length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD for the byte that starts no valid sequence
            // Only one byte is skipped, so the next is tried afresh: 0xC3 followed by "A" gives
            // U+FFFD and then "A".
            ++i;
        }
    }
    return out + "\"";
}

// The other adders all end here. The key is escaped but json is appended as it stands, so it must
// already be a complete JSON value. A repeated key is not detected and appears twice.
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
    // The explicit std::string selects the text overload; passing the pointer on would call this
    // one again without end.
    return text == nullptr ? AddNull(key) : Add(key, std::string(text));
}

JsonObject &JsonObject::Add(const char *key, int64_t number)
{
    return AddRaw(key, std::to_string(number));
}

JsonObject &JsonObject::AddBool(const char *key, bool value)
{
    // Through the int64_t overload a bool would come out as 1 or 0.
    return AddRaw(key, value ? "true" : "false");
}

JsonObject &JsonObject::AddNull(const char *key)
{
    return AddRaw(key, "null");
}

JsonObject &JsonObject::Add(const char *key, const JsonObject &object)
{
    // The object is rendered now, so members added to it later do not appear here.
    return AddRaw(key, object.str());
}

JsonObject &JsonObject::Add(const char *key, const std::vector<int64_t> &numbers)
{
    // 1 and 2 give [1,2]; an empty list gives [], not null.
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
