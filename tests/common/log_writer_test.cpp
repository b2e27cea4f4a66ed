// The line a writer appends: layout to the byte, missing fields, the cut of
// an over-long line, and where nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <ostream>
#include <string>

#include "log_writer.h"
#include "log_test_support.h"

namespace {

// Turns on the one module the tests name, with no "All" value, so the writer must be given the
// matching module name to log.
const char kSwitchOn[] = "\"Tolvex\"=dword:00000001";

// "[Quarto SDK] YYYY-MM-DD hh:mm:ss ": what opens every line.
const size_t kHeadLength = 13 + 19 + 1;

// Checks that content is exactly one line with a valid head and gives the
// text between the head and the line feed.
std::string TailOfOnlyLine(const std::string &content)
{
    // The ASSERT macros need a function that returns void, so the size is expected here and then
    // tested again. The early return keeps back() and substr() below off a text that is too short.
    EXPECT_GE(content.size(), kHeadLength + 1);
    if (content.size() < kHeadLength + 1)
        return {};
    EXPECT_EQ(content.back(), '\n');
    // The first line feed being also the last character proves that there is exactly one line.
    EXPECT_EQ(content.find('\n'), content.size() - 1) << "more than one line";

    static const std::regex kHead(
        R"(\[Quarto SDK\] (\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) )");
    std::smatch head;
    const std::string headText = content.substr(0, kHeadLength);
    EXPECT_TRUE(std::regex_match(headText, head, kHead)) << headText;
    // A full match has 7 entries, the whole text and six groups. After a failed match there are
    // none, and std::stoi would throw on the empty text, so the ranges are checked only when the
    // head matched.
    if (head.size() == 7) {
        EXPECT_GE(std::stoi(head[2]), 1);
        EXPECT_LE(std::stoi(head[2]), 12);
        EXPECT_GE(std::stoi(head[3]), 1);
        EXPECT_LE(std::stoi(head[3]), 31);
        EXPECT_LE(std::stoi(head[4]), 23);
        EXPECT_LE(std::stoi(head[5]), 59);
        // Seconds may reach 60, as the C library's tm_sec allows for a leap second.
        EXPECT_LE(std::stoi(head[6]), 60);
    }
    // Takes away the head in front and one character more at the end, the line feed.
    return content.substr(kHeadLength, content.size() - kHeadLength - 1);
}

// One call of WriteLog and the text it must leave after the head. Null and empty fields are
// separate cases that have to come out the same.
struct FieldCase {
    const char *title;
    const char *module;
    const char *caller;
    const char *callee;
    const char *format;  // given one argument: "ESC*a300R"
    const char *expectedTail;
};

// Names the case in test output.
void PrintTo(const FieldCase &c, std::ostream *out)
{
    *out << c.title;
}

// Module in brackets, caller, callee and message are joined by single blanks, and a missing field
// keeps its blank though the brackets go with the module name. With everything missing, four
// blanks remain: three separators and the one that stands for a null or empty format.
const FieldCase kFieldCases[] = {
    {"AllFields", "Tolvex.dll", "SD_SendCommand()", "ND_Write()", "SEND COMMAND=%s",
     "(Tolvex.dll) SD_SendCommand() ND_Write() SEND COMMAND=\x1b*a300R"},
    {"NullModule", nullptr, "SD_SendCommand()", "ND_Write()", "%s",
     " SD_SendCommand() ND_Write() \x1b*a300R"},
    {"EmptyModule", "", "SD_SendCommand()", "ND_Write()", "%s",
     " SD_SendCommand() ND_Write() \x1b*a300R"},
    {"NullCaller", "Tolvex.dll", nullptr, "ND_Write()", "%s",
     "(Tolvex.dll)  ND_Write() \x1b*a300R"},
    {"EmptyCaller", "Tolvex.dll", "", "ND_Write()", "%s", "(Tolvex.dll)  ND_Write() \x1b*a300R"},
    {"NullCallee", "Tolvex.dll", "SD_SendCommand()", nullptr, "%s",
     "(Tolvex.dll) SD_SendCommand()  \x1b*a300R"},
    {"EmptyCallee", "Tolvex.dll", "SD_SendCommand()", "", "%s",
     "(Tolvex.dll) SD_SendCommand()  \x1b*a300R"},
    // A null or empty format is a single blank; its argument is ignored.
    {"NullFormat", "Tolvex.dll", "SD_SendCommand()", "ND_Write()", nullptr,
     "(Tolvex.dll) SD_SendCommand() ND_Write()  "},
    {"EmptyFormat", "Tolvex.dll", "SD_SendCommand()", "ND_Write()", "",
     "(Tolvex.dll) SD_SendCommand() ND_Write()  "},
    {"NothingButTheHead", nullptr, nullptr, nullptr, nullptr, "    "},
    {"FormatWithoutConversions", "Tolvex.dll", "SD_ConnectDevice()", nullptr, "CONNECT",
     "(Tolvex.dll) SD_ConnectDevice()  CONNECT"},
};

class LogLineFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LogLineFields, LayOutTheLine)
{
    const FieldCase &c = GetParam();
    LogScratch scratch(kSwitchOn);
    const std::string logFile = scratch.dir.file("fields.log");
    CLogwriter writer(logFile.c_str(), "a", "Tolvex");

