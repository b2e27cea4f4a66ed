// With the log switched on for every module and the transport's wire trace
// on, a run of connects through every login method (DES under the device
// key, MD5 over a challenge, DES under the challenge key, the clear password
// over TLS; user and account; accepted and refused) leaves no secret in the
// log: neither the passwords nor the credentials the library sent (read
// back from the device's transcript), as bytes or as hex.
// Likewise for box passwords and the credentials made from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tolvex.h"
#include "host/win32.h"
#include "log_test_support.h"
#include "state_module.h"
#include "tolvex_session.h"

namespace {

struct LoginRun {
    const char *name;
    int major;
    bool tls;
    int accountLoginType;
    const char *userPassword;
    const char *accountPassword;
    int32_t connected;
};

// The device's own passwords are these two (8 bytes, the most a login takes).
constexpr char kUserPassword[] = "Kq7vX2mT";
constexpr char kAccountPassword[] = "Pz4wN9rB";

const LoginRun kRuns[] = {
    {"v1 DES, device key", 1, false, 1, kUserPassword, kAccountPassword, 1},
    {"v2 MD5 user and account", 2, false, 1, kUserPassword, kAccountPassword, 1},
    {"v2 MD5 user, DES account under the challenge key", 2, false, 2, kUserPassword,
     kAccountPassword, 1},
    {"v2 TLS, clear", 2, true, 2, kUserPassword, kAccountPassword, 1},
    {"v1 refused user", 1, false, 1, "Wr0ng#U1", kAccountPassword, 0},
    {"v2 refused account, challenge key", 2, false, 2, kUserPassword, "Wr0ng#A2", 0},
    {"v2 TLS refused user", 2, true, 1, "Wr0ng#U3", kAccountPassword, 0},
};

std::string DeviceJson(int major, int accountLoginType)
{
    return R"({"interface_version": {"major": )" + std::to_string(major) + R"(, "minor": 0},
  "device_information": {"name": "NORDVALE Quarto 4250"},
  "capabilities": {"max_x_resolution": 600, "min_x_resolution": 75},
  "login": {"user_login_type": 1, "account_login_type": )" +
           std::to_string(accountLoginType) + R"(,
            "users": [{"name": "scanner", "password": ")" +
           kUserPassword + R"("}],
            "accounts": [{"name": "sales", "password": ")" +
           kAccountPassword + R"("}]}})";
}

