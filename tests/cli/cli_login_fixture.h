// The fixture of the tolvex login tests: the simulator, and the tool run
// with the environment of a session without a keyring (the file store in the
// test's own configuration folder), or, inside with_secret_service.sh
// (QUARTO_TEST_SECRET_SERVICE set), with the session's keyring.
#ifndef QUARTO_TEST_CLI_LOGIN_FIXTURE_H
#define QUARTO_TEST_CLI_LOGIN_FIXTURE_H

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

inline bool Exists(const std::string &path)
{
    struct stat seen;
    return stat(path.c_str(), &seen) == 0;
}

#endif
