// SD_ConnectDevice and SD_DisconnectDevice over plain TCP against the
// simulator's login model: every login the device may ask for on interface
// versions 1 and 2, refused logins, a password the library refuses itself,
// forbidden functions, refused records and versions. Each case states the
// device (its scenario), the result and every request the library sent.
#include "connect_case.h"

#include <chrono>

#include "Tolvex.h"
#include "command_table.h"
#include "host/host_hooks.h"
#include "host/win32.h"
#include "wirelink.h"

namespace {

// User "demo" and account "sales" by MD5 (16 bytes), on interface version 2.
const std::string kUserMd5 = LoginShape('L', 4 + 1 + 16);
const std::string kAccountMd5 = LoginShape('A', 5 + 1 + 16);

void RefuseDeviceInformationWithStatus2(mfpsim::Scenario &s)
{
    s.uploads.erase("264");
    s.errorStack = {2};
}
void RefuseDeviceInformationWithJam(mfpsim::Scenario &s)
{
    s.uploads.erase("264");
    s.errorStack = {10001};
}
void RefuseDeviceInformationWithoutStatus(mfpsim::Scenario &s)
{
    s.uploads.erase("264");
}
void RefuseCapabilities(mfpsim::Scenario &s)
{
    s.uploads.erase("258");
}
void NoMinorVersion(mfpsim::Scenario &s)
{
    s.inquiries[XCMD_IF_MINOR_VERSION] = mfpsim::InquiryAnswer();
}
void NoMajorVersion(mfpsim::Scenario &s)
{
    s.inquiries[XCMD_IF_MAJOR_VERSION] = mfpsim::InquiryAnswer();
}

const ConnectCase kPlainCases[] = {
    // Interface version 1: DES under the device key for every login.
    Case("v1_user")
        .Version(1)
        .UserLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence(
            {OpeningRequests(), LoginTypeRequests(true), {kUserDes, kForbidden, kUserLogout}})),
    Case("v1_user_and_account_type1")
        .Version(1)
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserDes, kForbidden, kAccountDes, kUserLogout}})),
    Case("v1_account_type2_alone")
        .Version(1)
        .AccountLoginType(2)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence(
            {OpeningRequests(), LoginTypeRequests(false), {kForbidden, kAccountDes, kUserLogout}})),
    Case("v1_no_login")
        .Version(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(), LoginTypeRequests(false), {kUserLogout}})),
    Case("v1_wrong_user_password")
        .Version(1)
        .UserLoginType(1)
        .User(kDemoUser, "demx")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserDes},
                         StatusRequests(),
                         {kUserLogout}})),
    Case("v1_wrong_account_password")
        .Version(1)
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, "1234567")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserDes, kForbidden, LoginShape('A', 5 + 1 + 8)},
                         StatusRequests(),
                         {kUserLogout}})),

    // Interface version 2 over plain TCP: MD5 over a fresh challenge, and
    // DES under the challenge key for account login type 2.
    Case("v2_user")
        .Version(2)
        .UserLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, kUserMd5, kForbidden, kUserLogout}})),
    Case("v2_user_and_account_type1")
        .Version(2)
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(
            Sequence({OpeningRequests(),
                      LoginTypeRequests(true),
                      {kChallenge, kUserMd5, kForbidden, kChallenge, kAccountMd5, kUserLogout}})),
    Case("v2_user_and_account_type2")
        .Version(2)
        .UserLoginType(1)
        .AccountLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(
            Sequence({OpeningRequests(),
                      LoginTypeRequests(true),
                      {kChallenge, kUserMd5, kForbidden, kChallenge, kAccountDes, kUserLogout}})),
    Case("v2_no_login")
        .Version(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(), LoginTypeRequests(false), {kUserLogout}})),
    // User login type 2 is no login the library knows: none is sent, but the
    // rights are still asked.
    Case("v2_user_type2_sends_no_user_login")
        .Version(2)
        .UserLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(), LoginTypeRequests(true), {kForbidden, kUserLogout}})),
    Case("v2_user_type2_and_account_type1")
        .Version(2)
        .UserLoginType(2)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kForbidden, kChallenge, kAccountMd5, kUserLogout}})),
    Case("v2_account_type1_alone")
        .Version(2)
        .AccountLoginType(1)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(false),
                         {kForbidden, kChallenge, kAccountMd5, kUserLogout}})),
    // A device with a public user still takes the named user's login.
    Case("v2_public_user")
        .Version(2)
        .UserLoginType(1)
        .PublicUser(1)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, kUserMd5, kForbidden, kUserLogout}})),

    // Refusals: the login is refused (0), the library reads the device's
    // status and closes again.
    Case("v2_wrong_user_password")
        .Version(2)
        .UserLoginType(1)
        .User(kDemoUser, "demx")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, kUserMd5},
                         StatusRequests(),
                         {kUserLogout}})),
    Case("v2_unknown_user")
        .Version(2)
        .UserLoginType(1)
        .User("guest", "demo")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, LoginShape('L', 5 + 1 + 16)},
                         StatusRequests(),
                         {kUserLogout}})),
    Case("v2_wrong_account_password")
        .Version(2)
        .UserLoginType(1)
        .AccountLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, "87654321")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, kUserMd5, kForbidden, kChallenge, kAccountDes},
                         StatusRequests(),
                         {kUserLogout}})),
    // Passwords over 8 bytes are refused before the login types are asked.
    Case("nine_byte_user_password")
        .Version(2)
        .UserLoginType(1)
        .User(kDemoUser, "demodemo9")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(), {kUserLogout}})),
    Case("nine_byte_account_password")
        .Version(2)
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, "123456789")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(), {kUserLogout}})),
    Case("eight_byte_password_passes")
        .Version(1)
        .AccountLoginType(1)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence(
            {OpeningRequests(), LoginTypeRequests(false), {kForbidden, kAccountDes, kUserLogout}})),
    // A user with forbidden functions may not use the device: no account
    // login follows.
    Case("forbidden_functions")
        .Version(2)
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kLimitedUser, kLimitedPassword)
        .Account(kSalesAccount, kSalesPassword)
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kChallenge, LoginShape('L', 7 + 1 + 16), kForbidden, kUserLogout}})),

    // The records: a refused device information reports the device's status
    // 2 as 2 and anything else (an empty stack too) as 10007.
    Case("device_information_refused_status_2")
        .Version(2)
        .UserLoginType(1)
        .Changing(RefuseDeviceInformationWithStatus2)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(2)
        .Sends(Sequence(
            {{Esc("*s21004E"), Esc("*s21005E"), Esc("*s264U")}, StatusRequests(), {kUserLogout}})),
    Case("device_information_refused_status_10001")
        .Version(2)
        .UserLoginType(1)
        .Changing(RefuseDeviceInformationWithJam)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(10007)
        .Sends(Sequence(
            {{Esc("*s21004E"), Esc("*s21005E"), Esc("*s264U")}, StatusRequests(), {kUserLogout}})),
    Case("device_information_refused_empty_stack")
        .Version(2)
        .UserLoginType(1)
        .Changing(RefuseDeviceInformationWithoutStatus)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(10007)
        .Sends({Esc("*s21004E"), Esc("*s21005E"), Esc("*s264U"), kStackDepth, kUserLogout}),
    Case("capabilities_refused")
        .Version(2)
        .UserLoginType(1)
        .Changing(RefuseCapabilities)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(), {kUserLogout}})),
    // Versions: no minor version fails the connect at once; no major version
    // leaves version 0, with which no login can be built.
    Case("minor_version_not_supported")
        .Version(2)
        .UserLoginType(1)
        .Changing(NoMinorVersion)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(0)
        .Sends({Esc("*s21004E"), Esc("*s21005E"), kUserLogout}),
    Case("major_version_not_supported")
        .Version(2)
        .UserLoginType(1)
        .Changing(NoMajorVersion)
        .User(kDemoUser, kDemoPassword)
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(), LoginTypeRequests(true), {kUserLogout}})),
};