    // The same argument goes to every format, also to those without a conversion. Surplus
    // arguments are ignored by printf-style formatting, so one call serves the whole table.
    ASSERT_EQ(writer.WriteLog(c.module, c.caller, c.callee, c.format, "\x1b*a300R"), 1);
    EXPECT_EQ(TailOfOnlyLine(ReadLogFile(logFile)), c.expectedTail);
}

INSTANTIATE_TEST_SUITE_P(Writer, LogLineFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

TEST(LogLine, FormatsLikePrintfAndAppendsLineAfterLine)
{
    LogScratch scratch(kSwitchOn);
    const std::string logFile = scratch.dir.file("append.log");
    // The file exists with text in it before the writer is made, so truncating instead of
    // appending would lose "earlier".
    WriteTextFile(logFile, "earlier\n");
    CLogwriter writer(logFile.c_str(), "a", "Tolvex");

    ASSERT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "N=%d X=0x%x S=%s", -7, 255u, "t"), 1);
    // %05.1f pads 3.5 with zeros to a width of five, giving 003.5, and %% leaves a single percent
    // sign.
    ASSERT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "%05.1f%%", 3.5), 1);

    const std::string content = ReadLogFile(logFile);
    ASSERT_EQ(content.rfind("earlier\n", 0), 0u);
    // "earlier" and its line feed take 8 characters, so the first new line starts at 8 and the
    // second just after the next line feed. Each is then checked by itself as an only line.
    const size_t second = content.find('\n', 8) + 1;
    EXPECT_EQ(TailOfOnlyLine(content.substr(8, second - 8)),
              "(Tolvex.dll) A() B() N=-7 X=0xff S=t");
    EXPECT_EQ(TailOfOnlyLine(content.substr(second)), "(Tolvex.dll) A() B() 003.5%");
}

// The lengths of the module name and the message, from which the test builds both texts, and the
// length of the line they must produce.
struct LengthCase {
    const char *title;
    size_t moduleLength;
    size_t messageLength;
    size_t expectedLineLength;  // without the line feed
};

// Names the case in test output.
void PrintTo(const LengthCase &c, std::ostream *out)
{
    *out << c.title;
}

// "(M) C() D() " takes 12 characters after the head.
const size_t kShortFields = kHeadLength + 12;

// The fixed part is 33 characters of head and 12 of short fields, 45 in all. A message of 977 thus
// gives a line of 1022, 978 gives 1023, and with 979 the last character is lost. In the last case
// the module name alone passes the limit, so neither caller, callee nor message appears.
const LengthCase kLengthCases[] = {
    {"OneBelowTheLimit", 1, 1022 - kShortFields, 1022},
    {"AtTheLimit", 1, 1023 - kShortFields, 1023},
    {"OneOverTheLimit", 1, 1024 - kShortFields, 1023},
    {"FarOverTheLimit", 1, 5000, 1023},
    {"ModuleNameFillsTheBuffer", 3000, 10, 1023},
};

class LogLineLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LogLineLength, IsCutAt1023CharactersBeforeTheLineFeed)
{
    const LengthCase &c = GetParam();
    LogScratch scratch(kSwitchOn);
    const std::string logFile = scratch.dir.file("long.log");
    CLogwriter writer(logFile.c_str(), "a", "Tolvex");
    const std::string module(c.moduleLength, 'M');
    const std::string message(c.messageLength, 'x');

    // An over-long line still counts as written: the result is 1 and not a failure.
    ASSERT_EQ(writer.WriteLog(module.c_str(), "C()", "D()", "%s", message.c_str()), 1);

    const std::string content = ReadLogFile(logFile);
    const std::string tail = TailOfOnlyLine(content);
    // The line feed is added after the cut and is never cut off itself, so the longest line takes
    // 1024 bytes in the file.
    EXPECT_EQ(content.size(), c.expectedLineLength + 1);
    const std::string whole = "(" + module + ") C() D() " + message;
    // What remains must be an unchanged beginning of the full line. At the limit that is 1023 - 33
    // = 990 characters after the head.
    EXPECT_EQ(tail, whole.substr(0, c.expectedLineLength - kHeadLength));
}

