// SD_ConnectDevice over TLS against the simulator's login model: interface
// version 2 sends the clear UTF-8 password (no challenge), version 1 still
// DES under the device key, on the TLS port. Each case states the device,
// the result and every request the library sent.
#include "connect_case.h"

namespace {

// The count is the name, one more byte, then the password at its own length: 4 + 1 + 4 = 9 here.
// Clear passwords are not padded, so a seven-byte one gives 5 + 1 + 7.
const std::string kUserClear = LoginShape('L', 4 + 1 + 4);          // "demo", "demo"
const std::string kAccountClear = LoginShape('A', 5 + 1 + 8);       // "sales", "12345678"
// DES fills whole 8-byte blocks: "demo" takes one, while the eight bytes of "12345678" already
// take two. Inside this namespace these two constants hide the header's of the same names, so a
// change there does not reach this table.
const std::string kUserDes = LoginShape('L', 4 + 1 + 8);
const std::string kAccountDes = LoginShape('A', 5 + 1 + 16);

// Rows are positional and follow the field order of ConnectCase, so swapping two int fields there
// would still compile and quietly change the cases. The two numbers before Sequence are the
// connect's result and its error value; refused logins expect 0 for both.
const ConnectCase kTlsCases[] = {
    {"v2_user", 2, true, 1, 0, 0, nullptr, "demo", "demo", nullptr, nullptr, 1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true), {kUserClear, kForbidden, kUserLogout}})},
    {"v2_user_and_account_type1", 2, true, 1, 1, 0, nullptr, "demo", "demo", "sales", "12345678",
     1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true),
               {kUserClear, kForbidden, kAccountClear, kUserLogout}})},
    {"v2_user_and_account_type2", 2, true, 1, 2, 0, nullptr, "demo", "demo", "sales", "12345678",
     1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true),
               {kUserClear, kForbidden, kAccountClear, kUserLogout}})},
    {"v2_user_type2_and_account_type2", 2, true, 2, 2, 0, nullptr, "demo", "demo", "sales",
     "12345678", 1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true),
               {kForbidden, kAccountClear, kUserLogout}})},
    {"v2_no_login", 2, true, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(false), {kUserLogout}})},
    {"v2_public_user", 2, true, 1, 0, 1, nullptr, "demo", "demo", nullptr, nullptr, 1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true), {kUserClear, kForbidden, kUserLogout}})},
    {"v1_user_and_account_type2", 1, true, 1, 2, 0, nullptr, "demo", "demo", "sales", "12345678",
     1, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true),
               {kUserDes, kForbidden, kAccountDes, kUserLogout}})},
    {"v2_wrong_user_password", 2, true, 1, 0, 0, nullptr, "demo", "Demo", nullptr, nullptr, 0, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true), {kUserClear}, StatusRequests(),
               {kUserLogout}})},
    {"v2_wrong_account_password", 2, true, 1, 1, 0, nullptr, "demo", "demo", "sales", "1234567",
     0, 0,
     Sequence({OpeningRequests(), LoginTypeRequests(true),
               {kUserClear, kForbidden, LoginShape('A', 5 + 1 + 7)}, StatusRequests(),
               {kUserLogout}})},
    {"nine_byte_user_password", 2, true, 1, 0, 0, nullptr, "demo", "demodemo9", nullptr, nullptr,
     0, 0, Sequence({OpeningRequests(), {kUserLogout}})},
};

// TLS is switched on by each row's tls field, not by this test.
TEST_P(ConnectMatrix, Tls)
{
    RunCase(GetParam());
}

// The row name ends the full test name, as in ConnectTls/ConnectMatrix.Tls/v2_user, so names must
// be unique within the table.
INSTANTIATE_TEST_SUITE_P(ConnectTls, ConnectMatrix, ::testing::ValuesIn(kTlsCases),
                         [](const ::testing::TestParamInfo<ConnectCase> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