std::string Hex(const std::string &bytes, bool upper)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The credential of a user or account login request (ESC *w n L or A and n
// bytes of data): the data after the name's zero byte. Empty for any other
// request.
std::string CredentialOf(const std::string &request)
{
    const std::string shape = WithoutCredentials(request);
    if (shape == request)
        return "";
    const size_t data = shape.find('<');  // the data start where the shape's count does
    const size_t zero = request.find('\0', data);
    return zero == std::string::npos ? "" : request.substr(zero + 1);
}

class SecretsInLog : public TolvexSession {
protected:
    void SetUp() override
    {
        TolvexSession::SetUp();
        registry_.load(
            SessionRegistry(5000, "\"All\"=dword:00000001\n", "\"TraceWire\"=dword:00000001\n"));
        // Both libraries write "TwainDriverLibrary.log" into the current
        // folder (the scratch folder, inScratch_); the writer reads its switch
        // when the library is loaded.
        SD_AttachProcess();
    }
    void TearDown() override
    {
        TolvexSession::TearDown();
        // The log off again, as at load.
        registry_.load("Windows Registry Editor Version 5.00\n");
        SD_AttachProcess();
    }

    CurrentDirectoryScope inScratch_{dir_.path()};  // left after TearDown
};

TEST_F(SecretsInLog, NoPasswordCredentialOrDigestInTheLog)
{
    std::vector<std::string> secrets;
    for (const LoginRun &run : kRuns) {
        SCOPED_TRACE(run.name);
        ASSERT_TRUE(StartDevice(ScenarioOf(DeviceJson(run.major, run.accountLoginType))));
        uint32_t dwError = 0;
        EXPECT_EQ(
            Connect(run.tls, "scanner", run.userPassword, "sales", run.accountPassword, &dwError),
            run.connected);
        if (run.connected == 1)
            SD_DisconnectDevice();
        secrets.push_back(run.userPassword);
        secrets.push_back(run.accountPassword);
        size_t logins = 0;
        for (const std::string &request : sim_->transcript().Received()) {
            const std::string credential = CredentialOf(request);
            if (!credential.empty()) {
                secrets.push_back(credential);
                ++logins;
            }
        }
        EXPECT_GE(logins, 1u) << "a login went out";
        sim_.reset();
    }

    const std::string log = ReadTextFile(dir_.file("TwainDriverLibrary.log"));
    // The log was on for both libraries, with the wire trace, and the login
    // steps wrote their lines.
    ASSERT_NE(log.find("(Tolvex.dll)"), std::string::npos);
    ASSERT_NE(log.find("(wirelink.dll)"), std::string::npos);
    EXPECT_NE(log.find("bytes masked>"), std::string::npos);
    EXPECT_NE(log.find("Challenge=0x"), std::string::npos);
    for (const std::string &secret : secrets) {
        SCOPED_TRACE(Hex(secret, false));
        EXPECT_EQ(log.find(secret), std::string::npos) << "as bytes";
        EXPECT_EQ(log.find(Hex(secret, false)), std::string::npos) << "as hex";
        EXPECT_EQ(log.find(Hex(secret, true)), std::string::npos) << "as upper-case hex";
    }
}

// The box password's credential (the bytes behind ESC *h n p m B); empty for
// any other request.
std::string BoxCredentialOf(const std::string &request)
{
    if (request.rfind("\x1b*h", 0) != 0 || request.find('p') == std::string::npos)
        return "";
    const size_t end = request.find('B');
    return end == std::string::npos ? "" : request.substr(end + 1);
}

// Box passwords, right and wrong, in every credential form: DES under the
// device key, MD5 over a challenge, the clear password over TLS.
TEST_F(SecretsInLog, NoBoxPasswordItsCipherTextOrItsDigestInTheLog)
{
    constexpr char kBoxPassword[] = "Bx5#pQ8w-box";
    constexpr char kWrongBoxPassword[] = "Wr0ng#Box9";
    const struct {
        const char *name;
        int major;
        bool tls;
    } runs[] = {{"v1 DES", 1, false}, {"v2 MD5", 2, false}, {"v2 TLS clear", 2, true}};
    std::vector<std::string> secrets = {kBoxPassword, kWrongBoxPassword};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        mfpsim::Scenario scenario = ScenarioOf(DeviceJson(run.major, 0));
        scenario.disk = ScenarioOf(R"({"disk": {"boxes": [{"number": 3, "password": ")" +
                                   std::string(kBoxPassword) + R"("}]}})")
                            .disk;
        ASSERT_TRUE(StartDevice(scenario));
        uint32_t dwError = 0;
        ASSERT_EQ(Connect(run.tls, "scanner", kUserPassword, nullptr, nullptr, &dwError), 1);
        uint32_t error = 0;
        EXPECT_EQ(SD_SetBoxNumber2(3, &error, kWrongBoxPassword,
                                   static_cast<int32_t>(sizeof kWrongBoxPassword - 1)),
                  S_FALSE);
        EXPECT_EQ(SD_SetBoxNumber2(3, &error, kBoxPassword,
                                   static_cast<int32_t>(sizeof kBoxPassword - 1)),
                  S_OK);
        SD_DisconnectDevice();
        size_t selections = 0;
        for (const std::string &request : sim_->transcript().Received()) {
            const std::string credential = BoxCredentialOf(request);
            if (!credential.empty()) {
                secrets.push_back(credential);
                ++selections;
            }
        }
        EXPECT_EQ(selections, 2u);
        sim_.reset();
    }

    const std::string log = ReadTextFile(dir_.file("TwainDriverLibrary.log"));
    ASSERT_NE(log.find("SD_SetBoxNumber()"), std::string::npos);
    EXPECT_NE(log.find("SD_SetBoxNumber2()  Challenge=0x"), std::string::npos);
    EXPECT_NE(log.find("bytes masked>"), std::string::npos);
    for (const std::string &secret : secrets) {
        SCOPED_TRACE(Hex(secret, false));
        EXPECT_EQ(log.find(secret), std::string::npos) << "as bytes";
        EXPECT_EQ(log.find(Hex(secret, false)), std::string::npos) << "as hex";
        EXPECT_EQ(log.find(Hex(secret, true)), std::string::npos) << "as upper-case hex";
    }
}

}  // namespace
