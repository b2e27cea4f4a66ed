// The connection sections of the scenario: interface version, device
// information, capability record and the login model.
#include <limits>

#include "capability_record.h"
#include "command_table.h"
#include "scenario_sections.h"

namespace mfpsim {
namespace {

// The device information record: the name, its NUL, zero bytes up to the size.
constexpr int64_t kDeviceInformationSize = 130;
// A login's name and clear password travel as UTF-8 in 100 bytes with a NUL.
constexpr size_t kLoginTextLimit = 99;

// The form has to be set with the number, since a new InquiryAnswer starts as NotSupported.
InquiryAnswer NumberAnswer(int32_t value)
{
    InquiryAnswer answer;
    answer.form = InquiryAnswer::Form::Number;
    answer.number = value;
    return answer;
}

// Each key sets its own inquiry, so a section with only "major" leaves the entry for the minor
// version as it was.
void ReadInterfaceVersion(const json &section, Scenario *scenario)
{
    const std::string where = "interface_version";
    CheckKeys(section, where, {"major", "minor"});
    if (section.contains("major"))
        scenario->inquiries[XCMD_IF_MAJOR_VERSION] =
            NumberAnswer(ReadInt32(section["major"], where + ".major"));
    if (section.contains("minor"))
        scenario->inquiries[XCMD_IF_MINOR_VERSION] =
            NumberAnswer(ReadInt32(section["minor"], where + ".minor"));
}

// Builds one record and stores it under both upload kinds. A 4-byte name without "size" gives 130
// bytes: the name, then 126 zero bytes.
void ReadDeviceInformation(const json &section, Scenario *scenario)
{
    const std::string where = "device_information";
    CheckKeys(section, where, {"name", "size"});
    const std::string name =
        section.contains("name") ? ReadString(section["name"], where + ".name") : "";
    const int64_t smallest = static_cast<int64_t>(name.size()) + 1;  // the NUL
    const int64_t size = section.contains("size")
                             ? ReadInteger(section["size"], where + ".size", smallest, 65535)
                             : kDeviceInformationSize;
    // Catches a name too long for the default size; a given "size" has already been held to at
    // least smallest by ReadInteger. A name of 129 bytes just fits the default 130, while one of
    // 130 needs 131 and fails.
    if (size < smallest)
        Fail(where + ".name", "longer than the record");
    UploadRecord record;
    record.bytes = name;
    record.bytes.resize(static_cast<size_t>(size), '\0');
    // Both kinds carry the same record; the library reads 264 at connect.
    scenario->uploads["259"] = record;
    scenario->uploads["264"] = record;
}

// kCapabilityFieldNames serves both as the set of allowed keys and as the record's order: the
// value of the name at position i goes into record[i]. Moving a name in that table therefore moves
// its value in the record.
void ReadCapabilities(const json &section, Scenario *scenario)
{
    const std::string where = "capabilities";
    std::set<std::string> known(std::begin(kCapabilityFieldNames), std::end(kCapabilityFieldNames));
    CheckKeys(section, where, known);
    CapabilityRecord record{};
    for (size_t i = 0; i < kCapabilityFieldCount; ++i) {
        const char *name = kCapabilityFieldNames[i];
        if (section.contains(name))
            record[i] = ReadInt16(section[name], where + "." + name);
    }
    UploadRecord upload;
    upload.bytes = EncodeCapabilities(record);
    scenario->uploads["258"] = upload;
}

// CheckKeys comes first because it also proves that value is an object. It lets
// "forbidden_functions" through only when user is true, so the read of that key below does nothing
// for accounts and the administrator. A missing password stays empty.
LoginAccount ReadAccount(const json &value, const std::string &where, bool user)
{
    if (user)
        CheckKeys(value, where, {"name", "password", "forbidden_functions"});
    else
        CheckKeys(value, where, {"name", "password"});
    LoginAccount account;
    if (!value.contains("name"))
        Fail(where, "\"name\" is missing");
    account.name = ReadString(value["name"], where + ".name");
    if (value.contains("password"))
        account.password = ReadString(value["password"], where + ".password");
    // size() counts UTF-8 bytes, not characters: 50 two-byte characters make 100 bytes and are
    // refused.
    if (account.name.size() > kLoginTextLimit || account.password.size() > kLoginTextLimit)
        Fail(where, "a name or password over 99 bytes cannot be sent");
    if (value.contains("forbidden_functions"))
        account.forbiddenFunctions =
            ReadInt32(value["forbidden_functions"], where + ".forbidden_functions");
    return account;
}

// A missing list counts as an empty one. The index becomes part of the place, so a problem in the
// second user is reported under "login.users[1]".
std::vector<LoginAccount> ReadAccounts(const json &section, const char *key, bool user)
{
    std::vector<LoginAccount> accounts;
    if (!section.contains(key))
        return accounts;
    const std::string where = std::string("login.") + key;
    if (!section[key].is_array())
        Fail(where, "expected an array");
    for (size_t i = 0; i < section[key].size(); ++i)
        accounts.push_back(
            ReadAccount(section[key][i], where + "[" + std::to_string(i) + "]", user));
    return accounts;
}

// The presence of the section switches the checks on: an empty "login" object enables them with
// nobody listed who could log in.
void ReadLogin(const json &section, Scenario *scenario)
{
    const std::string where = "login";
    CheckKeys(section, where,
              {"user_login_type", "account_login_type", "public_user_support",
               "forbidden_functions", "users", "accounts", "administrator", "refusal_error",
               "admin_acknowledgement"});
    LoginModel &login = scenario->login;
    login.enabled = true;
    const int32_t userType = section.contains("user_login_type")
                                 ? ReadInt32(section["user_login_type"], where + ".user_login_type")
                                 : 0;
    if (section.contains("account_login_type"))
        login.accountLoginType =
            ReadInt32(section["account_login_type"], where + ".account_login_type");
    const int32_t publicUser =
        section.contains("public_user_support")
            ? ReadInt32(section["public_user_support"], where + ".public_user_support")
            : 0;
    // These are set even when their keys are absent, so the device then reports a number instead
    // of 'N'. The account type is held twice; replacing this inquiry answer later does not change
    // login.accountLoginType.
    scenario->inquiries[XCMD_USER_LOGIN_TYPE] = NumberAnswer(userType);
    scenario->inquiries[XCMD_ACCOUNT_LOGIN_TYPE] = NumberAnswer(login.accountLoginType);
    scenario->inquiries[XCMD_PUBLIC_USER_SUPPORT] = NumberAnswer(publicUser);
    if (section.contains("forbidden_functions"))
        login.forbiddenFunctions =
            ReadInt32(section["forbidden_functions"], where + ".forbidden_functions");
    login.users = ReadAccounts(section, "users", true);
    login.accounts = ReadAccounts(section, "accounts", false);
    if (section.contains("administrator"))
        login.administrator =
            ReadAccount(section["administrator"], where + ".administrator", false);
    if (section.contains("refusal_error"))
        login.refusalError = ReadInt32(section["refusal_error"], where + ".refusal_error");
    if (section.contains("admin_acknowledgement")) {
        // The wide range lets a wrong number reach the message that names both codes. The cast
        // waits for that check, so -1 fails instead of becoming 4294967295.
        const int64_t code =
            ReadInteger(section["admin_acknowledgement"], where + ".admin_acknowledgement",
                        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (code != 1014 && code != 1045)
            Fail(where + ".admin_acknowledgement", "expected 1014 or 1045");
        login.adminAckCode = static_cast<uint32_t>(code);
    }
}

}  // namespace

// Writes straight into *scenario with no undo: when "login" fails, the sections before it are
// already stored. A caller that must keep its scenario unchanged on a problem has to pass a
// scratch one.
void ReadConnectionSections(const json &doc, Scenario *scenario)
{
    if (doc.contains("interface_version"))
        ReadInterfaceVersion(doc["interface_version"], scenario);
    if (doc.contains("device_information"))
        ReadDeviceInformation(doc["device_information"], scenario);
    if (doc.contains("capabilities"))
        ReadCapabilities(doc["capabilities"], scenario);
    if (doc.contains("login"))
        ReadLogin(doc["login"], scenario);
}

}  // namespace mfpsim
