// tolvex log on|off|status against a registry of the test's own: the value
// written and what status reports. That the library of the next process
// follows the switch is shown against the simulator (info_command_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

constexpr char kHeader[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n";

ProgramRun Log(const ScratchDir &dir, const std::string &action)
{
    return RunProgram({TOLVEX_CLI_PATH, "log", action}, dir);
}

TEST(CliLog, OnAndOffWriteTheModuleValueAndStatusShowsIt)
{
    ScratchDir dir;
    TestRegistry registry(dir);

    ProgramRun run = Log(dir, "status");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Tolvex\": absent"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("log is off"), std::string::npos) << run.out;

    run = Log(dir, "on");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadTextFile(registry.machineFile()).find("\"Tolvex\"=dword:00000001"),
              std::string::npos);
    run = Log(dir, "status");
    EXPECT_NE(run.out.find("\"Tolvex\": 1 (on)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("log is on"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("TwainDriverLibrary.log"), std::string::npos) << run.out;

    run = Log(dir, "off");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadTextFile(registry.machineFile()).find("\"Tolvex\"=dword:00000000"),
              std::string::npos);
    EXPECT_NE(run.out.find("log is off"), std::string::npos) << run.out;
}

TEST(CliLog, StatusTellsWhenAllDecidesForEveryModule)
{
    struct Case {
        std::string values;
        std::string shows;
    };
    const std::vector<Case> cases = {
        {"\"All\"=dword:00000000\n\"Tolvex\"=dword:00000001\n", "log is off (\"All\" decides"},
        {"\"All\"=dword:00000001\n\"Tolvex\"=dword:00000000\n", "log is on (\"All\" decides"},
        {"\"Tolvex\"=dword:00000002\n", "log is on from"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        ScratchDir dir;
        TestRegistry registry(dir);
        registry.load(kHeader + c.values);
        const ProgramRun run = Log(dir, "status");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
    }
}

TEST(CliLog, OnKeepsTheOtherValuesOfTheKey)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(std::string(kHeader) + "\"V2_0\"=\"C:\\\\Quarto\"\n");

    EXPECT_EQ(Log(dir, "on").exitCode, 0);

    const std::string text = ReadTextFile(registry.machineFile());
    EXPECT_NE(text.find("\"V2_0\"=\"C:\\\\Quarto\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Tolvex\"=dword:00000001"), std::string::npos) << text;
}

}  // namespace
