// tolvex info and status end to end: the tool, the library and the real
// transport against the device simulator on a loopback address of its own.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

namespace {

// The default device: user "demo" with password "demo", interface 2.0.
const std::map<std::string, std::string> kDemoPassword = {{"TOLVEX_PASSWORD", "demo"}};

class CliDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string problem;
        sim_ = mfpsim::Simulator::Start(mfpsim::DefaultScenario(), mfpsim::SimulatorOptions(),
                                        &problem);
        ASSERT_NE(sim_, nullptr) << problem;
    }

    ProgramRun Tool(const std::vector<std::string> &args,
                    const std::map<std::string, std::string> &env = kDemoPassword)
    {
        std::vector<std::string> all = {TOLVEX_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(all, dir_, env);
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

TEST_F(CliDeviceTest, InfoPrintsTheVersionTheNameAndTheCapabilities)
{
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Interface version:  2.0\n"
              "Device name:        NORDVALE Quarto 4250\n"
              "Capabilities:\n"
              "  Horizontal resolution   75 to 600 dpi\n"
              "  Vertical resolution     75 to 600 dpi\n"
              "  Document feeder         yes\n"
              "  Two-sided scanning      yes\n"
              "  Pixel types             0 (black-and-white) 1 (gray) 2 (colour)\n"
              "  Density adjustment      0 to 100\n"
              "  Scan modes              0 1 2 3 4 5 6 7 8\n"
              "  Compression modes       0 (none) 129 130 131\n"
              "  Paper size types        0x0003\n");
}

TEST_F(CliDeviceTest, InfoOverTlsRecordsTheDevicesKeyOnFirstUse)
{
    const ProgramRun run =
        Tool({"info", "--host", sim_->address(), "--ssl", "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device name:        NORDVALE Quarto 4250\n"), std::string::npos);
    EXPECT_NE(ReadTextFile(registry_.userFile()).find(sim_->keyFingerprint()), std::string::npos);
}

TEST_F(CliDeviceTest, StatusPrintsTheErrorStack)
{
    sim_->WithModel([](mfpsim::DeviceModel &model) { model.PushError(10020); });

    const ProgramRun run = Tool({"status", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Error stack depth:  1\nCurrent error:      10020\n");
}

TEST_F(CliDeviceTest, AWrongPasswordIsALoginFailure)
{
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"},
                                {{"TOLVEX_PASSWORD", "wrong"}});

    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("login"), std::string::npos) << run.err;
}

TEST_F(CliDeviceTest, NoDeviceListeningIsAConnectionFailure)
{
    const std::string address = sim_->address();
    sim_.reset();  // its ports close

    const ProgramRun run = Tool({"status", "--host", address});

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("transport error -4"), std::string::npos) << run.err;
}

TEST_F(CliDeviceTest, TheLibraryOfTheNextProcessFollowsTheLogSwitch)
{
    const std::string logFile = dir_.file("TwainDriverLibrary.log");
    ASSERT_EQ(Tool({"log", "on"}).exitCode, 0);
    ASSERT_EQ(Tool({"info", "--host", sim_->address(), "--user", "demo"}).exitCode, 0);
    const std::string log = ReadTextFile(logFile);
    EXPECT_NE(log.find("SD_ConnectDevice() ND_SetUsingSSL() SSL=OFF"), std::string::npos);
    EXPECT_NE(log.find("SD_GetDeviceCapabilities() PAPERSIZE TYPE CAPS=0x3"), std::string::npos);
    // The password never reaches the log.
    EXPECT_EQ(log.find("demo"), std::string::npos);

    ASSERT_EQ(Tool({"log", "off"}).exitCode, 0);
    ASSERT_EQ(Tool({"info", "--host", sim_->address(), "--user", "demo"}).exitCode, 0);
    EXPECT_EQ(ReadTextFile(logFile), log);
}

}  // namespace
