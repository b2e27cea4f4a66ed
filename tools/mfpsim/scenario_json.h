// Reading the scenario's JSON: the checks every section shares. A problem
// throws ScenarioError naming the place in the document ("login.users[0]");
// ParseScenario catches it, so nothing here reaches a caller as an exception.
#ifndef MFPSIM_SCENARIO_JSON_H
#define MFPSIM_SCENARIO_JSON_H

#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace mfpsim {

using nlohmann::json;

// A problem found while reading; carries the place in the document.
struct ScenarioError {
    std::string message;
};

[[noreturn]] void Fail(const std::string &where, const std::string &what);

// Fails unless object is an object whose keys are all in known.
void CheckKeys(const json &object, const std::string &where, const std::set<std::string> &known);

// An integer in [low, high].
int64_t ReadInteger(const json &value, const std::string &where, int64_t low, int64_t high);
int32_t ReadInt32(const json &value, const std::string &where);
// A 16-bit signed value, as the device's binary records hold them.
int16_t ReadInt16(const json &value, const std::string &where);
std::string ReadString(const json &value, const std::string &where);
bool ReadBool(const json &value, const std::string &where);

// Bytes given as {"text": "..."} or {"hex": "..."} (blanks may group hex
// bytes); object may hold other keys, which the caller checks.
std::string ReadBytes(const json &object, const std::string &where);

// The object doc[name], or an empty one when doc has none.
const json &Section(const json &doc, const char *name);

}  // namespace mfpsim

#endif
