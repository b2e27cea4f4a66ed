// What the logins write to the log: each operation's step lines in order,
// the challenge line, and never a password, enciphered password, digest,
// derived key or login data, in any method.
#include <cctype>
#include <sstream>

#include "Tolvex.h"
#include "login_data.h"
#include "login_negotiation.h"
#include "login_test_fixture.h"

namespace {

using scripted_transport::Script;
using scripted_transport::Writes;

// Runs login, logout and login-type operations against scripted device replies and checks the log
// they leave. The fixture switches the log on, a test queues replies with Script and calls one or
// more operations, and LinesOf picks out the lines written under one function's name for an exact
// comparison. The last test works the other way round: it gathers passwords, keys and the login
// data actually sent, then searches the whole log for them. Replies are used up in order, so a
// script must follow the sequence of exchanges its operation makes.
class LoginLogTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        SwitchLog(true);
        // A fatal failure here keeps the test body from running, so no test goes on to judge a log
        // that was never switched on.
        ASSERT_TRUE(m_Log.IsEnabled());
    }

    // The called-function field and message of every line that function
    // wrote, in order ("" for no called function).
    std::vector<std::string> LinesOf(const std::string &function) const
    {
        // The name is matched right after the module name, so lines where the function appears
        // only as the called function are left out. An empty called-function field leaves a second
        // space, which is why the expected START and END lines begin with a blank.
        const std::string marker = "(Tolvex.dll) " + function + " ";
        std::vector<std::string> lines;
        std::istringstream log(Log());
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find(marker);
            if (at != std::string::npos)
                lines.push_back(line.substr(at + marker.size()));
        }
        return lines;
    }
};

TEST_F(LoginLogTest, UserLoginStepsOfARefusal)
{
    // An acknowledgement of 0 is a refusal, after which the login reads the scanner status; the
    // second Script call queues the replies for that.
    Script(std::vector<ScriptedReply>{AckReply("20102", "0")});
    Script(StatusReplies(10003));
    // The explicit length keeps the byte after the embedded zero; built from the plain literal,
    // the data would end at "u".
    Bytes data("u\0p", 3);
    uint32_t error = 0;
    ASSERT_EQ(SD_UserLogin(reinterpret_cast<uint8_t *>(&data[0]), 3, &error), S_FALSE);
    EXPECT_EQ(LinesOf("SD_UserLogin()"), (std::vector<std::string>{
                                             " ===== START =====",
                                             "SD_SendCommandWithPassword() PASSWORD SEND START",
                                             "SD_SendCommandWithPassword() PASSWORD SEND END",
                                             "SD_RcvInquireNumber() LOGIN START",
                                             "SD_RcvInquireNumber() LOGIN END >> LOGIN RESULT=0",
                                             "SD_GetScannerStatus() SCANNER STATUS START",
                                             "SD_GetScannerStatus() SCANNER STATUS END >> "
                                             "SCANNER STATUS=10003",
                                             " ===== END =====",
                                         }));
}

TEST_F(LoginLogTest, CancelledAdminLoginWritesNoEndLine)
{
    // The cancellation arrives while the login waits for its acknowledgement, so LOGIN START is
    // the last line: neither LOGIN END nor the closing END follows, unlike after a refusal.
    Script({{WL_CANCELLED}});
    Bytes data("a\0p", 3);
    uint32_t error = 0;
    ASSERT_EQ(SD_AdminLogin(reinterpret_cast<uint8_t *>(&data[0]), 3, &error), WL_CANCELLED);
    EXPECT_EQ(LinesOf("SD_AdminLogin()"), (std::vector<std::string>{
                                              " ===== START =====",
                                              "SD_SendCommandWithPassword() PASSWORD SEND START",
                                              "SD_SendCommandWithPassword() PASSWORD SEND END",
                                              "SD_RcvInquireNumber() LOGIN START",
                                          }));
}