TEST_P(ConnectMatrix, Plain)
{
    RunCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Connect, ConnectMatrix, ::testing::ValuesIn(kPlainCases), ConnectCaseName);

class ConnectLifecycle : public TolvexSession {};

// The disconnect logs the user out and closes the link: the next close finds
// none, and the device takes the next connection as a new one.
TEST_F(ConnectLifecycle, DisconnectLogsOutAndCloses)
{
    ASSERT_TRUE(StartDevice(ScenarioOf(LoginDeviceJson(2, 1, 0, 0))));
    uint32_t dwError = 99;
    ASSERT_EQ(Connect(false, kDemoUser, kDemoPassword, "", "", &dwError), 1);
    _DEVINFO info = {};
    uint32_t error = 0;
    EXPECT_EQ(SD_GetDeviceInformation2(&info, sizeof info, &error), S_OK);
    EXPECT_STREQ(info.szInfo, "NORDVALE Quarto 4250");
    sim_->transcript().Clear();

    EXPECT_EQ(SD_DisconnectDevice(), 0);
    ASSERT_TRUE(WaitForRequests(1));
    const std::vector<mfpsim::TranscriptEntry> entries = sim_->transcript().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].payload, kUserLogout);
    EXPECT_EQ(entries[1].payload, Esc("*s20102r1V"));
    EXPECT_EQ(SD_DisconnectDevice(), WL_E_NOT_OPEN) << "the link is closed";

    sim_->transcript().Clear();
    ASSERT_EQ(Connect(false, kDemoUser, kDemoPassword, "", "", &dwError), 1);
    EXPECT_EQ(sim_->connectionsAccepted(), 2u);
    EXPECT_EQ(sim_->transcript().Entries().front().connection, 2u);
}

