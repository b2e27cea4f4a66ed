/*
 * Turns the JSON text of a scenario into a Scenario, checking it strictly on the way.
 * LoadScenarioFile reads the file and passes its text to ParseScenario, which parses it and lets
 * ReadScenario fill a fresh object section by section. The readers report a problem through Fail
 * with the place in the document, and ParseScenario turns the resulting exception into its error
 * text and a false return. The connection, scanning and disk sections are read before the tables
 * of single codes, so that an entry for one code replaces what a section set up.
 */
#include "scenario.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "command_table.h"
#include "scenario_json.h"
#include "scenario_sections.h"

namespace mfpsim {
namespace {

uint32_t ReadCode(const std::string &key, const std::string &where)
{
    // At most five digits keep std::stoul far from overflow, and the digit test keeps out signs
    // and spaces that it would otherwise accept. The largest key is therefore 99999.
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
    // The null test must stay first, as the row is read right after it. An empty template, one
    // whose first character is 0, counts as missing, so a code that only has a command is refused
    // under "inquiries".
    if (row == nullptr || (inquiry ? row->inquiry[0] : row->command[0]) == 0)
        Fail(where, std::string("code ") + key + " has no " + (inquiry ? "inquiry" : "command") +
                        " template");
    return code;
}

// The JSON type picks the form: null means not supported, 7 is a number, and "7" is text. An
// object is for text that may be given as hex, and a fraction or an array ends up in that branch
// too, where CheckKeys looks at it.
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
    CheckKeys(value, where, {"text", "hex", "size", "counted", "count", "total", "announced"});
    UploadRecord record;
    record.bytes = ReadBytes(value, where);
    // The length of the bytes is the lower bound for the size, so the resize pads and never cuts:
    // 10 bytes with size 16 gain six zero bytes. The upper bound is 16 MiB, which keeps a typing
    // error from claiming huge memory.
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
    // This changes only the stated size; the record's bytes stay as they are, which is how a reply
    // can announce more than it carries.
    if (value.contains("announced"))
        record.announced =
            static_cast<size_t>(ReadInteger(value["announced"], where + ".announced", 0, 16 << 20));
    return record;
}

// Checks the kind and, after a colon, the argument, but returns the key as written because uploads
// are looked up by text. For "302:1" both 302 and 1 are checked; "302:" fails, since the part
// after the colon is empty.
std::string ReadUploadKey(const std::string &key, const std::string &where)
{
    const size_t colon = key.find(':');
    // Without a colon, find returns npos and substr takes the whole key.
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
    // Reached only with a known action, since Fail leaves by an exception. Fields left out below
    // keep the defaults of Fault.
    fault.action = *action;
    if (value.contains("code"))
        fault.code = static_cast<uint32_t>(ReadInteger(value["code"], where + ".code", 0, 9999));
    if (value.contains("upload"))
        fault.uploadKind = ReadInt32(value["upload"], where + ".upload");
    if (value.contains("request"))
        fault.request = static_cast<uint64_t>(ReadInteger(value["request"], where + ".request", 1,
                                                          std::numeric_limits<int64_t>::max()));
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

Scenario ReadScenario(const json &doc)
{
    CheckKeys(doc, "scenario",
              {"description", "inquiries", "acks", "refusal_errors", "refusal_error", "error_stack",
               "uploads", "faults", "interface_version", "device_information", "capabilities",
               "login", "scanning", "disk"});
    // The check comes before the loops because items() on an array would yield the indexes "0",
    // "1" and so on as keys, which would pass for command codes.
    for (const char *section : {"inquiries", "acks", "refusal_errors", "uploads"}) {
        if (doc.contains(section) && !doc[section].is_object())
            Fail(section, "expected an object keyed by code");
    }
    Scenario scenario;
    // Before "inquiries" and "uploads", which override single codes.
    ReadConnectionSections(doc, &scenario);
    ReadScanningSection(doc, &scenario);
    ReadDiskSection(doc, &scenario);
    for (const auto &item : Section(doc, "inquiries").items()) {
        const std::string where = "inquiries." + item.key();
        const uint32_t code = ReadCodeWith(true, item.key(), where);
        scenario.inquiries[code] = ReadInquiry(item.value(), where);
    }
    for (const auto &item : Section(doc, "acks").items()) {
        const std::string where = "acks." + item.key();
        const uint32_t code = ReadCodeWith(false, item.key(), where);
        // A null acknowledgement is stored as an entry without a value, which differs from no
        // entry at all: the first means not supported, the second accepted.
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
        // The array order is kept, so the last number in the file becomes the newest error.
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
    // With the last argument false the parser returns a discarded value instead of throwing, so
    // bad syntax is handled here and the try block deals with the content.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) {
        *error = "not valid JSON";
        return false;
    }
    // The assignment happens only once ReadScenario has returned a complete object; an exception
    // halfway through leaves the caller's scenario as it was. The second handler covers exceptions
    // from the JSON and standard libraries.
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
    // Binary mode passes the bytes on without line-end translation. An empty file opens normally
    // and then fails in ParseScenario as invalid JSON.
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
