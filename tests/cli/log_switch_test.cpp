// tolvex log on|off|status against a registry of the test's own: the value
// written and what status reports. That the library of the next process
// follows the switch is shown against the simulator (info_command_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// Each test runs the built tool as a child process against registry files of its own and judges it
// by exit code, printed text and the registry file left on disk. A TestRegistry is made over a
// fresh scratch folder and, where a test needs a starting state, loaded with text. The child finds
// that registry through the environment it inherits, so the registry object has to exist before
// Log is called. Nothing carries over between tests, but within one test the runs build on each
// other through the registry file.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\n";

// The action goes to the tool unchecked. No variables are added for the child, so the registry it
// sees is the one set up in this process.
ProgramRun Log(const ScratchDir &dir, const std::string &action)
{
    return RunProgram({TOLVEX_CLI_PATH, "log", action}, dir);
}

TEST(CliLog, OnAndOffWriteTheModuleValueAndStatusShowsIt)
{
    ScratchDir dir;
    TestRegistry registry(dir);

    // Nothing was loaded, so this is the state before any switch: a missing value counts as off
    // and is still a success, not an error.
    ProgramRun run = Log(dir, "status");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"Tolvex\": absent"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("log is off"), std::string::npos) << run.out;

    run = Log(dir, "on");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Looks into the file itself, so the stored value is proven apart from what status says about
    // it.
    EXPECT_NE(ReadTextFile(registry.machineFile()).find("\"Tolvex\"=dword:00000001"),
              std::string::npos);
    run = Log(dir, "status");
    EXPECT_NE(run.out.find("\"Tolvex\": 1 (on)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("log is on"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("TwainDriverLibrary.log"), std::string::npos) << run.out;

    run = Log(dir, "off");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Off stores a zero and does not remove the value, so afterwards the value is present and 0,
    // not "absent" as at the start.
    EXPECT_NE(ReadTextFile(registry.machineFile()).find("\"Tolvex\"=dword:00000000"),
              std::string::npos);
    EXPECT_NE(run.out.find("log is off"), std::string::npos) << run.out;
}

TEST(CliLog, StatusTellsWhenAllDecidesForEveryModule)
{
    // The values are lines put under the key of kHeader; shows is a fragment that the output of
    // status must contain.
    struct Case {
        std::string values;
        std::string shows;
    };
    // The first two cases give the two values opposite settings, so the text can only match if
    // "All" wins: All 0 with Tolvex 1 must report off. The third has no "All" and shows that 2
    // also counts as on, not just 1.
    const std::vector<Case> cases = {
        {"\"All\"=dword:00000000\n\"Tolvex\"=dword:00000001\n", "log is off (\"All\" decides"},
        {"\"All\"=dword:00000001\n\"Tolvex\"=dword:00000000\n", "log is on (\"All\" decides"},
        {"\"Tolvex\"=dword:00000002\n", "log is on from"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        ScratchDir dir;
        TestRegistry registry(dir);
        // The header ends with the key's line and a line break, so the appended values belong to
        // that key.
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
    // The conversion to std::string is needed because two character arrays cannot be joined with
    // +. The four backslashes in the source are two in the file, which is how the registry text
    // format writes one.
    registry.load(std::string(kHeader) + "\"V2_0\"=\"C:\\\\Quarto\"\n");

    EXPECT_EQ(Log(dir, "on").exitCode, 0);

    const std::string text = ReadTextFile(registry.machineFile());
    EXPECT_NE(text.find("\"V2_0\"=\"C:\\\\Quarto\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Tolvex\"=dword:00000001"), std::string::npos) << text;
}

TEST(CliLog, OnAndOffKeepAHandWrittenFileAsItWas)
{
    // Written by an administrator: a comment, a typo, a line left
    // unfinished, the user's section, CRLF line ends.
    const std::string before = "Windows Registry Editor Version 5.00\r\n"
                               "\r\n"
                               "; Logs of the scanner libraries: set Tolvex to 1.\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\r\n"
                               "\"Broken\"=dwrd:1\r\n"
                               "\"Unfinished\"=\"C:\\\\Quarto\r\n"
                               "\r\n"
                               "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK]\r\n"
                               "\"Tolvex\"=dword:00000000\r\n";
    // The same text as before with one line more. The new value goes after the last line of the
    // machine's section and ahead of the blank line, ends in CRLF like its neighbours, and leaves
    // the user's own "Tolvex" at 0.
    const std::string on = "Windows Registry Editor Version 5.00\r\n"
                           "\r\n"
                           "; Logs of the scanner libraries: set Tolvex to 1.\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK]\r\n"
                           "\"Broken\"=dwrd:1\r\n"
                           "\"Unfinished\"=\"C:\\\\Quarto\r\n"
                           "\"Tolvex\"=dword:00000001\r\n"
                           "\r\n"
                           "[HKEY_CURRENT_USER\\SOFTWARE\\NORDVALE\\Quarto_SDK]\r\n"
                           "\"Tolvex\"=dword:00000000\r\n";
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(before);

    EXPECT_EQ(Log(dir, "on").exitCode, 0);
    // Compares the whole file, so a repaired typo, a lost comment or a changed line end would fail
    // here.
    EXPECT_EQ(ReadTextFile(registry.machineFile()), on);
    EXPECT_EQ(Log(dir, "off").exitCode, 0);
    std::string off = on;
    // The first match is the line that log on added, since the user's section holds a zero. Both
    // texts are 14 characters long (6 for "dword:" and 8 digits), so the rest keeps its place.
    off.replace(off.find("dword:00000001"), 14, "dword:00000000");
    EXPECT_EQ(ReadTextFile(registry.machineFile()), off);
    // The user's registry file still has to hold the loaded text, so both switches write the
    // machine's file alone.
    EXPECT_EQ(ReadTextFile(registry.userFile()), before);
}

// As a user who may not write the machine's registry file, log on names the
// file and why, and changes nothing. Run as root, the tool runs as "nobody"
// (root may write anything).
TEST(CliLog, OnAsAUserWhoMayNotWriteNamesTheFileAndWhy)
{
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(std::string(kHeader) + "\"Tolvex\"=dword:00000000\n");
    const std::string before = ReadTextFile(registry.machineFile());
    // The file readable to everyone, its folder writable to its owner alone.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(registry.machineFile().c_str(), 0644), 0);
    // The program is started by path without a search, so the wrapper put in front for root needs
    // its full path. The "--" ends the wrapper's options and leaves "log on" to the tool.
    std::vector<std::string> args = {TOLVEX_CLI_PATH, "log", "on"};
    if (geteuid() == 0)
        args.insert(args.begin(),
                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
    else
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);

    const ProgramRun run = RunProgram(args, dir);
    // Gives the owner full access again before the checks, because entries of a folder can only be
    // removed with write permission on it.
    chmod(dir.path().c_str(), 0700);

    // A failed write has a code of its own, apart from the 2 of usage errors.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.err, "tolvex: log on: the registry value \"Tolvex\" could not be written to the "
                       "registry file \"" +
                           registry.machineFile() +
                           "\": this user may not write it or its folder (run as root, or "
                           "point QUARTO_REGISTRY_FILE at a file you may write)\n");
    EXPECT_EQ(ReadTextFile(registry.machineFile()), before);
}

}  // namespace
