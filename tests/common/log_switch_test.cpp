// The registry switch: "All" decides alone when present, else the module's
// own value; absent key or values leave logging off.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "log_writer.h"
#include "log_test_support.h"

namespace {

// One registry content and the answer it must give. The same expected number serves for the flag
// lookup, for the result of WriteLog and, compared with 1, for IsEnabled.
struct SwitchCase {
    const char *title;
    std::string registryText;
    int expected;
};

// Names the case in test output.
void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << c.title;
}

// A null argument leaves the value's line out altogether, which is a different case from a value
// of zero: Values(nullptr, kOn) turns logging on, Values(kOff, kOn) keeps it off.
std::string Values(const char *all, const char *module)
{
    std::string lines;
    if (all != nullptr)
        lines += std::string("\"All\"=dword:") + all + "\n";
    if (module != nullptr)
        lines += std::string("\"Tolvex\"=dword:") + module + "\n";
    return SwitchRegistry(lines);
}

const char kOff[] = "00000000";
const char kOn[] = "00000001";

// The flag is brought down to 0 or 1 and is not the stored number: 80000000, which is negative as
// a signed 32-bit value, and the bytes 02,00,00,00 both have to give 1.
const SwitchCase kSwitchCases[] = {
    {"AllOnModuleOn", Values(kOn, kOn), 1},
    {"AllOnModuleOff", Values(kOn, kOff), 1},
    {"AllOnModuleAbsent", Values(kOn, nullptr), 1},
    {"AllOffModuleOn", Values(kOff, kOn), 0},
    {"AllOffModuleOff", Values(kOff, kOff), 0},
    {"AllOffModuleAbsent", Values(kOff, nullptr), 0},
    {"AllAbsentModuleOn", Values(nullptr, kOn), 1},
    {"AllAbsentModuleOff", Values(nullptr, kOff), 0},
    {"BothAbsent", Values(nullptr, nullptr), 0},
    {"KeyAbsent", RegistryWithoutSwitchKey(), 0},
    {"AnyNonzeroIsOn", Values(nullptr, "80000000"), 1},
    {"OtherModuleOnly", SwitchRegistry("\"Ravel\"=dword:00000001"), 0},
    // The type is not examined: four bytes of any type are a number.
    {"BinaryFourBytes", SwitchRegistry("\"All\"=hex:02,00,00,00"), 1},
    {"BinaryFourZeroBytes", SwitchRegistry("\"All\"=hex:00,00,00,00\n\"Tolvex\"=dword:00000001"),
     0},
};

class LogSwitch : public ::testing::TestWithParam<SwitchCase> {};

// The registry has to be loaded before the writer is constructed, since the switch is read at that
// point. The log file is looked at as well as the return value, so a line written in spite of a 0
// would show.
TEST_P(LogSwitch, DecidesWhetherLinesAreWritten)
{
    const SwitchCase &c = GetParam();
    ScratchDir dir;
    TestRegistry registry(dir);
    registry.load(c.registryText);
    const std::string logFile = dir.file("switch.log");

    CLogwriter writer(logFile.c_str(), "a", "Tolvex");
    EXPECT_EQ(writer.FindLogFlag("Tolvex"), c.expected);
    EXPECT_EQ(writer.IsEnabled(), c.expected == 1);
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", "Test()", nullptr, "line %d", 1), c.expected);
    EXPECT_EQ(ReadLogFile(logFile).empty(), c.expected == 0);
}

INSTANTIATE_TEST_SUITE_P(Registry, LogSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

// The lookup works on a writer that was never created. The last call proves that "All" is on, so
// the two zeros before it come from the name alone.
TEST(LogSwitchName, NullOrEmptyModuleNameIsOffEvenWithAllOn)
{
    LogScratch scratch("\"All\"=dword:00000001");
    CLogwriter writer;
    EXPECT_EQ(writer.FindLogFlag(nullptr), 0);
    EXPECT_EQ(writer.FindLogFlag(""), 0);
    EXPECT_EQ(writer.FindLogFlag("Tolvex"), 1);
}

TEST(LogSwitchName, IsReadOnlyWhenTheWriterIsCreated)
{
    LogScratch scratch("\"Tolvex\"=dword:00000000");
    const std::string logFile = scratch.dir.file("late.log");
    CLogwriter writer(logFile.c_str(), "a", "Tolvex");

    // Turning the value on now does not reach the existing writer, which goes on with the 0 it
    // found when it was constructed.
    scratch.registry.load(SwitchRegistry("\"Tolvex\"=dword:00000001"));
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", nullptr, nullptr, "before %d", 1), 0);

    // Creating the writer again, even with the same arguments, reads the switch afresh.
    writer.Create(logFile.c_str(), "a", "Tolvex");
    EXPECT_EQ(writer.WriteLog("Tolvex.dll", nullptr, nullptr, "after %d", 2), 1);
    EXPECT_NE(ReadLogFile(logFile).find("after 2"), std::string::npos);
}

}  // namespace
