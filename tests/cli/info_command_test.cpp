// tolvex info and status end to end: the tool, the library and the real
// transport against the device simulator on a loopback address of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

namespace {

// The default device: user "demo" with password "demo", interface 2.0.
const std::map<std::string, std::string> kDemoPassword = {{"TOLVEX_PASSWORD", "demo"}};

// Gives each test a running simulator of the default device, a scratch folder and a registry of
// its own. Tool runs the real program as a separate process, so whatever one run leaves for the
// next has to pass through files or the device.
class CliDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string problem;
        sim_ = mfpsim::Simulator::Start(mfpsim::DefaultScenario(), mfpsim::SimulatorOptions(),
                                        &problem);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use sim_
        // without checking it.
        ASSERT_NE(sim_, nullptr) << problem;
    }

    // An env that is passed replaces the default one instead of adding to it, so a test that gives
    // {} runs the tool without a password.
    ProgramRun Tool(const std::vector<std::string> &args,
                    const std::map<std::string, std::string> &env = kDemoPassword)
    {
        std::vector<std::string> all = {TOLVEX_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return RunProgram(all, dir_, env);
    }

    ScratchDir dir_;
    // Built from dir_, so it has to be declared after it; destruction runs the other way, and the
    // folder outlives both the registry and the simulator.
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

TEST_F(CliDeviceTest, InfoPrintsTheVersionTheNameAndTheCapabilities)
{
    // The build's install folder, which holds the configuration file.
    registry_.load(std::string("Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                               "\"V2_0\"=\"") +
                   QUARTO_INSTALL_FOLDER + "\"\n");
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The whole report is compared as one string, so a changed label, column width or line order
    // fails here.
    EXPECT_EQ(run.out, "Interface version:  2.0\n"
                       "Device name:        NORDVALE Quarto 4250\n"
                       "Target device code: 2\n"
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

// Without an install folder in the registry, the library takes the
// configuration file of its own build tree; files of the same names in the
// current folder never stand in for it.
TEST_F(CliDeviceTest, InfoWithoutAnInstallFolderFindsTheBuildsConfigurationFile)
{
    // The decoy gives the same device name the code 7. Had the library read it, the report would
    // show 7 instead of the 2 expected below.
    const std::string other = "SUPPORTED_DEVICE:NORDVALE Quarto 4250        7;\n";
    for (const std::string &folder : {dir_.path(), dir_.file("quarto")}) {
        std::filesystem::create_directories(folder + "/Impl/conf");
        WriteTextFile(folder + "/Impl/conf/Tolvex.conf", other);
    }
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device name:        NORDVALE Quarto 4250\n"
                           "Target device code: 2\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CliDeviceTest, InfoWithAnInstallFolderWithoutTheFileNamesNoTargetDeviceCode)
{
    // The folder named here is never created. An install folder that is set but lacks the file is
    // not made up for by the build tree's copy: the code becomes 0, and the command still
    // succeeds.
    registry_.load(std::string("Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n"
                               "\"V2_0\"=\"") +
                   dir_.file("nothing-here") + "\"\n");
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Target device code: 0 (none)\n"), std::string::npos) << run.out;
}

TEST_F(CliDeviceTest, InfoOverTlsRecordsTheDevicesKeyOnFirstUse)
{
    const ProgramRun run = Tool({"info", "--host", sim_->address(), "--ssl", "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device name:        NORDVALE Quarto 4250\n"), std::string::npos);
    // The fingerprint comes from the simulator itself and is looked for in the file after the tool
    // has ended, so the key was both received correctly and stored for later runs.
    EXPECT_NE(ReadTextFile(registry_.userFile()).find(sim_->keyFingerprint()), std::string::npos);
}

TEST_F(CliDeviceTest, StatusPrintsTheErrorStack)
{
    // Pushed into the running device after its start, so the depth of 1 below also shows that the
    // stack was empty before.
    sim_->WithModel([](mfpsim::DeviceModel &model) { model.PushError(10020); });

    const ProgramRun run = Tool({"status", "--host", sim_->address(), "--user", "demo"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Error stack depth:  1\nCurrent error:      10020 (the device refused the "
                       "record's binding)\n");
}

TEST_F(CliDeviceTest, AWrongPasswordIsALoginFailure)
{
    const ProgramRun run =
        Tool({"info", "--host", sim_->address(), "--user", "demo"}, {{"TOLVEX_PASSWORD", "wrong"}});

    // A refused login has its own exit code, 4, apart from the 3 that the connection failures in
    // the tests below give.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("the device refused the login"), std::string::npos) << run.err;
}

// The transport's limits, short: a read slice of 100 ms, a reply limit of
// 300 ms (the tool's library waits 1 s between its reads).
const char kShortLimits[] = "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                            "\"ReadSliceMs\"=dword:00000064\n"
                            "\"ReplyLimitMs\"=dword:0000012c\n";

// One fault to put on the simulator and what the tool has to make of it. The cause is looked for
// as a part of standard error, so other text may surround it.
struct ConnectFaultCase {
    const char *name;
    mfpsim::FaultAction action;
    std::optional<uint32_t> code;  // the request whose reply it hits; none: every one
    int exitCode;
    const char *cause;
};

// A device that fails in the connect: the cause reaches the user, and only
// a refused login is a login failure (exit 4).
const ConnectFaultCase kConnectFaultCases[] = {
    {"silent", mfpsim::FaultAction::Stall, std::nullopt, 3,
     "the link opened, but the device stopped answering (no byte for 0.3 s)"},
    {"closes", mfpsim::FaultAction::CloseAfter, 1042, 3,
     "the link opened, but the device closed the connection"},
    {"malformed", mfpsim::FaultAction::Malformed, 1042, 3,
     "the device answered a request of the connect with a malformed or empty reply"},
    {"malformed capability record", mfpsim::FaultAction::Malformed, 4, 3,
     "the device answered a request of the connect with a malformed or empty reply"},
};

TEST_F(CliDeviceTest, TheCauseOfAFailedConnectReachesTheUser)
{
    // Has to be loaded before the tool runs: the "0.3 s" in the silent case's message is the reply
    // limit set here, 0x12c = 300 ms.
    registry_.load(kShortLimits);
    for (const ConnectFaultCase &c : kConnectFaultCases) {
        SCOPED_TRACE(c.name);
        // One simulator serves all the rows, so the fault of the row before is removed first and
        // cannot hit this one.
        sim_->ClearFaults();
        mfpsim::Fault fault;
        fault.action = c.action;
        fault.code = c.code;
        // Narrows the fault to one kind of upload for the row with code 4. An empty optional
        // compares unequal to 4, so the silent row, which has no code, leaves uploadKind alone as
        // the 1042 rows do.
        if (c.code == 4u)
            fault.uploadKind = 258;
        sim_->AddFault(fault);

        const ProgramRun run = Tool({"info", "--host", sim_->address(), "--user", "demo"});

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.cause), std::string::npos) << run.err;
        // Even in a fault during the connect the user must not be sent looking for a wrong
        // password, so the word may not appear at all.
        EXPECT_EQ(run.err.find("login"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The device's name as TerminalText shows it: a name in Japanese shows, a
// window title sequence and a C1 control do not.
TEST_F(CliDeviceTest, InfoShowsTheNameAsTextFitForATerminal)
{
    mfpsim::Scenario scenario;
    std::string problem;
    ASSERT_TRUE(mfpsim::ParseScenario(
        R"({"interface_version": {"major": 2, "minor": 0},
            "device_information": {"name": "\u53f0\u548c \u001b]0;x\u0007MFP\u009b"},
            "capabilities": {"max_x_resolution": 600, "max_y_resolution": 600},
            "login": {"user_login_type": 0, "account_login_type": 0}})",
        &scenario, &problem))
        << problem;
    // Stops the default device from SetUp first; the assignment alone would start the new
    // simulator while the old one was still running.
    sim_.reset();
    sim_ = mfpsim::Simulator::Start(scenario, mfpsim::SimulatorOptions(), &problem);
    ASSERT_NE(sim_, nullptr) << problem;

    // Both login types in the scenario are 0, and the tool is run with neither a user nor a
    // password.
    const ProgramRun run = Tool({"info", "--host", sim_->address()}, {});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Device name:        \xe5\x8f\xb0\xe5\x92\x8c ?MFP?\n"),
              std::string::npos)
        << run.out;
}

// A device whose answers no real device gives: a fault of the device, not
// a report to print.
TEST_F(CliDeviceTest, ImplausibleAnswersAreAFaultOfTheDevice)
{
    // Each row spoils one section and keeps the other two plausible, so the text in what can come
    // only from the section under test.
    const struct {
        const char *name;
        const char *sections;  // interface version, information, capabilities
        const char *what;
    } cases[] = {
        {"version 0",
         R"("interface_version": {"major": 0, "minor": 0},
            "device_information": {"name": "NORDVALE Quarto 4250"},
            "capabilities": {"max_x_resolution": 600, "max_y_resolution": 600})",
         "(interface version 0.0)"},
        {"no name",
         R"("interface_version": {"major": 2, "minor": 0},
            "device_information": {"name": ""},
            "capabilities": {"max_x_resolution": 600, "max_y_resolution": 600})",
         "(an empty device name)"},
        {"no capabilities",
         R"("interface_version": {"major": 2, "minor": 0},
            "device_information": {"name": "NORDVALE Quarto 4250"},
            "capabilities": {})",
         "(resolutions of 0 to 0 by 0 to 0 dpi)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mfpsim::Scenario scenario;
        std::string problem;
        // The rows hold only the inner members of the JSON object; the braces and the login
        // section, the same for every row, are added here.
        ASSERT_TRUE(mfpsim::ParseScenario(
            std::string("{") + c.sections +
                R"(, "login": {"user_login_type": 0, "account_login_type": 0}})",
            &scenario, &problem))
            << problem;
        sim_.reset();
        sim_ = mfpsim::Simulator::Start(scenario, mfpsim::SimulatorOptions(), &problem);
        ASSERT_NE(sim_, nullptr) << problem;

        const ProgramRun run = Tool({"info", "--host", sim_->address()}, {});

        EXPECT_EQ(run.exitCode, 3) << run.err;
        // The message quotes the offending value. With an empty capabilities section all four
        // resolution limits read as 0, hence "0 to 0 by 0 to 0 dpi".
        EXPECT_NE(run.err.find(std::string("the device's answers are implausible ") + c.what),
                  std::string::npos)
            << run.err;
        // Nothing is printed, not even the plausible parts, so the answers have to be checked
        // before the report begins.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliDeviceTest, NoDeviceListeningIsAConnectionFailure)
{
    // Copied first, because sim_ is null after the reset and could no longer be asked for its
    // address.
    const std::string address = sim_->address();
    sim_.reset();  // its ports close

    const ProgramRun run = Tool({"status", "--host", address});

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("transport error -4"), std::string::npos) << run.err;
}

TEST_F(CliDeviceTest, TheLibraryOfTheNextProcessFollowsTheLogSwitch)
{
    const std::string logFile = dir_.file("TwainDriverLibrary.log");
    // This process has ended before the next one starts, so the switch must be stored outside the
    // process for info to see it.
    ASSERT_EQ(Tool({"log", "on"}).exitCode, 0);
    ASSERT_EQ(Tool({"info", "--host", sim_->address(), "--user", "demo"}).exitCode, 0);
    const std::string log = ReadTextFile(logFile);
    EXPECT_NE(log.find("SD_ConnectDevice() ND_SetUsingSSL() SSL=OFF"), std::string::npos);
    EXPECT_NE(log.find("SD_GetDeviceCapabilities() PAPERSIZE TYPE CAPS=0x3"), std::string::npos);
    // The password never reaches the log.
    EXPECT_EQ(log.find("demo"), std::string::npos);

    ASSERT_EQ(Tool({"log", "off"}).exitCode, 0);
    ASSERT_EQ(Tool({"info", "--host", sim_->address(), "--user", "demo"}).exitCode, 0);
    // Compared with the text read before the switch went off: the second info run may neither add
    // to the log nor empty it.
    EXPECT_EQ(ReadTextFile(logFile), log);
}

}  // namespace
