/*
 * Turns JSON values into checked C++ values for the section readers. Each reader takes the value
 * and its place in the document, tests the type and then any range, and returns the result or ends
 * in Fail, which throws. Callers therefore need no error tests, but must look a key up with
 * contains before they read it. No state is shared apart from one constant empty object.
 */
#include "scenario_json.h"

#include <algorithm>
#include <limits>

namespace mfpsim {
namespace {

// Blanks are dropped before the digits are paired, so "4f 4B" and "4 f4B" both give the bytes 0x4F
// 0x4B. Other white space is refused as a bad digit.
std::string FromHex(const std::string &hex, const std::string &where)
{
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        Fail(where, "not a hex digit: '" + std::string(1, c) + "'");
    };
    std::string bytes;
    std::string digits;
    for (char c : hex) {
        if (c != ' ')
            digits += c;  // blanks may group the bytes
    }
    if (digits.size() % 2 != 0)
        Fail(where, "odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(digit(digits[i]) * 16 + digit(digits[i + 1]));
    return bytes;
}

}  // namespace

void Fail(const std::string &where, const std::string &what)
{
    throw ScenarioError{where + ": " + what};
}

// The object test must come first, as a key lookup by name in an array or number is an error in
// the JSON library.
void CheckKeys(const json &object, const std::string &where, const std::set<std::string> &known)
{
    if (!object.is_object())
        Fail(where, "expected an object");
    for (const auto &item : object.items()) {
        if (known.count(item.key()) == 0)
            Fail(where, "unknown key \"" + item.key() + "\"");
    }
}

// Both bounds are inclusive. A number written as 1.0 is a float to the JSON library and is
// refused.
int64_t ReadInteger(const json &value, const std::string &where, int64_t low, int64_t high)
{
    if (!value.is_number_integer())
        Fail(where, "expected an integer");
    // Large unsigned values are clamped before the cast: 18446744073709551615 would otherwise
    // become -1 and could pass a range that includes it.
    const int64_t number = value.is_number_unsigned()
                               ? static_cast<int64_t>(std::min<uint64_t>(
                                     value.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                               : value.get<int64_t>();
    if (number < low || number > high)
        Fail(where, "out of range " + std::to_string(low) + " to " + std::to_string(high));
    return number;
}

int32_t ReadInt32(const json &value, const std::string &where)
{
    return static_cast<int32_t>(ReadInteger(value, where, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()));
}

int16_t ReadInt16(const json &value, const std::string &where)
{
    return static_cast<int16_t>(ReadInteger(value, where, std::numeric_limits<int16_t>::min(),
                                            std::numeric_limits<int16_t>::max()));
}

std::string ReadString(const json &value, const std::string &where)
{
    if (!value.is_string())
        Fail(where, "expected a string");
    return value.get<std::string>();
}

bool ReadBool(const json &value, const std::string &where)
{
    if (!value.is_boolean())
        Fail(where, "expected true or false");
    return value.get<bool>();
}

std::string ReadBytes(const json &object, const std::string &where)
{
    const bool hasText = object.contains("text");
    const bool hasHex = object.contains("hex");
    // Equal flags mean that both keys or neither are present. An empty "text" counts as present
    // and gives no bytes.
    if (hasText == hasHex)
        Fail(where, "give exactly one of \"text\" and \"hex\"");
    const json &value = hasText ? object["text"] : object["hex"];
    if (!value.is_string())
        Fail(where, "expected a string");
    return hasText ? value.get<std::string>() : FromHex(value.get<std::string>(), where);
}

const json &Section(const json &doc, const char *name)
{
    // Static, so the returned reference stays valid after the call; a reference into doc lasts
    // only as long as doc.
    static const json kEmpty = json::object();
    return doc.contains(name) ? doc[name] : kEmpty;
}

}  // namespace mfpsim
