// The library's own writer m_Log, as the load step creates it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "log_test_support.h"
#include "state_module.h"

namespace {

struct LoadCase {
    const char *title;
    const char *values;
    bool logs;
};

// Names the case in test output.
void PrintTo(const LoadCase &c, std::ostream *out)
{
    *out << c.title;
}

const LoadCase kLoadCases[] = {
    {"OwnSwitchOn", "\"Tolvex\"=dword:00000001", true},
    {"AllOn", "\"All\"=dword:00000001", true},
    {"OtherModuleOn", "\"Ravel\"=dword:00000001", false},
    {"AllOffOverridesOwnSwitch", "\"All\"=dword:00000000\n\"Tolvex\"=dword:00000001", false},
};

class ModuleLog : public ::testing::TestWithParam<LoadCase> {};

// The load step creates m_Log for "TwainDriverLibrary.log" in the current
// directory, appending, switched by the "Tolvex" value.
TEST_P(ModuleLog, LoadStepCreatesTheLibrarysWriter)
{
    const LoadCase &c = GetParam();
    LogScratch scratch(c.values);
    {
        CurrentDirectoryScope inScratch(scratch.dir.path());
        SD_AttachProcess();
        EXPECT_EQ(m_Log.WriteLog(kTolvexModuleName, "SD_Test()", nullptr, "loaded %d", 1),
                  c.logs ? 1 : 0);
    }
    const std::string content = ReadLogFile(scratch.dir.file("TwainDriverLibrary.log"));
    if (c.logs)
        EXPECT_NE(content.find(" (Tolvex.dll) SD_Test()  loaded 1\n"), std::string::npos);
    else
        EXPECT_EQ(CountFilesOtherThanRegistry(scratch.dir.path()), 0);
}

INSTANTIATE_TEST_SUITE_P(Tolvex, ModuleLog, ::testing::ValuesIn(kLoadCases),
                         [](const auto &case_info) { return std::string(case_info.param.title); });

}  // namespace
