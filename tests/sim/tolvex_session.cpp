/*
 * Runs the library's exported calls against an in-process simulator on the test's own registry.
 * SetUp saves the module state, removes waits and loads the registry text; a test then starts a
 * device with StartDevice, usually from LoginDeviceJson, before it calls Connect, Requests or
 * WaitForRequests, which all dereference sim_. Requests passes what the device received through
 * WithoutCredentials, and LoginShape builds the matching expected text.
 */
#include "tolvex_session.h"

#include <cctype>
#include <chrono>
#include <cstdio>

#include "Tolvex.h"
#include "host/host_hooks.h"
#include "test_credentials.h"
#include "wirelink.h"

namespace {

// The connect's settling wait and SD_Read's retry wait: asserted by the unit
// tests, skipped here.
void SkipWait(uint32_t) {}

// A REG_DWORD's data as the export text writes it.
std::string DwordText(uint32_t value)
{
    // "dword:" takes 6 characters, the zero-padded hex 8 and the terminator 1, so 15 of the 16
    // bytes are used; 5000 gives "dword:00001388".
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", value);
    return text;
}

}  // namespace

std::string SessionRegistry(uint32_t readSliceMs, const std::string &logValues,
                            const std::string &moreTransportValues, uint32_t stallLimitMs)
{
    const std::string transport = "\"TlsVerify\"=\"none\"\n"
                                  "\"ConnectTimeoutMs\"=" +
                                  DwordText(5000) + "\n" +
                                  "\"ReadSliceMs\"=" + DwordText(readSliceMs) + "\n" +
                                  "\"StallLimitMs\"=" + DwordText(stallLimitMs) + "\n";
    // A value belongs to the key header above it, so logValues must stand before the second header
    // and the transport lines after it.
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n" +
           logValues + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n" +
           transport + moreTransportValues;
}

std::string LoginDeviceJson(int major, int userLoginType, int accountLoginType,
                            int publicUserSupport)
{
    // Numbers are spliced in bare and the credentials between quotes without escaping, so those
    // constants must not contain a quote or a backslash.
    return R"({"interface_version": {"major": )" + std::to_string(major) + R"(, "minor": 0},
  "device_information": {"name": "NORDVALE Quarto 4250", "size": 130},
  "capabilities": {"max_x_resolution": 600, "min_x_resolution": 75,
                   "max_y_resolution": 600, "min_y_resolution": 75,
                   "adf": 1, "duplex": 1, "color_types": 7,
                   "max_lda": 100, "min_lda": 0, "lda_step": 1, "lda_step_denominator": 1,
                   "scan_modes": 511, "compressions": 15, "paper_size_types": 3},
  "login": {"user_login_type": )" +
           std::to_string(userLoginType) + R"(, "account_login_type": )" +
           std::to_string(accountLoginType) + R"(, "public_user_support": )" +
           std::to_string(publicUserSupport) + R"(,
            "users": [{"name": ")" +
           kDemoUser + R"(", "password": ")" + kDemoPassword + R"("},
                      {"name": ")" +
           kLimitedUser + R"(", "password": ")" + kLimitedPassword +
           R"(", "forbidden_functions": 4}],
            "accounts": [{"name": ")" +
           kSalesAccount + R"(", "password": ")" + kSalesPassword + R"("}]}})";
}

std::string WithoutCredentials(const std::string &request)
{
    // For example, ESC *w5Lhello becomes ESC *w5L<5 bytes>. The number in the brackets is counted
    // from the bytes that follow the letter, not copied from the digits, so a request whose
    // declared and real lengths differ shows both.
    const std::string head = Esc("*w");
    if (request.compare(0, head.size(), head) != 0)
        return request;
    size_t at = head.size();
    size_t digits = 0;
    while (at + digits < request.size() &&
           std::isdigit(static_cast<unsigned char>(request[at + digits])))
        ++digits;
    const size_t letter = at + digits;
    // The length test also keeps the read of request[letter] below inside the string when the
    // request ends in its digits.
    if (digits == 0 || letter >= request.size())
        return request;
    const char kind = request[letter];
    if (kind != 'L' && kind != 'A' && kind != 'M')
        return request;
    return request.substr(0, letter + 1) + "<" + std::to_string(request.size() - letter - 1) +
           " bytes>";
}

std::string LoginShape(char letter, int n)
{
    // Uses n for both the declared and the counted length, so it equals only a login in which the
    // two agree.
    return Esc("*w" + std::to_string(n) + letter) + "<" + std::to_string(n) + " bytes>";
}

void TolvexSession::SetUp()
{
    // Taken before anything else in the set-up, so the snapshot holds the state from before this
    // test's changes.
    savedState_.Take();
    HostSetSleepHook(SkipWait);
    registry_.load(SessionRegistry(5000));
}

void TolvexSession::TearDown()
{
    // The link is closed while the simulator still runs; Restore comes last, so it also overwrites
    // what the calls above it change in the module state.
    ND_Close();
    SD_SetUsingSSL(0);
    ND_SetUsingSSL(0);
    HostSetSleepHook(nullptr);
    sim_.reset();
    savedState_.Restore();
}

bool TolvexSession::StartDevice(mfpsim::Scenario scenario)
{
    sim_ = StartSimulator(std::move(scenario));
    return sim_ != nullptr;
}

int32_t TolvexSession::Connect(bool tls, const char *user, const char *password,
                               const char *account, const char *accountPassword, uint32_t *dwError)
{
    SD_SetUsingSSL(tls ? 1 : 0);
    return SD_ConnectDevice(sim_->address().c_str(), user, password, account, accountPassword,
                            dwError);
}

std::vector<std::string> TolvexSession::Requests() const
{
    std::vector<std::string> requests;
    for (const std::string &request : sim_->transcript().Received())
        requests.push_back(WithoutCredentials(request));
    return requests;
}

bool TolvexSession::WaitForRequests(size_t count) const
{
    return sim_->transcript().WaitForReceived(count, std::chrono::milliseconds(10000));
}
