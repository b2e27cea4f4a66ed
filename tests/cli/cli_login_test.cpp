// tolvex login and logout end to end, and the device commands using the
// stored login, in a session without a keyring: through the file store (in
// the test's own configuration folder). The keyring's case is
// cli_login_keyring_test.cpp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "cli_login_fixture.h"

namespace {

// Drives login, logout and info as separate child processes, so a password can pass from one to
// the next only through what the tool stores. The fixture starts a simulator before each test and
// points the tool at a configuration folder in the scratch directory, which all runs of that test
// share. The tests cover the stored login's life from login to logout, its rank against the prompt
// and TOLVEX_PASSWORD, a credentials file with loose permissions, and mistakes that must store
// nothing.
TEST_F(CliLoginTest, AStoredLoginSparesThePromptUntilLogout)
{
    // Without a stored login and without a terminal, no password is to be had.
    const ProgramRun before = Info();
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_NE(before.err.find("tolvex login"), std::string::npos) << before.err;

    const ProgramRun login =
        Tool({"login", "--host", sim_->address(), "--user", "demo"}, {{"TOLVEX_PASSWORD", "demo"}});
    EXPECT_EQ(login.exitCode, 0) << login.err;
    EXPECT_EQ(login.out, "Stored the password of demo at " + sim_->address() + " in " +
                             CredentialsFile() + ".\n");

    const ProgramRun info = Info();
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");  // no prompt
    EXPECT_NE(info.out.find("Device name:        NORDVALE Quarto 4250"), std::string::npos);

    const ProgramRun logout = Tool({"logout", "--host", sim_->address()});
    EXPECT_EQ(logout.exitCode, 0) << logout.err;
    EXPECT_EQ(Info().exitCode, 2);
    EXPECT_EQ(Tool({"logout", "--host", sim_->address()}).out,
              "No login was stored for " + sim_->address() + ".\n");
}

TEST_F(CliLoginTest, LoginAsksOnceAndTheEnvironmentStillComesFirst)
{
    // The password comes from standard input, as no TOLVEX_PASSWORD is given. Login succeeds even
    // with a wrong one; it is the later info that the device refuses.
    const ProgramRun login =
        Tool({"login", "--host", sim_->address(), "--user", "demo"}, {}, "wrong\n");
    EXPECT_EQ(login.exitCode, 0) << login.err;
    // Comparing the whole of standard error shows that the prompt appears once and nothing else is
    // printed.
    EXPECT_EQ(login.err, "user password for demo at " + sim_->address() + ": ");

    // The stored password is refused: the tool says it was the stored one.
    const ProgramRun refused = Info();
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_NE(refused.err.find("the password was the one stored for demo at " + sim_->address()),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("'tolvex login --host " + sim_->address() + " --user demo'"),
              std::string::npos);
    // TOLVEX_PASSWORD wins over the store.
    EXPECT_EQ(
        Tool({"info", "--host", sim_->address(), "--user", "demo"}, {{"TOLVEX_PASSWORD", "demo"}})
            .exitCode,
        0);
    // The password is in no file as text.
    EXPECT_EQ(ReadTextFile(CredentialsFile()).find("wrong"), std::string::npos);
}

TEST_F(CliLoginTest, AFileOthersMayReadIsRefusedAndThePromptTakesOver)
{
    // An assertion, since the chmod below needs the credentials file to exist.
    ASSERT_EQ(
        Tool({"login", "--host", sim_->address(), "--user", "demo"}, {{"TOLVEX_PASSWORD", "demo"}})
            .exitCode,
        0);
    // Mode 0640 lets the group read the file, which is enough for the tool to pass it over.
    ASSERT_EQ(chmod(CredentialsFile().c_str(), 0640), 0);
    // The stored and the typed password are both "demo", so exit code 0 alone does not tell which
    // was used; the warning and the prompt checked below do.
    const ProgramRun info = Info("demo\n");
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.err.find("may be read or written by others (mode 0640); it is not used until "
                            "only its owner may: chmod 600 " +
                            CredentialsFile()),
              std::string::npos)
        << info.err;
    EXPECT_NE(info.err.find("user password for demo: "), std::string::npos) << info.err;
}

struct LoginUsageCase {
    const char *name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    // Text that standard error must contain; the exit code is 2 for every case and so has no
    // field.
    const char *says;
};

TEST_F(CliLoginTest, LoginMistakes)
{
    // The TooLong password has nine characters. NoPassword sets no variable and gets empty
    // standard input, so neither source yields one.
    const LoginUsageCase cases[] = {
        {"NoUser", {"login", "--host", "192.0.2.1"}, {{"TOLVEX_PASSWORD", "x"}}, "--user"},
        {"NoHost", {"logout"}, {}, "--host"},
        {"TooLong",
         {"login", "--host", "192.0.2.1", "--user", "u"},
         {{"TOLVEX_PASSWORD", "123456789"}},
         "longer than the device takes"},
        {"NoPassword", {"login", "--host", "192.0.2.1", "--user", "u"}, {}, "no password"},
        {"ABlankHost",
         {"login", "--host", "a b", "--user", "u"},
         {{"TOLVEX_PASSWORD", "x"}},
         "is no address"},
        {"APasswordOption",
         {"login", "--host", "192.0.2.1", "--user", "u", "--password", "x"},
         {},
         "--password"},
    };
    for (const LoginUsageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.args, c.env);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The cases share one configuration folder, so a file stored by one would also fail those
        // after it; the first failing trace names the culprit.
        EXPECT_FALSE(Exists(CredentialsFile()));
    }
}

}  // namespace
