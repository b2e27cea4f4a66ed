// SD_ConnectDevice over TLS against the simulator's login model: interface
// version 2 sends the clear UTF-8 password (no challenge), version 1 still
// DES under the device key, on the TLS port. Each case states the device,
// the result and every request the library sent.
#include "connect_case.h"

namespace {

// Runs a table of TLS logins through one parameterized test: a row sets up the simulated device
// and the credentials, states the expected result and lists the expected requests, and the test
// hands it to RunCase. Every sequence begins with the opening requests and ends with a logout,
// failing connects included. The user login comes before kForbidden and the account login after
// it, so a refused login shows as a sequence that breaks off there and goes on with the status
// requests.
const std::string kUserClear = LoginShape('L', 4 + 1 + 4);     // "demo", "demo"
// The length is name + 1 + password, here 5 + 1 + 8 = 14. The refused account password "1234567"
// is a byte shorter and needs its own shape of 13, while the refused user password "Demo" is as
// long as the right one, so that case reuses kUserClear.
const std::string kAccountClear = LoginShape('A', 5 + 1 + 8);  // "sales", "12345678"

// Must stay below the two strings above: objects at namespace scope are initialized from top to
// bottom, and the rows read them while the table is built. A user of login type 2 has no user
// login in its sequence, so that row goes straight to kForbidden. The nine-byte password fails
// even before the login type requests, so no login is sent at all.
const ConnectCase kTlsCases[] = {
    Case("v2_user")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence(
            {OpeningRequests(), LoginTypeRequests(true), {kUserClear, kForbidden, kUserLogout}})),
    Case("v2_user_and_account_type1")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserClear, kForbidden, kAccountClear, kUserLogout}})),
    Case("v2_user_and_account_type2")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .AccountLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserClear, kForbidden, kAccountClear, kUserLogout}})),
    Case("v2_user_type2_and_account_type2")
        .Version(2)
        .OverTls()
        .UserLoginType(2)
        .AccountLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kForbidden, kAccountClear, kUserLogout}})),
    Case("v2_no_login")
        .Version(2)
        .OverTls()
        .Connects()
        .Sends(Sequence({OpeningRequests(), LoginTypeRequests(false), {kUserLogout}})),
    Case("v2_public_user")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .PublicUser(1)
        .User(kDemoUser, kDemoPassword)
        .Connects()
        .Sends(Sequence(
            {OpeningRequests(), LoginTypeRequests(true), {kUserClear, kForbidden, kUserLogout}})),
    Case("v1_user_and_account_type2")
        .Version(1)
        .OverTls()
        .UserLoginType(1)
        .AccountLoginType(2)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, kSalesPassword)
        .Connects()
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserDes, kForbidden, kAccountDes, kUserLogout}})),
    Case("v2_wrong_user_password")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .User(kDemoUser, "Demo")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserClear},
                         StatusRequests(),
                         {kUserLogout}})),
    Case("v2_wrong_account_password")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .AccountLoginType(1)
        .User(kDemoUser, kDemoPassword)
        .Account(kSalesAccount, "1234567")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(),
                         LoginTypeRequests(true),
                         {kUserClear, kForbidden, LoginShape('A', 5 + 1 + 7)},
                         StatusRequests(),
                         {kUserLogout}})),
    Case("nine_byte_user_password")
        .Version(2)
        .OverTls()
        .UserLoginType(1)
        .User(kDemoUser, "demodemo9")
        .FailsWith(0)
        .Sends(Sequence({OpeningRequests(), {kUserLogout}})),
};

TEST_P(ConnectMatrix, Tls)
{
    RunCase(GetParam());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ConnectTls, ConnectMatrix, ::testing::ValuesIn(kTlsCases),
                         ConnectCaseName);

}  // namespace
