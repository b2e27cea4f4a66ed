// Fuzzes the simulator's scenario reader with arbitrary text (JSON or not).
//
// Beyond memory safety it checks the contract: no exception leaves it; a
// refusal names the problem and leaves the scenario as it was; a scenario
// read keeps to the bounds the simulator relies on (frames within the
// framing's limit, records within 16 MiB, login texts that fit the login
// data).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenario.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

void CheckAccount(const mfpsim::LoginAccount &account)
{
    Require(account.name.size() <= 99 && account.password.size() <= 99);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    mfpsim::Scenario scenario;
    scenario.refusalError = -7;  // a mark: a refusal leaves it
    std::string error;
    if (!mfpsim::ParseScenario(text, &scenario, &error)) {
        Require(!error.empty());
        Require(scenario.refusalError == -7 && scenario.inquiries.empty() &&
                scenario.uploads.empty());
        return 0;
    }
    Require(error.empty());
    Require(scenario.scanning.frameSize >= 1 && scenario.scanning.frameSize <= (16u << 20));
    for (const auto &upload : scenario.uploads)
        Require(upload.second.bytes.size() <= (16u << 20));
    for (const auto &user : scenario.login.users)
        CheckAccount(user);
    for (const auto &account : scenario.login.accounts)
        CheckAccount(account);
    if (scenario.login.administrator)
        CheckAccount(*scenario.login.administrator);
    Require(scenario.login.adminAckCode == 1014 || scenario.login.adminAckCode == 1045);
    return 0;
}
