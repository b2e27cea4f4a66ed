// A Windows command line split into arguments by the C runtime's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

// One command line and the arguments expected from it, the program name first.
struct SplitCase {
    const char *name;
    std::string line;
    std::vector<std::string> arguments;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, SplitsAsTheWindowsRuntimeDoes)
{
    // Comparing whole vectors checks number, order and text at once, so a lost empty argument
    // shows as well.
    EXPECT_EQ(host::SplitCommandLine(GetParam().line), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", " \t ", {}},
        SplitCase{"ProgramAlone", "prog", {"prog"}},
        SplitCase{"LeadingBlanks", "  prog a", {"prog", "a"}},
        SplitCase{"QuotedProgramWithBlanks",
                  "\"C:\\Program Files\\x.exe\" a",
                  {"C:\\Program Files\\x.exe", "a"}},
        SplitCase{"ProgramKeepsBackslashesBeforeAQuote", "\"C:\\dir\\\\\" a", {"C:\\dir\\\\", "a"}},
        SplitCase{"BlanksAndTabs", "p a\t\tb  c", {"p", "a", "b", "c"}},
        SplitCase{"QuotedBlank", "p \"a b\"", {"p", "a b"}},
        SplitCase{"QuoteInsideAnArgument", "p a\"b c\"d", {"p", "ab cd"}},
        SplitCase{"EmptyQuoted", "p \"\" \"\"", {"p", "", ""}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "p \"a b", {"p", "a b"}},
        SplitCase{"BackslashesAlone", "p a\\b\\\\c", {"p", "a\\b\\\\c"}},
        SplitCase{"OneBackslashQuote", "p a\\\"b", {"p", "a\"b"}},
        SplitCase{"TwoBackslashesQuote", "p \"a\\\\\" b", {"p", "a\\", "b"}},
        SplitCase{"ThreeBackslashesQuote", "p a\\\\\\\"b", {"p", "a\\\"b"}},
        SplitCase{"DoubledQuoteInsideQuotes", "p \"a\"\"b\"", {"p", "a\"b"}},
        SplitCase{"TrailingBackslashes", "p a\\\\", {"p", "a\\\\"}}),
    [](const ::testing::TestParamInfo<SplitCase> &case_info) {
        // The name becomes part of the test's name, where GoogleTest takes only letters, digits
        // and underscores; hence no blanks in the rows.
        return std::string(case_info.param.name);
    });

}  // namespace
