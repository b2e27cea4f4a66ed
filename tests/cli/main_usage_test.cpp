// The tolvex tool's command line: usage errors give exit code 2 and one
// explaining line before anything is connected; help gives 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "test_registry.h"

namespace {

// Runs the built tool with many command lines and compares exit code, standard output and standard
// error with what a table expects. Mistakes are listed as data and go one by one through
// ExpectUsageError, which wants code 2, a fitting message and an empty standard output. The help
// tests want code 0 and look for words that must, or must not, be in the text. Each run has its
// own scratch folder, so no case depends on an earlier one.
struct UsageCase {
    const char *name;
    std::vector<std::string> args;  // after the program
    // Set for the child on top of the inherited variables; the cases on password length use it, as
    // the command line takes no password.
    std::map<std::string, std::string> env;
    // A fragment is enough, so the rest of the message can be reworded without touching the table.
    std::string errorContains;
};

// Checks one mistake from start to end. The checks do not stop at the first failure, so one run
// shows a wrong code and a wrong message together.
void ExpectUsageError(const UsageCase &c)
{
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    TestRegistry registry(dir);
    std::vector<std::string> args = {TOLVEX_CLI_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const ProgramRun run = RunProgram(args, dir, c.env);

    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find(c.errorContains), std::string::npos) << run.err;
    // The message belongs on standard error alone; a caller that reads standard output gets
    // nothing it could take for a result.
    EXPECT_EQ(run.out, "");
    // Nothing was connected, so the library wrote no log.
    EXPECT_EQ(ReadTextFile(dir.file("TwainDriverLibrary.log")), "");
}

TEST(CliUsage, MistakesOnTheCommandLineExitWithTwo)
{
    // A word far from every command gets the general message, while a near miss such as "scna"
    // gets a suggestion. For "--documnet=2" the name before the equals sign is what gets matched.
    // The limits are tested one past the edge: "123456789" is 9 bytes where 8 are allowed. Where
    // no password can be had, standard input is the empty default of RunProgram.
    const std::vector<UsageCase> cases = {
        {"no command", {}, {}, "subcommand is required"},
        {"unknown command", {"frobnicate"}, {}, "subcommand is required"},
        {"a command's typo", {"scna"}, {}, "unknown command \"scna\"; did you mean \"scan\"?"},
        {"another command's typo", {"fecth"}, {}, "did you mean \"fetch\"?"},
        {"an option's typo",
         {"scan", "--host", "127.0.0.1", "--resoluton", "150"},
         {},
         "unknown option \"--resoluton\" of scan; did you mean \"--resolution\"?"},
        {"an option's typo with its value",
         {"fetch", "--box=1", "--documnet=2"},
         {},
         "did you mean \"--document\"?"},
        {"info without --host", {"info"}, {}, "--host is required"},
        {"status without --host", {"status", "--ssl"}, {}, "--host is required"},
        {"a password on the command line",
         {"info", "--host", "127.0.0.1", "--password", "x"},
         {},
         "--password"},
        {"log without an action", {"log"}, {}, "action"},
        {"log with another action", {"log", "maybe"}, {}, "maybe"},
        {"a host with a blank", {"info", "--host", "127.0.0.1 x"}, {}, "is no address"},
        {"a host with its port", {"info", "--host", "[::1]:59158"}, {}, "is no address"},
        {"a host too long", {"info", "--host", std::string(256, 'h')}, {}, "is no address"},
        {"a user without a password to be had",
         {"info", "--host", "127.0.0.1", "--user", "u"},
         {},
         "no password could be read"},
        {"a password over 8 bytes",
         {"info", "--host", "127.0.0.1", "--user", "u"},
         {{"TOLVEX_PASSWORD", "123456789"}},
         "at most 8 bytes"},
        {"an account password over 8 bytes",
         {"status", "--host", "::1", "--account", "a"},
         {{"TOLVEX_ACCOUNT_PASSWORD", "123456789"}},
         "at most 8 bytes"},
    };
    for (const UsageCase &c : cases)
        ExpectUsageError(c);
}

TEST(CliUsage, HelpOfEachCommandExitsWithZero)
{
    // All mentions have to appear in the standard output of the one run.
    struct HelpCase {
        std::vector<std::string> args;
        std::vector<std::string> mentions;
    };
    // The line break in "port\n11003" is part of the expected text, so it fixes where the help
    // wraps; rewording that passage can move the break and fail this case.
    const std::vector<HelpCase> cases = {
        {{"--help"}, {"info", "status", "log", "Exit codes"}},
        {{"info", "--help"}, {"--host", "--ssl", "--user", "--account", "TOLVEX_PASSWORD"}},
        {{"status", "--help"}, {"--host", "TOLVEX_ACCOUNT_PASSWORD", "4 login failure"}},
        {{"log", "--help"}, {"TwainDriverLibrary.log", "Quarto_SDK", "next program"}},
        {{"scan", "--help"}, {"--host", "--resolution", "TOLVEX_PASSWORD", "Exit codes"}},
        {{"discover", "--help"},
         {"--type", "urn:schemas-nordvale-com:device:QuartoMFP:1", "--sync", "port\n11003"}},
        {{"boxes", "--help"}, {"--host", "TOLVEX_PASSWORD", "Exit codes"}},
        {{"documents", "--help"}, {"--box", "TOLVEX_BOX_PASSWORD", "Exit codes"}},
        {{"fetch", "--help"}, {"--document", "--pages", "TOLVEX_BOX_PASSWORD", "Exit codes"}},
        {{"delete", "--help"}, {"--document", "--yes", "TOLVEX_BOX_PASSWORD", "Exit codes"}},
        {{"jobs", "--help"}, {"--host", "TOLVEX_PASSWORD", "Exit codes"}},
    };
    for (const HelpCase &c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {TOLVEX_CLI_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunProgram(args, dir);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const std::string &mention : c.mentions)
            EXPECT_NE(run.out.find(mention), std::string::npos) << mention << "\n" << run.out;
    }
}

TEST(CliUsage, VersionPrintsTheToolsVersion)
{
    ScratchDir dir;
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "--version"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with".
    EXPECT_EQ(run.out.rfind("tolvex ", 0), 0u) << run.out;
    // Any digit will do, so a new version number needs no change here.
    EXPECT_NE(run.out.find_first_of("0123456789"), std::string::npos) << run.out;
}

// Every help text shows values as the words they take (--mode
// color|gray|lineart), never the parser's notation of its checks.
TEST(CliUsage, HelpShowsChoicesAsWords)
{
    // The search respects case and also matches inside words: "text" in a description passes, but
    // capitals such as "HINT" would fail because of "INT".
    const std::vector<std::string> internals = {"ENUM", "->", "INT",         "FLOAT",    "TEXT",
                                                "{",    "}",  "NONNEGATIVE", "POSITIVE", " in ["};
    // A new command has to be added to this list by hand, and to the one in
    // HelpListsEveryCommandInOrder.
    for (const char *command : {"info", "status", "scan", "log", "discover", "boxes", "documents",
                                "fetch", "delete", "jobs"}) {
        ScratchDir dir;
        const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, command, "--help"}, dir);
        SCOPED_TRACE(command);
        // Stops the whole test, since the absence of words in the output of a failed run would
        // prove nothing.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const std::string &internal : internals)
            EXPECT_EQ(run.out.find(internal), std::string::npos) << internal << "\n" << run.out;
    }
    ScratchDir dir;
    const ProgramRun scan = RunProgram({TOLVEX_CLI_PATH, "scan", "--help"}, dir);
    // The forbidden words could also be avoided by saying nothing, so the choices are looked for
    // in the form a user types them.
    for (const char *words : {"--mode color|gray|lineart", "--source flatbed|adf|adf-duplex",
                              "--format png|tiff|jpeg|pdf|pnm|bmp|raw", "--size a4|letter|legal",
                              "--resolution DPI", "colour"})
        EXPECT_NE(scan.out.find(words), std::string::npos) << words << "\n" << scan.out;
}

