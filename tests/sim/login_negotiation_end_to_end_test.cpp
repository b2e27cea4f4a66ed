// The library's login negotiation (SD_Login, CreateLoginData, the login
// commands) over the real transport against the simulator's login model:
// the device deciphers, digests or compares each credential itself, so an
// accepted login proves that what the library sends is what a device with the
// same keys reads. Plain TCP for interface versions 1 and 2, TLS for the clear
// method.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_credentials.h"
#include "Tolvex.h"
#include "login_data.h"
#include "login_negotiation.h"
#include "module_state_snapshot.h"
#include "state_module.h"
#include "scratch_dir.h"
#include "sim_test_support.h"
#include "test_registry.h"
#include "wirelink.h"

namespace {

// Upper limit for waiting on the transcript, so that a missing request fails the case instead of
// hanging it.
constexpr std::chrono::milliseconds kGuard(10000);

// Builds the device's scenario. The text in extraLogin is pasted behind the administrator entry,
// inside the login object, so it must start with a comma, as in , "refusal_error": 10010. Without
// it no refusal code is given, and the cases expect 10005.
std::string DeviceWith(int major, int accountLoginType, const std::string &extraLogin = "")
{
    return R"({"interface_version": {"major": )" + std::to_string(major) +
           R"(, "minor": 0},
  "login": {"user_login_type": 1, "account_login_type": )" +
           std::to_string(accountLoginType) + R"(,
            "users": [{"name": "demo", "password": "demo"},
                      {"name": "limited", "password": "pw", "forbidden_functions": 4}],
            "accounts": [{"name": "sales", "password": "12345678"}],
            "administrator": {"name": "admin", "password": "root"})" +
           extraLogin + R"(}})";
}

// Holds one simulator and one open link at a time. The library keeps its link and interface
// version in globals, so cases cannot overlap: each Connect after the first must follow a
// TearDown.
class LoginEndToEnd : public ::testing::Test {
protected:
    // Closes the link while the simulator still exists, then drops the simulator and puts the
    // module state back. Looping tests call this by hand between cases and gtest calls it once
    // more at the end, so it has to stand being run twice, with sim_ already empty.
    void TearDown() override
    {
        ND_Close();
        ND_SetUsingSSL(0);
        sim_.reset();
        savedState_.Restore();
    }

    // Starts the device of jsonText and opens the link to it as a connect
    // would, with the interface version it reports.
    void Connect(const std::string &jsonText, bool tls)
    {
        sim_ = StartSimulator(ScenarioOf(jsonText));
        ASSERT_TRUE(sim_);
        int32_t major = 0;
        sim_->WithModel([&](mfpsim::DeviceModel &model) {
            // Inquiry 1042 holds the major interface version. Reading it from the model keeps the
            // library's value in step with the scenario; at() throws if the entry is missing.
            major = model.scenario().inquiries.at(1042).number;
        });
        // Both globals are set by hand because only the link is opened here, not a full library
        // connect. They must be in place before a login is negotiated.
        m_TcpSocketIFMajorVersion = major;
        m_IsSSLAvailable = tls ? 1 : 0;
        // The registry value and the SSL switch have to be set before ND_Open, which opens the
        // link.
        if (tls)
            registry_.load("Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                           "\"TlsVerify\"=\"none\"\n");
        ND_SetUsingSSL(tls ? 1 : 0);
        uint32_t error = 99;
        ASSERT_EQ(ND_Open((tls ? sim_->tlsPortName() : sim_->plainPortName()).c_str(), &error),
                  WL_OK);
    }

    // The acknowledgements the device sent, in order.
    std::vector<std::string> Acks(const std::string &form)
    {
        std::vector<std::string> acks;
        for (const std::string &reply : sim_->transcript().Sent()) {
            // The prefix is the escape character, "*s" and the number, so three bytes more than
            // form: eight for "20102". It stops before the value, which lets accepted and refused
            // answers both through.
            if (reply.compare(0, form.size() + 3, Esc("*s" + form)) == 0)
                acks.push_back(reply);
        }
        return acks;
    }

    // Must stay above registry_, which is built from it: members are constructed in the order they
    // are declared.
    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;

private:
    ModuleStateSnapshot savedState_;  // put back after each case
};

