// tolvex login and logout end to end, and the device commands using the
// stored login: in a session without a keyring, through the file store (in
// the test's own configuration folder); with a Secret Service, through the
// keyring (those tests run inside with_secret_service.sh).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

namespace {

class CliLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string problem;
        sim_ = mfpsim::Simulator::Start(mfpsim::DefaultScenario(), mfpsim::SimulatorOptions(),
                                        &problem);
        ASSERT_NE(sim_, nullptr) << problem;
        keyring_ = std::getenv("QUARTO_TEST_SECRET_SERVICE") != nullptr;
        if (!keyring_) {
            // A session without a keyring: no bus to find one on.
            env_ = {{"DBUS_SESSION_BUS_ADDRESS", ""},
                    {"XDG_RUNTIME_DIR", dir_.path()},
                    {"XDG_CONFIG_HOME", dir_.file("config")}};
        }
    }

    // The tool with env_ and extra variables; TOLVEX_PASSWORD unset unless
    // given.
    ProgramRun Tool(const std::vector<std::string> &args,
                    const std::map<std::string, std::string> &extra = {},
                    const std::string &input = "")
    {
        std::vector<std::string> all = {TOLVEX_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::map<std::string, std::string> env = env_;
        env.insert(extra.begin(), extra.end());
        if (std::getenv("TOLVEX_PASSWORD") != nullptr)
            unsetenv("TOLVEX_PASSWORD");
        return RunProgram(all, dir_, env, input);
    }

    ProgramRun Info(const std::string &input = "")
    {
        return Tool({"info", "--host", sim_->address(), "--user", "demo"}, {}, input);
    }

    std::string CredentialsFile() const
    {
        const char *config = std::getenv("XDG_CONFIG_HOME");
        return (keyring_ ? std::string(config != nullptr ? config : "") : dir_.file("config")) +
               "/quarto/credentials";
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
    std::map<std::string, std::string> env_;
    bool keyring_ = false;
};

bool Exists(const std::string &path)
{
    struct stat seen;
    return stat(path.c_str(), &seen) == 0;
}

TEST_F(CliLoginTest, AStoredLoginSparesThePromptUntilLogout)
{
    if (keyring_)
        GTEST_SKIP() << "the file store's test";
    // Without a stored login and without a terminal, no password is to be had.
    const ProgramRun before = Info();
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_NE(before.err.find("tolvex login"), std::string::npos) << before.err;

    const ProgramRun login = Tool({"login", "--host", sim_->address(), "--user", "demo"},
                                  {{"TOLVEX_PASSWORD", "demo"}});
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
    if (keyring_)
        GTEST_SKIP() << "the file store's test";
    const ProgramRun login =
        Tool({"login", "--host", sim_->address(), "--user", "demo"}, {}, "wrong\n");
    EXPECT_EQ(login.exitCode, 0) << login.err;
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
    EXPECT_EQ(Tool({"info", "--host", sim_->address(), "--user", "demo"},
                   {{"TOLVEX_PASSWORD", "demo"}})
                  .exitCode,
              0);
    // The password is in no file as text.
    EXPECT_EQ(ReadTextFile(CredentialsFile()).find("wrong"), std::string::npos);
}

TEST_F(CliLoginTest, AFileOthersMayReadIsRefusedAndThePromptTakesOver)
{
    if (keyring_)
        GTEST_SKIP() << "the file store's test";
    ASSERT_EQ(Tool({"login", "--host", sim_->address(), "--user", "demo"},
                   {{"TOLVEX_PASSWORD", "demo"}})
                  .exitCode,
              0);
    ASSERT_EQ(chmod(CredentialsFile().c_str(), 0640), 0);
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
    const char *says;
};

TEST_F(CliLoginTest, LoginMistakes)
{
    const LoginUsageCase cases[] = {
        {"NoUser", {"login", "--host", "192.0.2.1"}, {{"TOLVEX_PASSWORD", "x"}}, "--user"},
        {"NoHost", {"logout"}, {}, "--host"},
        {"TooLong", {"login", "--host", "192.0.2.1", "--user", "u"}, {{"TOLVEX_PASSWORD", "123456789"}},
         "longer than the device takes"},
        {"NoPassword", {"login", "--host", "192.0.2.1", "--user", "u"}, {}, "no password"},
        {"ABlankHost", {"login", "--host", "a b", "--user", "u"}, {{"TOLVEX_PASSWORD", "x"}},
         "is no address"},
        {"APasswordOption", {"login", "--host", "192.0.2.1", "--user", "u", "--password", "x"},
         {},
         "--password"},
    };
    for (const LoginUsageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Tool(c.args, c.env);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(CredentialsFile()));
    }
}

TEST_F(CliLoginTest, WithAKeyringTheLoginGoesThere)
{
    if (!keyring_)
        GTEST_SKIP() << "runs inside with_secret_service.sh";
    const ProgramRun login = Tool({"login", "--host", sim_->address(), "--user", "demo"},
                                  {{"TOLVEX_PASSWORD", "demo"}});
    EXPECT_EQ(login.exitCode, 0) << login.err;
    EXPECT_NE(login.out.find("in the Secret Service"), std::string::npos) << login.out;
    EXPECT_FALSE(Exists(CredentialsFile()));

    const ProgramRun info = Info();
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");

    EXPECT_EQ(Tool({"logout", "--host", sim_->address()}).exitCode, 0);
    EXPECT_EQ(Info().exitCode, 2);
}

}  // namespace