TEST_F(LoginLogTest, LogoutsAndAccountLogin)
{
    Script({AckReply("20102", "1"), AckReply("20115", "1"), AckReply("20109", "1")});
    uint32_t error = 0;
    Bytes data("a\0p", 3);
    ASSERT_EQ(SD_UserLogout(&error), S_OK);
    ASSERT_EQ(SD_AdminLogout(&error), S_OK);
    ASSERT_EQ(SD_AccountLogin(reinterpret_cast<uint8_t *>(&data[0]), 3, &error), S_OK);
    // The logouts write only the outer pair, with no step lines between. The account login writes
    // nothing under its own name, even though it succeeds.
    const std::vector<std::string> startEnd = {" ===== START =====", " ===== END ====="};
    EXPECT_EQ(LinesOf("SD_UserLogout()"), startEnd);
    EXPECT_EQ(LinesOf("SD_AdminLogout()"), startEnd);
    EXPECT_TRUE(LinesOf("SD_AccountLogin()").empty());
}

TEST_F(LoginLogTest, LoginTypeSteps)
{
    // The 5 for the public user is logged as received, not as the 0 or 1 that ends up in the
    // record.
    Script({NumberReply("20002", "1"), NumberReply("20004", "2"), NumberReply("20006", "5")});
    _LOGINTYPE type{};
    uint32_t error = 0;
    ASSERT_EQ(SD_GetLoginType(&type, &error), S_OK);
    EXPECT_EQ(LinesOf("SD_GetLoginType()"),
              (std::vector<std::string>{
                  " ===== START =====",
                  "SD_InquireNumber() USER LOGIN START",
                  "SD_InquireNumber() USER LOGIN END >> LOGIN TYPE=1",
                  "SD_InquireNumber() ACCOUNT LOGIN START",
                  "SD_InquireNumber() ACCOUNT LOGIN END >> ACCOUNT LOGIN TYPE=2",
                  "SD_GetPublicUserSupport() PUBLIC USER SUPPORT START",
                  "SD_GetPublicUserSupport() PUBLIC USER SUPPORT END >> PUBLIC USER SUPPORT=5",
                  " ===== END =====",
              }));
}

TEST_F(LoginLogTest, LoginTypeRefusalClosesWithTheEndLine)
{
    Script(std::vector<ScriptedReply>{NumberReply("20002", "N")});
    // The refusal leads to a status read, which leaves no line under this function's name, and
    // USER LOGIN gets no END line. The outer END must still be there.
    Script(StatusReplies(0));
    _LOGINTYPE type{};
    uint32_t error = 0;
    ASSERT_EQ(SD_GetLoginType(&type, &error), S_FALSE);
    EXPECT_EQ(LinesOf("SD_GetLoginType()"),
              (std::vector<std::string>{" ===== START =====", "SD_InquireNumber() USER LOGIN START",
                                        " ===== END ====="}));
}

TEST_F(LoginLogTest, ChallengeLines)
{
    // Version 2 without SSL makes the md5 login fetch a challenge, so the upload lines and the
    // challenge line both appear.
    SetConnection(2, false);
    Script({ChallengeReply(kChallengeA)});
    int32_t size = 0;
    uint8_t *block = CreateLoginData("md5", "u", "p", &size);
    ASSERT_NE(block, nullptr);
    ReleaseLoginData(block, size);
    EXPECT_EQ(LinesOf("SD_GetChallengeValue()"),
              (std::vector<std::string>{"SD_Upload() START", "SD_Upload() END >> result=0"}));
    EXPECT_EQ(LinesOf("CreateLoginData()"),
              std::vector<std::string>{" Challenge=0x000102030405060708090a0b0c0d0e0f"});
}

// Every form in which a secret could show up in the log.
void AddForms(std::vector<Bytes> *forms, const Bytes &secret)
{
    forms->push_back(secret);
    // The search is case-sensitive, so hex is needed in both cases.
    forms->push_back(ToHex(secret));
    forms->push_back(ToHex(secret, true));
}