// A login and what must come of it. A field not named keeps its default:
// plain TCP, no account login asked for, no account, no account
// acknowledgement, an empty error stack, no challenge.
struct NegotiationCase {
    // The table names its fields with designated initialisers, which C++ requires in the order of
    // declaration, so moving a field here means moving it in the rows too.
    const char *name;
    int major;
    bool tls = false;
    int accountLoginType = 0;
    const char *user;
    const char *password;
    const char *account = nullptr;
    const char *accountPassword = nullptr;
    // Has no default of its own. A row that leaves it out gets zero, which is S_OK, so a failing
    // case must name it.
    HRESULT result;
    // The full list of user acknowledgements in order, so an unexpected second login fails the row
    // as well.
    std::vector<std::string> userAcks;
    std::vector<std::string> accountAcks = {};
    std::vector<int32_t> errorStack = {};
    size_t challenges = 0;  // challenge uploads the device answered
};

// These strings are built at run time and copied into the table below. They must stay above it,
// since objects in one file are initialised in order.
const std::string kAccepted = Esc("*s20102r1V");
const std::string kRefused = Esc("*s20102r0V");
const std::string kAccountAccepted = Esc("*s20109r1V");
const std::string kAccountRefused = Esc("*s20109r0V");

// The challenge count shows which method was used: none for version 1 and for TLS, one for each
// login sent at version 2 over plain TCP. With a wrong account password the user is still
// accepted, and the account's refusal alone makes the result E_FAIL. The limited user is accepted
// by the device too, yet the library gives up because of the forbidden functions: no account login
// follows, so there is one challenge and no account acknowledgement, and the error stack stays
// empty.
const NegotiationCase kNegotiationCases[] = {
    {.name = "v1 DES user",
     .major = 1,
     .user = kDemoUser,
     .password = kDemoPassword,
     .result = S_OK,
     .userAcks = {kAccepted}},
    {.name = "v1 DES user and account",
     .major = 1,
     .accountLoginType = 1,
     .user = kDemoUser,
     .password = kDemoPassword,
     .account = kSalesAccount,
     .accountPassword = kSalesPassword,
     .result = S_OK,
     .userAcks = {kAccepted},
     .accountAcks = {kAccountAccepted}},
    {.name = "v1 wrong password",
     .major = 1,
     .user = kDemoUser,
     .password = "demon",
     .result = E_FAIL,
     .userAcks = {kRefused},
     .errorStack = {10005}},
    {.name = "v2 MD5 user",
     .major = 2,
     .user = kDemoUser,
     .password = kDemoPassword,
     .result = S_OK,
     .userAcks = {kAccepted},
     .challenges = 1},
    {.name = "v2 MD5 user, MD5 account (type 1)",
     .major = 2,
     .accountLoginType = 1,
     .user = kDemoUser,
     .password = kDemoPassword,
     .account = kSalesAccount,
     .accountPassword = kSalesPassword,
     .result = S_OK,
     .userAcks = {kAccepted},
     .accountAcks = {kAccountAccepted},
     .challenges = 2},
    {.name = "v2 MD5 user, DES account under the challenge key (type 2)",
     .major = 2,
     .accountLoginType = 2,
     .user = kDemoUser,
     .password = kDemoPassword,
     .account = kSalesAccount,
     .accountPassword = kSalesPassword,
     .result = S_OK,
     .userAcks = {kAccepted},
     .accountAcks = {kAccountAccepted},
     .challenges = 2},
    {.name = "v2 wrong account password",
     .major = 2,
     .accountLoginType = 2,
     .user = kDemoUser,
     .password = kDemoPassword,
     .account = kSalesAccount,
     .accountPassword = "1234567",
     .result = E_FAIL,
     .userAcks = {kAccepted},
     .accountAcks = {kAccountRefused},
     .errorStack = {10005},
     .challenges = 2},
    {.name = "v2 unknown user",
     .major = 2,
     .user = "guest",
     .password = "demo",
     .result = E_FAIL,
     .userAcks = {kRefused},
     .errorStack = {10005},
     .challenges = 1},
    {.name = "v2 forbidden functions refuse the connection",
     .major = 2,
     .accountLoginType = 1,
     .user = kLimitedUser,
     .password = kLimitedPassword,
     .account = kSalesAccount,
     .accountPassword = kSalesPassword,
     .result = E_FAIL,
     .userAcks = {kAccepted},
     .challenges = 1},
    {.name = "v2 TLS clear user and account",
     .major = 2,
     .tls = true,
     .accountLoginType = 2,
     .user = kDemoUser,
     .password = kDemoPassword,
     .account = kSalesAccount,
     .accountPassword = kSalesPassword,
     .result = S_OK,
     .userAcks = {kAccepted},
     .accountAcks = {kAccountAccepted}},
    {.name = "v2 TLS wrong password",
     .major = 2,
     .tls = true,
     .user = kDemoUser,
     .password = "Demo",
     .result = E_FAIL,
     .userAcks = {kRefused},
     .errorStack = {10005}},
};

