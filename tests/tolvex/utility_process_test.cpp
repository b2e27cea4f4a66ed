// CUtility::ExecProcess: a program started without a shell, its command line
// split by the Windows rules, and nothing waited for.
#include <gtest/gtest.h>

#include <string>

#include "scratch_dir.h"
#include "utility_child_support.h"
#include "utility_records.h"

namespace {

// Starts a child program through CUtility::ExecProcess and compares the arguments it received with
// the expected ones. Each case adds raw text to a command line that names a marker file; the child
// writes its arguments there, one to a line, and closes with "end". The test has to wait for that
// file itself, because a result of 1 says only that the program was started.
struct SplitCase {
    const char *name;
    std::string arguments;  // after "args MARKER"
    std::string expected;   // the lines the child writes
};

class ExecProcessTest : public ::testing::TestWithParam<SplitCase> {
protected:
    ScratchDir dir_;
};

TEST_P(ExecProcessTest, StartsTheProgramWithTheArgumentsSplitByTheWindowsRules)
{
    const std::string marker = dir_.file("marker.txt");
    // The marker path is quoted so that blanks in it cannot split it.
    const std::string command = ChildCommand("args \"" + marker + "\" " + GetParam().arguments);

    ASSERT_EQ(CUtility::ExecProcess(command.c_str()), 1);

    EXPECT_EQ(WaitForMarker(marker), GetParam().expected + "end\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExecProcessTest,
    ::testing::Values(SplitCase{"None", "", ""},
                      SplitCase{"BlanksAndTabsSeparate", "a  b\tc", "a\nb\nc\n"},
                      SplitCase{"QuotesKeepBlanks", "\"a b\" c", "a b\nc\n"},
                      SplitCase{"QuotesWithinAnArgument", "x\"a b\"y", "xa by\n"},
                      SplitCase{"EmptyQuotedArgument", "\"\" b", "\nb\n"},
                      SplitCase{"BackslashesAlone", "a\\\\b\\c", "a\\\\b\\c\n"},
                      SplitCase{"BackslashQuoteIsAQuote", "a\\\"b", "a\"b\n"},
                      SplitCase{"TwoBackslashesAndAQuote", "\"a\\\\\" b", "a\\\nb\n"},
                      SplitCase{"ThreeBackslashesAndAQuote", "a\\\\\\\"b", "a\\\"b\n"},
                      SplitCase{"NoShellMetacharacters", "$HOME ; | > `x` *",
                                "$HOME\n;\n|\n>\n`x`\n*\n"}),
    [](const ::testing::TestParamInfo<SplitCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(ExecProcess, MissingProgramOrEmptyCommandGivesZero)
{
    ScratchDir dir;
    const std::string missing = "\"" + dir.file("no-such-program") + "\" x";
    EXPECT_EQ(CUtility::ExecProcess(missing.c_str()), 0);
    EXPECT_EQ(CUtility::ExecProcess(""), 0);
    EXPECT_EQ(CUtility::ExecProcess(nullptr), 0);
}

}  // namespace