// The data bytes of a login command ESC *w<n><letter><data>.
Bytes LoginDataOf(const std::string &sent)
{
    // Skips ESC, '*' and 'w', then the count. For ESC *w3Lu\0p the loop stops at index 4, the 'L',
    // and the data starts at 5. The letter also keeps the loop from eating data that begins with a
    // digit.
    size_t at = 3;
    while (at < sent.size() && std::isdigit(static_cast<unsigned char>(sent[at])))
        ++at;
    return sent.substr(at + 1);
}

TEST_F(LoginLogTest, NoSecretReachesTheLog)
{
    const char userPassword[] = "Qz7!uPw8";
    const char accountPassword[] = "Kx4$aPw9";
    std::vector<Bytes> secrets;
    AddForms(&secrets, userPassword);
    AddForms(&secrets, accountPassword);
    AddForms(&secrets, kKeyA);
    AddForms(&secrets, kKeyB);
    AddForms(&secrets, DefaultDeviceKey());

    // Builds the replies for one full login with user type 1. A challenge reply, where there is
    // one, must come just before the acknowledgement of the login that uses it.
    const auto bothLogins = [](const std::vector<ScriptedReply> &userChallenge,
                               const std::vector<ScriptedReply> &accountChallenge,
                               const char *accountType) {
        std::vector<ScriptedReply> script = {NumberReply("20002", "1"),
                                             NumberReply("20004", accountType),
                                             NumberReply("20006", "0")};
        script.insert(script.end(), userChallenge.begin(), userChallenge.end());
        script.push_back(AckReply("20102", "1"));
        script.push_back(NumberReply("20005", "0"));
        script.insert(script.end(), accountChallenge.begin(), accountChallenge.end());
        script.push_back(AckReply("20109", "1"));
        return script;
    };
    // The connection and account type select the methods. Version 1 and SSL ask for no challenge,
    // so those scripts have none; account type 2 on version 2 without SSL gives des with the
    // challenge key.
    const struct {
        const char *name;
        int32_t version;
        bool ssl;
        std::vector<ScriptedReply> script;
    } runs[] = {
        {"des with the device key", 1, false, bothLogins({}, {}, "1")},
        {"md5 and des with challenge keys", 2, false,
         bothLogins({ChallengeReply(kChallengeA)}, {ChallengeReply(kChallengeB)}, "2")},
        {"md5 twice", 2, false,
         bothLogins({ChallengeReply(kChallengeB)}, {ChallengeReply(kChallengeA)}, "1")},
        {"clear text", 2, true, bothLogins({}, {}, "1")},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        scripted_transport::Reset();
        SetConnection(run.version, run.ssl);
        Script(run.script);
        ASSERT_EQ(SD_Login("alice", userPassword, "acct", accountPassword), S_OK);
        // The login data as sent, and its credential part.
        for (const std::string &sent : Writes()) {
            if (sent.compare(0, 3, Esc("*w")) != 0)
                continue;
            const Bytes data = LoginDataOf(sent);
            AddForms(&secrets, data);
            // Skips the name and its zero byte. Without a zero byte find gives npos, and adding 1
            // wraps to 0, so the whole data would be searched for again.
            AddForms(&secrets, data.substr(data.find('\0') + 1));
        }
    }
    // An administrator login with data the caller made.
    scripted_transport::Reset();
    Script({AckReply("20102", "1")});
    Bytes admin = Bytes("root\0", 5) + "Adm1n!pw";
    uint32_t error = 0;
    ASSERT_EQ(SD_AdminLogin(reinterpret_cast<uint8_t *>(&admin[0]),
                            static_cast<int32_t>(admin.size()), &error),
              S_OK);
    AddForms(&secrets, "Adm1n!pw");
    AddForms(&secrets, admin);

    const std::string log = Log();
    // Without this check an empty log would pass the search below.
    ASSERT_NE(log.find("Challenge=0x"), std::string::npos) << "the log ran";
    for (const Bytes &secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << "found " << ToHex(secret) << "\n" << log;
}

}  // namespace