int retryWaits = 0;
void CountRetryWaits(uint32_t milliseconds)
{
    retryWaits += milliseconds == 1000 ? 1 : 0;
}

// A device that answers later than the read slice: SD_Read asks again, with
// the buffer's capacity, until the reply is there.
TEST_F(ConnectLifecycle, AReplyLaterThanTheReadSliceIsWaitedFor)
{
    registry_.load(SessionRegistry(50));
    ASSERT_TRUE(StartDevice(ScenarioOf(LoginDeviceJson(2, 1, 0, 0))));
    mfpsim::Fault slow;
    slow.action = mfpsim::FaultAction::Delay;
    slow.code = 1042;
    slow.ms = 500;
    slow.times = 1;
    sim_->AddFault(slow);
    HostSetSleepHook(CountRetryWaits);
    uint32_t dwError = 99;
    EXPECT_EQ(Connect(false, kDemoUser, kDemoPassword, "", "", &dwError), 1);
    EXPECT_GE(retryWaits, 2) << "the settling wait and at least one retry";
}

// A device that accepts and never answers costs one reply limit: the
// version inquiry times out, which breaks the link, so the connect asks
// nothing more and its disconnect closes without waiting for the logout.
TEST_F(ConnectLifecycle, SilentDeviceCostsOneReplyLimit)
{
    registry_.load(SessionRegistry(50, "", "\"ReplyLimitMs\"=dword:000000c8\n"));  // 200 ms
    ASSERT_TRUE(StartDevice(ScenarioOf(LoginDeviceJson(2, 1, 0, 0))));
    mfpsim::Fault silent;
    silent.action = mfpsim::FaultAction::Stall;
    sim_->AddFault(silent);
    uint32_t dwError = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Connect(false, "demo", "demo", "", "", &dwError), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(3)) << "the stall limit is 10 s";
    ASSERT_TRUE(WaitForRequests(1));
    EXPECT_EQ(Requests(), std::vector<std::string>{Esc("*s21004E")});
    int32_t failure = WL_OK;
    uint32_t waited = 0;
    EXPECT_EQ(ND_GetLastFailure(&failure, &waited), WL_OK);
    EXPECT_EQ(failure, WL_E_TIMEOUT);
    EXPECT_EQ(waited, 200u);
    EXPECT_EQ(SD_DisconnectDevice(), WL_E_NOT_OPEN) << "the failed connect closed the link";
}

// Nothing listens: the open fails with "refused" (4), nothing is sent, and
// the logout of the clean-up finds no link.
TEST_F(ConnectLifecycle, NoDeviceListening)
{
    ASSERT_TRUE(StartDevice(ScenarioOf(LoginDeviceJson(2, 1, 0, 0))));
    const std::string address = sim_->address();
    sim_.reset();
    uint32_t dwError = 99;
    SD_SetUsingSSL(0);
    EXPECT_EQ(SD_ConnectDevice(address.c_str(), kDemoUser, kDemoPassword, "", "", &dwError), 0);
    EXPECT_EQ(dwError, static_cast<uint32_t>(-WL_E_REFUSED));
}

}  // namespace
