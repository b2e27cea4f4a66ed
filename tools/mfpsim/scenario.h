// The device a simulator plays: what it answers to each inquiry, command and
// upload, its error stack, and the faults it injects. Read from JSON (see
// docs/simulator.md for the format) or built by a test field by field.
#ifndef MFPSIM_SCENARIO_H
#define MFPSIM_SCENARIO_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fault.h"

namespace mfpsim {

// The answer to one inquiry code.
struct InquiryAnswer {
    enum class Form { Number, Text, NotSupported };
    Form form = Form::NotSupported;
    int32_t number = 0;  // Number
    std::string text;    // Text: any bytes
};

// One record that an upload fetches.
struct UploadRecord {
    std::string bytes;  // in JSON "text" or "hex", zero-padded to "size" when given
    // The reply counts records (size ':' count '/' total), as for box and
    // document information, instead of giving only the length.
    bool counted = false;
    int32_t count = 1;
    int32_t total = 1;
};

// The error number a refusal pushes when the scenario names none for the
// code: in the pass-through lists of most operations, so the caller sees it.
constexpr int32_t kDefaultRefusalError = 10001;

struct Scenario {
    // Inquiry code -> answer. Codes not listed answer 'N' (not supported),
    // except 1 (clear errors), 48 (error stack depth) and 49 (current
    // error), which the error stack answers.
    std::map<uint32_t, InquiryAnswer> inquiries;
    // Command code -> acknowledgement value (1 accepted, 0 refused, nullopt
    // not supported: 'N'). Codes not listed are accepted.
    std::map<uint32_t, std::optional<int32_t>> acks;
    // Command code -> error number a refusal pushes on the error stack.
    std::map<uint32_t, int32_t> refusalErrors;
    int32_t refusalError = kDefaultRefusalError;
    std::vector<int32_t> errorStack;  // at start, oldest first
    // Upload kind in decimal, or kind ":" argument (active jobs "302:1") ->
    // record. Kinds not listed answer 'N'.
    std::map<std::string, UploadRecord> uploads;
    std::vector<Fault> faults;
};

// Reads a scenario from JSON text. False with *error naming the place and the
// problem (unknown keys are errors, so a misspelt key does not pass
// silently); *scenario is then unchanged.
bool ParseScenario(const std::string &jsonText, Scenario *scenario, std::string *error);
// As ParseScenario, from the file at path.
bool LoadScenarioFile(const std::string &path, Scenario *scenario, std::string *error);

// The default device (tools/mfpsim/scenarios/default.json, compiled in).
Scenario DefaultScenario();
// Its JSON text.
const char *DefaultScenarioJson();

}  // namespace mfpsim

#endif
