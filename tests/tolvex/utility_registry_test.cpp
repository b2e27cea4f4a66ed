// CUtility's registry readers and writer against the test's own registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "registry_value_writer.h"
#include "test_registry.h"
#include "utility_records.h"

namespace {

// Loads one key with values of several types before each test and reads them back through the
// routines for dwords, multi-strings and texts. A routine returns 0 with the data, or 1 with the
// reason in GetLastError, and the failing reads of numbers and multi-strings must leave the
// caller's variable untouched. Successful multi-string reads hand over allocated memory, which
// Texts copies and frees. This path must stay the same as the one in kValues, since SetUp adds
// further values to the loaded key.
const char kKey[] = "SOFTWARE\\NORDVALE\\QuartoUtilityTest";

// 0x2a is the 42 that RegIntTest expects. hex(4) stores "Short" with the dword type but only two
// bytes, so it passes a check of the type and fails one of the size.
const char kValues[] = "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\QuartoUtilityTest]\n"
                       "\"Number\"=dword:0000002a\n"
                       "\"Text\"=\"abc\"\n"
                       "\"Short\"=hex(4):01,02\n";

class UtilityRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry_.load(kValues);
        // Two texts and the closing NUL; one text without the closing NUL;
        // nothing at all.
        ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Two", REG_MULTI_SZ,
                                       MultiStringData({"one", "two"})));
        // The length 4 takes in the literal's own NUL: the text is ended, the list is not.
        ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "OneOpen", REG_MULTI_SZ,
                                       std::string("one", 4)));
        ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Empty", REG_MULTI_SZ, ""));
    }

    // getRegMultiStrData's texts, freed.
    static std::vector<std::string> Texts(RegMultiStr *rms)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < rms->count; ++i) {
            // Copied before the free on the next line, as the pointer is dead afterwards.
            texts.push_back(rms->strings[i]);
            std::free(rms->strings[i]);
        }
        // The array goes last because it holds the pointers to the texts. With a count of 0 the
        // loop does nothing and only this call is left, which also accepts null.
        std::free(rms->strings);
        return texts;
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
};

struct IntCase {
    const char *name;
    const char *subKey;
    const char *valueName;
    int32_t result;
    uint32_t lastError;  // when result is 1
};

class RegIntTest : public UtilityRegistryTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(RegIntTest, ReadsOnlyADwordAndLeavesTheCodeOtherwise)
{
    // Differs from the stored 42, so one starting value shows both that a success writes and that
    // a failure does not.
    uint32_t data = 7;
    SetLastError(0);
    EXPECT_EQ(
        CUtility::getRegIntData(HKEY_LOCAL_MACHINE, GetParam().subKey, GetParam().valueName, &data),
        GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_EQ(data, 42u);
    } else {
        EXPECT_EQ(GetLastError(), GetParam().lastError);
        EXPECT_EQ(data, 7u) << "untouched on failure";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RegIntTest,
    ::testing::Values(IntCase{"Dword", kKey, "Number", 0, 0},
                      IntCase{"Text", kKey, "Text", 1, ERROR_INVALID_DATA},
                      IntCase{"ShortDword", kKey, "Short", 1, ERROR_INVALID_DATA},
                      IntCase{"MissingValue", kKey, "Absent", 1, ERROR_FILE_NOT_FOUND},
                      IntCase{"MissingKey", "SOFTWARE\\NORDVALE\\Absent", "Number", 1,
                              ERROR_FILE_NOT_FOUND}),
    [](const ::testing::TestParamInfo<IntCase> &case_info) {
        return std::string(case_info.param.name);
    });

struct MultiCase {
    const char *name;
    const char *valueName;
    std::vector<std::string> texts;
};

class RegMultiTest : public UtilityRegistryTest, public ::testing::WithParamInterface<MultiCase> {};

TEST_P(RegMultiTest, SplitsAtEveryNul)
{
    // A count of -1 can't come from a successful read, so the count compared below must have been
    // set by the call.
    RegMultiStr rms = {nullptr, -1};
    ASSERT_EQ(CUtility::getRegMultiStrData(HKEY_LOCAL_MACHINE, kKey, GetParam().valueName, &rms),
              0);
    EXPECT_EQ(Texts(&rms), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RegMultiTest,
    ::testing::Values(MultiCase{"TwoTextsGiveThree", "Two", {"one", "two", ""}},
                      MultiCase{"WithoutTheClosingNul", "OneOpen", {"one"}},
                      MultiCase{"Empty", "Empty", {}}),
    [](const ::testing::TestParamInfo<MultiCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(UtilityRegistryTest, MultiStringOfWrongTypeOrTooLongFails)
{
    RegMultiStr rms = {nullptr, -1};
    EXPECT_EQ(CUtility::getRegMultiStrData(HKEY_LOCAL_MACHINE, kKey, "Text", &rms), 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    // Still the starting value, so there is nothing to free after a failure.
    EXPECT_EQ(rms.count, -1);

    // 301 bytes: beyond the 256 that are read.
    const std::string text(149, 'a');
    // Each text takes 150 bytes with its NUL, and the closing NUL makes 301. The value is refused
    // as a whole, not cut to the part that would fit.
    ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Long", REG_MULTI_SZ,
                                   MultiStringData({text, text})));
    EXPECT_EQ(CUtility::getRegMultiStrData(HKEY_LOCAL_MACHINE, kKey, "Long", &rms), 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(rms.count, -1);
}

TEST_F(UtilityRegistryTest, WrittenTextReadsBackAndCreatesTheKey)
{
    // This subkey is not in kValues, so the write succeeds only if setRegStrData creates it.
    const char *subKey = "SOFTWARE\\NORDVALE\\QuartoUtilityTest\\New";
    ASSERT_EQ(CUtility::setRegStrData(HKEY_LOCAL_MACHINE, subKey, "Folder", "C:\\Quarto"), 0);

    char text[64] = {};
    ASSERT_EQ(CUtility::getRegStrData(HKEY_LOCAL_MACHINE, subKey, "Folder", text, sizeof text), 0);
    EXPECT_STREQ(text, "C:\\Quarto");

    DWORD type = REG_NONE, size = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // With no data buffer the query returns just the type and the size in bytes, which
    // getRegStrData does not reveal.
    EXPECT_EQ(RegQueryValueExA(key, "Folder", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // C:\Quarto has 9 characters, so 10 shows that the NUL was stored with it.
    EXPECT_EQ(size, 10u) << "the text and its NUL";
}

}  // namespace
