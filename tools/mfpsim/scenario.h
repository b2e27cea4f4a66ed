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

#include "tolvex_codes.h"

#include "disk_contents.h"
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
    // The size a counted reply states, when not the bytes' own ("announced"):
    // a device that announces more than it sends.
    std::optional<size_t> announced;
};

// One user, account or administrator the device knows.
struct LoginAccount {
    std::string name;      // UTF-8, as the login data carries it
    std::string password;  // the bytes the credential is made from
    // Users only: the answer to the forbidden-function inquiry (code 1019)
    // while this user is logged in.
    int32_t forbiddenFunctions = 0;
};

// Who may log in and how the device checks it ("login" in the scenario).
// Without the section every login is accepted unseen, as the plain command
// rows are. With it, each login's credential is checked in the form the
// interface version and the port ask for (docs/simulator.md, "Logins").
struct LoginModel {
    bool enabled = false;
    std::vector<LoginAccount> users;
    std::vector<LoginAccount> accounts;
    std::optional<LoginAccount> administrator;
    // The account login type the device reports (code 1016): 2 asks for DES
    // under the challenge key on interface version 2 without TLS, else MD5.
    int32_t accountLoginType = 0;
    // Code 1019 while no user is logged in.
    int32_t forbiddenFunctions = 0;
    // The number a refused login pushes when the scenario names none: a wrong
    // name or password, in the pass-through lists of every login.
    int32_t refusalError = TOLVEX_ERR_WRONG_LOGIN;
    // The row whose acknowledgement form answers an administrator login:
    // 1045 (ESC *s20115r n V) or 1014 (ESC *s20102r n V).
    uint32_t adminAckCode = 1045;
};

// A fault that cuts the n-th page the device sends (from 1, since start).
struct ScheduledPageFault {
    int32_t page = 1;
    PageFault fault;
};

// A record of scan parameters refused in field i pushes
// TOLVEX_ERR_PARAM_X_RESOLUTION + i (one number per field, up to
// TOLVEX_ERR_PARAM_PAPER_SIZE).

// How the device scans ("scanning" in the scenario). Without the section
// the scan commands are plain acknowledged rows and no image data flows.
struct ScanningModel {
    bool enabled = false;
    bool feeder = false;       // pages come from the document feeder, else the flatbed
    int32_t sheets = 1;        // sheets in the feeder at start
    size_t frameSize = 65536;  // image bytes per frame at most
    int32_t refusalError = TOLVEX_ERR_SETTING_REFUSED;  // a refused setting command
    int32_t emptyError = TOLVEX_ERR_SCAN_REFUSED;       // a scan started with no page to give
    std::vector<ScheduledPageFault> pageFaults;
};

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
    // The number a refusal pushes when the scenario names none for the code:
    // in the pass-through lists of most operations, so the caller sees it.
    int32_t refusalError = TOLVEX_ERR_SCAN_REFUSED;
    std::vector<int32_t> errorStack;  // at start, oldest first
    // Upload kind in decimal, or kind ":" argument (active jobs "302:1") ->
    // record. Kinds not listed answer 'N'.
    std::map<std::string, UploadRecord> uploads;
    std::vector<Fault> faults;
    LoginModel login;
    ScanningModel scanning;
    // The boxes, documents and active jobs ("disk"); without the section the
    // box and document commands are plain acknowledged rows.
    DiskContents disk;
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