INSTANTIATE_TEST_SUITE_P(Writer, LogLineLength, ::testing::ValuesIn(kLengthCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

TEST(LogLine, RelativeFileNameResolvesAgainstTheCurrentDirectory)
{
    LogScratch scratch(kSwitchOn);
    {
        // The writer is both constructed and used while the scratch folder is current, so the test
        // does not depend on which of the two moments resolves the name.
        CurrentDirectoryScope inScratch(scratch.dir.path());
        CLogwriter writer("relative.log", "a", "Tolvex");
        ASSERT_EQ(writer.WriteLog("Tolvex.dll", nullptr, nullptr, "here %d", 1), 1);
    }
    EXPECT_NE(ReadLogFile(scratch.dir.file("relative.log")).find("here 1"), std::string::npos);
}

TEST(LogLine, FileNameIsCutTo255Characters)
{
    LogScratch scratch(kSwitchOn);
    const std::string folder = scratch.dir.path() + "/";
    // With the folder below 200 characters, the cut at 255 falls inside the run of 'n' and not in
    // the folder part, where it would name a different folder.
    ASSERT_LT(folder.size(), 200u);
    // The full path is 300 characters long, so the cut drops the last 45 of them.
    const std::string longName = folder + std::string(300 - folder.size(), 'n');
    CLogwriter writer(longName.c_str(), "a", "Tolvex");

    ASSERT_EQ(writer.WriteLog("Tolvex.dll", nullptr, nullptr, "cut %d", 1), 1);
    EXPECT_NE(ReadLogFile(longName.substr(0, 255)).find("cut 1"), std::string::npos);
}

TEST(LogLine, NeverCreatedWriterWritesNothing)
{
    // "All" is on, so the switch cannot be the reason for the silence: a writer without a file
    // name and module stays off until it is created.
    LogScratch scratch("\"All\"=dword:00000001");
    // A file made under a relative name would land in the scratch folder, where the count below
    // finds it.
    CurrentDirectoryScope inScratch(scratch.dir.path());
    CLogwriter writer;
    EXPECT_FALSE(writer.IsEnabled());
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "%s", "nothing"), 0);
    EXPECT_EQ(CountFilesOtherThanRegistry(scratch.dir.path()), 0);
}

TEST(LogLine, SwitchedOffWriterTouchesNoFile)
{
    LogScratch scratch("\"Tolvex\"=dword:00000000");
    const std::string logFile = scratch.dir.file("off.log");
    CLogwriter writer(logFile.c_str(), "a", "Tolvex");
    // Opening the log directly is refused too while the switch is off, and must not create the
    // file either.
    EXPECT_EQ(writer.OpenLog(logFile.c_str(), "a"), 0);
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "%s", "nothing"), 0);
    EXPECT_FALSE(std::filesystem::exists(logFile));
}

// The writer's global is constant initialised: its default state must be a
// constant expression.
constexpr CLogwriter kConstantWriter;

TEST(LogLine, DefaultWriterIsAConstantWithLoggingOff)
{
    EXPECT_FALSE(kConstantWriter.IsEnabled());
}

// The file name is a function because the scratch folder is known only once the test runs, while
// the table is built before that. The lambdas capture nothing, so they convert to plain function
// pointers.
struct UnopenableCase {
    const char *title;
    std::string (*fileName)(const ScratchDir &);
    const char *mode;
};

// Names the case in test output.
void PrintTo(const UnopenableCase &c, std::ostream *out)
{
    *out << c.title;
}

// Each row fails in a different way: the folder is not made on demand, a folder cannot be opened
// for appending, an empty name names nothing, "r" does not create a file, and an empty mode is no
// mode at all.
const UnopenableCase kUnopenableCases[] = {
    {"MissingFolder", [](const ScratchDir &d) { return d.file("missing/log.txt"); }, "a"},
    {"NameIsAFolder", [](const ScratchDir &d) { return d.path(); }, "a"},
    {"EmptyName", [](const ScratchDir &) { return std::string(); }, "a"},
    {"ReadModeOnMissingFile", [](const ScratchDir &d) { return d.file("none.log"); }, "r"},
    {"EmptyMode", [](const ScratchDir &d) { return d.file("none.log"); }, ""},
};

class LogLineUnopenable : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(LogLineUnopenable, GivesZeroAndWritesNothing)
{
    const UnopenableCase &c = GetParam();
    LogScratch scratch(kSwitchOn);
    const std::string logFile = c.fileName(scratch.dir);
    CLogwriter writer(logFile.c_str(), c.mode, "Tolvex");
    // The writer counts as enabled though its file cannot be opened, because enabling follows the
    // registry switch alone. This makes sure that the 0 below comes from the failed opening.
    ASSERT_TRUE(writer.IsEnabled());

    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "%s", "lost"), 0);
    EXPECT_EQ(CountFilesOtherThanRegistry(scratch.dir.path()), 0);
    // The writer stays usable once the file can be opened.
    writer.Create(scratch.dir.file("later.log").c_str(), "a", "Tolvex");
    // One failure is not remembered: given a name that can be opened, the same writer logs again.
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "A()", "B()", "%s", "kept"), 1);
}

INSTANTIATE_TEST_SUITE_P(Writer, LogLineUnopenable, ::testing::ValuesIn(kUnopenableCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

}  // namespace
