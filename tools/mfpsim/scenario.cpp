#include "scenario.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "command_table.h"

namespace mfpsim {
namespace {

using nlohmann::json;

// A problem found while reading; carries the place in the document.
struct ScenarioError {
    std::string message;
};

[[noreturn]] void Fail(const std::string &where, const std::string &what)
{
    throw ScenarioError{where + ": " + what};
}

void CheckKeys(const json &object, const std::string &where, const std::set<std::string> &known)
{
    if (!object.is_object())
        Fail(where, "expected an object");
    for (const auto &item : object.items()) {
        if (known.count(item.key()) == 0)
            Fail(where, "unknown key \"" + item.key() + "\"");
    }
}

int64_t ReadInteger(const json &value, const std::string &where, int64_t low, int64_t high)
{
    if (!value.is_number_integer())
        Fail(where, "expected an integer");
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

uint32_t ReadCode(const std::string &key, const std::string &where)
{
    if (key.empty() || key.size() > 5 || key.find_first_not_of("0123456789") != std::string::npos)
        Fail(where, "\"" + key + "\" is not a command code");
    return static_cast<uint32_t>(std::stoul(key));
}

// A code whose row has the template that the section answers for, so a
// mistyped code fails here instead of never being asked.
uint32_t ReadCodeWith(bool inquiry, const std::string &key, const std::string &where)
{
    const uint32_t code = ReadCode(key, where);
    const SCL_TABLE *row = SD_FindCommandRow(code);
    if (row == nullptr || (inquiry ? row->inquiry[0] : row->command[0]) == 0)
        Fail(where, std::string("code ") + key + " has no " + (inquiry ? "inquiry" : "command") +
                        " template");
    return code;
}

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

// Bytes given as {"text": "..."} or {"hex": "..."}; other keys in allowed.
std::string ReadBytes(const json &object, const std::string &where)
{
    const bool hasText = object.contains("text");
    const bool hasHex = object.contains("hex");
    if (hasText == hasHex)
        Fail(where, "give exactly one of \"text\" and \"hex\"");
    const json &value = hasText ? object["text"] : object["hex"];
    if (!value.is_string())
        Fail(where, "expected a string");
    return hasText ? value.get<std::string>() : FromHex(value.get<std::string>(), where);
}

InquiryAnswer ReadInquiry(const json &value, const std::string &where)
{
    InquiryAnswer answer;
    if (value.is_null()) {
        answer.form = InquiryAnswer::Form::NotSupported;
    } else if (value.is_number_integer()) {
        answer.form = InquiryAnswer::Form::Number;
        answer.number = ReadInt32(value, where);
    } else if (value.is_string()) {
        answer.form = InquiryAnswer::Form::Text;
        answer.text = value.get<std::string>();
    } else {
        CheckKeys(value, where, {"text", "hex"});
        answer.form = InquiryAnswer::Form::Text;
        answer.text = ReadBytes(value, where);
    }
    return answer;
}

UploadRecord ReadUpload(const json &value, const std::string &where)
{
    CheckKeys(value, where, {"text", "hex", "size", "counted", "count", "total"});
    UploadRecord record;
    record.bytes = ReadBytes(value, where);
    if (value.contains("size")) {
        // Fixed-size records: the given bytes, then zero bytes up to the size.
        const auto size = static_cast<size_t>(ReadInteger(
            value["size"], where + ".size", static_cast<int64_t>(record.bytes.size()), 16 << 20));
        record.bytes.resize(size, '\0');
    }
    if (value.contains("counted")) {
        if (!value["counted"].is_boolean())
            Fail(where + ".counted", "expected true or false");
        record.counted = value["counted"].get<bool>();
    }
    if (value.contains("count"))
        record.count = ReadInt32(value["count"], where + ".count");
    if (value.contains("total"))
        record.total = ReadInt32(value["total"], where + ".total");
    return record;
}

std::string ReadUploadKey(const std::string &key, const std::string &where)
{
    const size_t colon = key.find(':');
    const std::string kind = key.substr(0, colon);
    ReadCode(kind, where);
    if (colon != std::string::npos)
        ReadCode(key.substr(colon + 1), where);
    return key;
}

Fault ReadFault(const json &value, const std::string &where)
{
    CheckKeys(value, where, {"action", "code", "upload", "request", "ms", "bytes", "times"});
    Fault fault;
    if (!value.contains("action") || !value["action"].is_string())
        Fail(where, "\"action\" must name the fault");
    const std::optional<FaultAction> action = FaultActionNamed(value["action"].get<std::string>());
    if (!action)
        Fail(where + ".action", "unknown action \"" + value["action"].get<std::string>() + "\"");
    fault.action = *action;
    if (value.contains("code"))
        fault.code = static_cast<uint32_t>(ReadInteger(value["code"], where + ".code", 0, 9999));
    if (value.contains("upload"))
        fault.uploadKind = ReadInt32(value["upload"], where + ".upload");
    if (value.contains("request"))
        fault.request = static_cast<uint64_t>(ReadInteger(
            value["request"], where + ".request", 1, std::numeric_limits<int64_t>::max()));
    if (value.contains("ms"))
        fault.ms = static_cast<uint32_t>(ReadInteger(value["ms"], where + ".ms", 0, 600000));
    if (value.contains("bytes"))
        fault.bytes = static_cast<uint32_t>(
            ReadInteger(value["bytes"], where + ".bytes", 0, std::numeric_limits<uint32_t>::max()));
    if (value.contains("times"))
        fault.times = static_cast<int32_t>(
            ReadInteger(value["times"], where + ".times", -1, std::numeric_limits<int32_t>::max()));
    return fault;
}

// The object doc[name], or an empty one when doc has none.
const json &Section(const json &doc, const char *name)
{
    static const json kEmpty = json::object();
    return doc.contains(name) ? doc[name] : kEmpty;
}

Scenario ReadScenario(const json &doc)
{
    CheckKeys(doc, "scenario",
              {"description", "inquiries", "acks", "refusal_errors", "refusal_error",
               "error_stack", "uploads", "faults"});
    for (const char *section : {"inquiries", "acks", "refusal_errors", "uploads"}) {
        if (doc.contains(section) && !doc[section].is_object())
            Fail(section, "expected an object keyed by code");
    }
    Scenario scenario;
    for (const auto &item : Section(doc, "inquiries").items()) {
        const std::string where = "inquiries." + item.key();
        const uint32_t code = ReadCodeWith(true, item.key(), where);
        scenario.inquiries[code] = ReadInquiry(item.value(), where);
    }
    for (const auto &item : Section(doc, "acks").items()) {
        const std::string where = "acks." + item.key();
        const uint32_t code = ReadCodeWith(false, item.key(), where);
        if (item.value().is_null())
            scenario.acks[code] = std::nullopt;
        else
            scenario.acks[code] = ReadInt32(item.value(), where);
    }
    for (const auto &item : Section(doc, "refusal_errors").items()) {
        const std::string where = "refusal_errors." + item.key();
        const uint32_t code = ReadCodeWith(false, item.key(), where);
        scenario.refusalErrors[code] = ReadInt32(item.value(), where);
    }
    if (doc.contains("refusal_error"))
        scenario.refusalError = ReadInt32(doc["refusal_error"], "refusal_error");
    if (doc.contains("error_stack")) {
        if (!doc["error_stack"].is_array())
            Fail("error_stack", "expected an array of error numbers, oldest first");
        for (size_t i = 0; i < doc["error_stack"].size(); ++i)
            scenario.errorStack.push_back(
                ReadInt32(doc["error_stack"][i], "error_stack[" + std::to_string(i) + "]"));
    }
    for (const auto &item : Section(doc, "uploads").items()) {
        const std::string where = "uploads." + item.key();
        scenario.uploads[ReadUploadKey(item.key(), where)] = ReadUpload(item.value(), where);
    }
    if (doc.contains("faults")) {
        if (!doc["faults"].is_array())
            Fail("faults", "expected an array");
        for (size_t i = 0; i < doc["faults"].size(); ++i)
            scenario.faults.push_back(
                ReadFault(doc["faults"][i], "faults[" + std::to_string(i) + "]"));
    }
    if (doc.contains("description") && !doc["description"].is_string())
        Fail("description", "expected a string");
    return scenario;
}

}  // namespace

bool ParseScenario(const std::string &jsonText, Scenario *scenario, std::string *error)
{
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) {
        *error = "not valid JSON";
        return false;
    }
    try {
        *scenario = ReadScenario(doc);
        return true;
    } catch (const ScenarioError &problem) {
        *error = problem.message;
    } catch (const std::exception &problem) {
        *error = problem.what();
    }
    return false;
}

bool LoadScenarioFile(const std::string &path, Scenario *scenario, std::string *error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseScenario(text.str(), scenario, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace mfpsim
