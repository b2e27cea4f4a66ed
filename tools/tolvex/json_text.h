// The tool's JSON output (--json): one object per line, built field by
// field. Text from the device or the network is untrusted: every string is
// escaped here (quote, backslash, control characters as \u00XX, DEL too,
// and as \uXXXX the C1 controls, the line and paragraph separators and the
// bidirectional controls) and bytes that are no valid UTF-8 become U+FFFD,
// so that any reader parses the line and no raw byte of it can steer a
// terminal.
#ifndef TOLVEX_CLI_JSON_TEXT_H
#define TOLVEX_CLI_JSON_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

// bytes as a JSON string, quotes included.
std::string JsonString(const std::string &bytes);

// A JSON object, written in the order its fields are added.
class JsonObject {
public:
    JsonObject &Add(const char *key, const std::string &text);
    JsonObject &Add(const char *key, const char *text);  // null: JSON null
    JsonObject &Add(const char *key, int64_t number);
    JsonObject &Add(const char *key, int number) { return Add(key, static_cast<int64_t>(number)); }
    JsonObject &AddBool(const char *key, bool value);
    JsonObject &AddNull(const char *key);
    JsonObject &Add(const char *key, const JsonObject &object);
    // An array of numbers.
    JsonObject &Add(const char *key, const std::vector<int64_t> &numbers);
    // An array of objects.
    JsonObject &Add(const char *key, const std::vector<JsonObject> &objects);

    // The object's text, without a line end.
    std::string str() const { return "{" + fields_ + "}"; }

private:
    JsonObject &AddRaw(const char *key, const std::string &json);
    std::string fields_;
};

#endif