// "colour" and "grey" are the modes' other spellings: the command line
// takes them and goes on to the next check.
TEST(CliUsage, TheModesOtherSpellingsAreTaken)
{
    // The capitals in "COLOR" show that case does not matter.
    for (const char *mode : {"colour", "grey", "COLOR"}) {
        ScratchDir dir;
        // The file name is wrong on purpose, so the run ends at a later check and needs no device.
        // A refused mode would also give code 2, so only the message about "x.gif" shows that the
        // mode was taken.
        const ProgramRun run = RunProgram(
            {TOLVEX_CLI_PATH, "scan", "--host", "127.0.0.1", "--mode", mode, "-o", "x.gif"}, dir);
        SCOPED_TRACE(mode);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("\"x.gif\": the name does not say a format"), std::string::npos)
            << run.err;
    }
}

// The help listing names every command once, in the order of the command
// table, each at the start of its own line.
TEST(CliUsage, HelpListsEveryCommandInOrder)
{
    ScratchDir dir;
    const ProgramRun run = RunProgram({TOLVEX_CLI_PATH, "--help"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Starts at the heading, so command names in the usage text above it do not count.
    size_t from = run.out.find("Subcommands:\n");
    ASSERT_NE(from, std::string::npos) << run.out;
    for (const char *command : {"info", "status", "scan", "log", "discover", "boxes", "documents",
                                "fetch", "delete", "jobs"}) {
        // The line break and two blanks tie the name to the start of an entry, and the blank after
        // it keeps a longer name from matching.
        const size_t at = run.out.find("\n  " + std::string(command) + " ", from);
        ASSERT_NE(at, std::string::npos) << command << "\n" << run.out;
        // Moves past this entry's line break, so the next command must come later. If scan were
        // listed before status, the search for it would start behind it and find nothing.
        from = at + 1;
    }
}

}  // namespace