TEST_F(LoginEndToEnd, TheDeviceChecksWhatTheNegotiationSends)
{
    for (const NegotiationCase &c : kNegotiationCases) {
        SCOPED_TRACE(c.name);
        Connect(DeviceWith(c.major, c.accountLoginType), c.tls);
        EXPECT_EQ(SD_Login(c.user, c.password, c.account, c.accountPassword), c.result);
        EXPECT_EQ(Acks("20102"), c.userAcks);
        EXPECT_EQ(Acks("20109"), c.accountAcks);
        EXPECT_EQ(sim_->ErrorStack(), c.errorStack);
        // Counts the challenge requests the device received, which tells a digest login from a
        // clear or device-key one even when both are accepted.
        size_t challenges = 0;
        for (const std::string &request : sim_->transcript().Received())
            challenges += request == Esc("*s261U") ? 1 : 0;
        EXPECT_EQ(challenges, c.challenges);
        // Ends this row's device and link, so the next row connects to a new simulator with an
        // empty transcript and error stack.
        TearDown();
    }
}

// The default device: interface 2.0, user "demo" with password "demo".
TEST_F(LoginEndToEnd, TheDefaultDeviceTakesTheDemoUser)
{
    Connect(mfpsim::DefaultScenarioJson(), false);
    EXPECT_EQ(SD_Login(kDemoUser, kDemoPassword, "", ""), S_OK);
    // The second login needs a device of its own, so that the error stack read at the end holds
    // the refusal alone.
    TearDown();
    Connect(mfpsim::DefaultScenarioJson(), false);
    EXPECT_EQ(SD_Login("demo", "wrong", "", ""), E_FAIL);
    EXPECT_EQ(sim_->ErrorStack(), std::vector<int32_t>{10005});
}

// The administrator login's data is built as a user's; the device answers in
// either acknowledgement form the scenario chooses.
TEST_F(LoginEndToEnd, AdministratorLoginInBothAcknowledgementForms)
{
    for (const char *form : {"1045", "1014"}) {
        SCOPED_TRACE(form);
        Connect(DeviceWith(2, 0, std::string(R"(, "admin_acknowledgement": )") + form), false);
        int32_t size = 0;
        // The "md5" method fetches a challenge from the device, so this call already needs the
        // open link and makes the first of the three exchanges counted below.
        uint8_t *data = CreateLoginData("md5", "admin", "root", &size);
        ASSERT_NE(data, nullptr);
        uint32_t error = 0;
        EXPECT_EQ(SD_AdminLogin(data, size, &error), S_OK);
        ReleaseLoginData(data, size);
        EXPECT_EQ(SD_AdminLogout(&error), S_OK);
        // Waits for the challenge request, the login and the logout to be recorded before the
        // replies are read by position.
        ASSERT_TRUE(sim_->transcript().WaitForReceived(3, kGuard));
        const std::vector<std::string> sent = sim_->transcript().Sent();
        ASSERT_EQ(sent.size(), 3u);  // challenge, login ack, logout ack
        // Form 1045 answers the login as *s20115r and form 1014 as *s20102r. The logout below is
        // *s20115r in both.
        EXPECT_EQ(sent[1], Esc(std::string(form) == "1045" ? "*s20115r1V" : "*s20102r1V"));
        EXPECT_EQ(sent[2], Esc("*s20115r1V"));
        TearDown();
    }
}

TEST_F(LoginEndToEnd, ARefusedLoginLeavesTheDevicesErrorForTheCaller)
{
    // The code 10010 differs from the 10005 seen in the other cases, so finding it in error shows
    // that it came from this device. Version 1 with "des" needs no challenge.
    Connect(DeviceWith(1, 0, R"(, "refusal_error": 10010)"), false);
    int32_t size = 0;
    uint8_t *data = CreateLoginData("des", "demo", "nope", &size);
    ASSERT_NE(data, nullptr);
    uint32_t error = 0;
    // A refusal is S_FALSE at this level, whereas SD_Login turns it into E_FAIL.
    EXPECT_EQ(SD_UserLogin(data, size, &error), S_FALSE);
    ReleaseLoginData(data, size);
    EXPECT_EQ(error, 10010u);
}

}  // namespace
