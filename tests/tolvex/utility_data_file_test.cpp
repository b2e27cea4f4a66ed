// The device data file reader: which lines are data lines, what a value is,
// the bounds of the bounded reader and the allocation of the unbounded one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "utility_records.h"

namespace {

struct StartsCase {
    const char *name;
    const char *line;
    const char *key;
    int32_t expected;
};

class StartsWithTest : public ::testing::TestWithParam<StartsCase> {};

TEST_P(StartsWithTest, MatchesTheWholeKeyFollowedByTheColon)
{
    // The colon has to follow the key directly, so a longer name, a blank or another case gives 0.
    // An empty key is legal and matches a line that starts with the colon.
    EXPECT_EQ(CUtility::startsWithEx(GetParam().line, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, StartsWithTest,
                         ::testing::Values(StartsCase{"KeyAndColon", "KEY:v;", "KEY", 1},
                                           StartsCase{"KeyAndColonOnly", "KEY:", "KEY", 1},
                                           StartsCase{"LongerName", "KEYS:v;", "KEY", 0},
                                           StartsCase{"BlankBeforeColon", "KEY :v;", "KEY", 0},
                                           StartsCase{"BlankBeforeKey", " KEY:v;", "KEY", 0},
                                           StartsCase{"OtherCase", "key:v;", "KEY", 0},
                                           StartsCase{"LineShorterThanKey", "KE", "KEY", 0},
                                           StartsCase{"EmptyKeyAndColon", ":v;", "", 1},
                                           StartsCase{"NullLine", nullptr, "KEY", 0},
                                           StartsCase{"NullKey", "KEY:v;", nullptr, 0}),
                         [](const ::testing::TestParamInfo<StartsCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

struct ValueCase {
    const char *name;
    std::string line;
    int32_t expected;
    std::string value;  // when expected is 1
};

class GetValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(GetValueTest, CopiesFromBehindTheBlanksUpToTheSemicolon)
{
    // Eight bytes more than the reader may use, all set to x, to catch a write past the capacity
    // and to show whether a failed call touched the buffer.
    char value[kDDFValueCapacity + 8];
    std::memset(value, 'x', sizeof value);
    EXPECT_EQ(CUtility::getValueEx(GetParam().line.c_str(), value), GetParam().expected);
    if (GetParam().expected == 1)
        EXPECT_EQ(std::string(value), GetParam().value);
    else
        EXPECT_EQ(value[0], 'x') << "the buffer is left alone";
    // Never past the 512 bytes.
    for (size_t i = kDDFValueCapacity; i < sizeof value; ++i)
        EXPECT_EQ(value[i], 'x');
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GetValueTest,
    ::testing::Values(
        ValueCase{"Plain", "K:abc;", 1, "abc"}, ValueCase{"BlanksSkipped", "K: \t abc;", 1, "abc"},
        ValueCase{"InnerAndTrailingBlanksKept", "K:a b  ;", 1, "a b  "},
        ValueCase{"RestIgnored", "K:abc;def;ghi", 1, "abc"}, ValueCase{"EmptyValue", "K:;", 1, ""},
        ValueCase{"EmptyValueAfterBlanks", "K:  ;", 1, ""},
        ValueCase{"FirstColonCounts", "K:a:b;", 1, "a:b"},
        ValueCase{"EndsBeforeValue", "K:  ", 0, ""}, ValueCase{"NoSemicolon", "K:abc", 0, ""},
        ValueCase{"NoColon", "K abc;", 0, ""},
        ValueCase{"LongestKept", "K:" + std::string(511, 'v') + ";", 1, std::string(511, 'v')},
        ValueCase{"LongerCutAt511", "K:" + std::string(900, 'v') + ";", 1, std::string(511, 'v')}),
    [](const ::testing::TestParamInfo<ValueCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(GetValueEx, NullArgumentsGiveNoValue)
{
    char value[kDDFValueCapacity];
    EXPECT_EQ(CUtility::getValueEx(nullptr, value), 0);
    EXPECT_EQ(CUtility::getValueEx("K:v;", nullptr), 0);
}

// One file, its expected values of key "KEY".
struct FileCase {
    const char *name;
    std::string text;
    // 0 when at least one value was found, 1 when none was.
    int32_t result;
    std::vector<std::string> values;
    // What the unbounded reader finds where the bounded one cuts.
    std::vector<std::string> whole = {};
};

class DataFileTest : public ::testing::TestWithParam<FileCase> {
protected:
    ScratchDir dir_;
};

TEST_P(DataFileTest, BoundedReaderFindsTheValuesInFileOrder)
{
    const std::string path = dir_.file("data.ddf");
    WriteTextFile(path, GetParam().text);
    DDF_DATA2 ddf;
    // Nothing in the record starts as zero, so the key, the count and the zeros behind each value
    // can only come from the reader.
    std::memset(&ddf, 0x55, sizeof ddf);

    EXPECT_EQ(CUtility::GetDDFData2("KEY", path.c_str(), &ddf), GetParam().result);

    EXPECT_STREQ(ddf.key, "KEY");
    ASSERT_EQ(ddf.count, static_cast<int32_t>(GetParam().values.size()));
    for (int32_t i = 0; i < ddf.count; ++i) {
        EXPECT_EQ(std::string(ddf.values[i]), GetParam().values[static_cast<size_t>(i)]);
        // Zero-filled behind the text.
        for (size_t j = std::strlen(ddf.values[i]); j < sizeof ddf.values[i]; ++j)
            ASSERT_EQ(ddf.values[i][j], 0) << "value " << i << " byte " << j;
    }
}

TEST_P(DataFileTest, UnboundedReaderFindsTheSameValues)
{
    // An empty whole means that no limit of the bounded reader applies, so both readers must
    // agree.
    const std::vector<std::string> &expected =
        GetParam().whole.empty() ? GetParam().values : GetParam().whole;
    const std::string path = dir_.file("data.ddf");
    WriteTextFile(path, GetParam().text);
    DDF_DATA ddf = {nullptr, -1, nullptr};
    const char *key = "KEY";

    EXPECT_EQ(CUtility::GetDDFData(key, path.c_str(), &ddf), GetParam().result);

    // Compares pointers, not text: the record keeps the caller's key, which must outlive it and is
    // not freed with the values.
    EXPECT_EQ(ddf.key, key);
    ASSERT_EQ(ddf.count, static_cast<int32_t>(expected.size()));
    if (ddf.count == 0) {
        EXPECT_EQ(ddf.values, nullptr);
    }
    for (int32_t i = 0; i < ddf.count; ++i) {
        EXPECT_EQ(std::string(ddf.values[i]), expected[static_cast<size_t>(i)]);
        // The caller owns the result: each value is a block of its own and is freed before the
        // array that holds the pointers to them.
        std::free(ddf.values[i]);
    }
    std::free(ddf.values);
}

// Appends the running number and the semicolon, so the line passed in must stop inside the value:
// KEY:v gives KEY:v0; and then KEY:v1;.
std::string Lines(const std::string &line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + std::to_string(i) + ";\n";
    return text;
}

std::vector<std::string> Numbered(const std::string &prefix, int count)
{
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i)
        values.push_back(prefix + std::to_string(i));
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataFileTest,
    ::testing::Values(
        FileCase{"OneValue", "KEY:abc;\n", 0, {"abc"}},
        FileCase{
            "SeveralLinesInOrder", "KEY:a;\nOTHER:x;\nKEY: b;\nKEY:\tc;\n", 0, {"a", "b", "c"}},
        FileCase{"CommentsSectionsAndBlankLines",
                 "# KEY:no;\n #KEY:no;\n[KEY:no;]\n\t[x]\n\n \nKEY:yes;\n",
                 0,
                 {"yes"}},
        FileCase{"BlankBeforeColonOrKeyIsNoDataLine", "KEY :a;\n KEY:b;\n\tKEY:c;\n", 1, {}},
        FileCase{"EmptyValueIsAValue", "KEY:;\n", 0, {""}},
        FileCase{"NoSemicolonIsNoValue", "KEY:abc\nKEY:def;\n", 0, {"def"}},
        FileCase{"LongerNameIsNoMatch", "KEYS:a;\nKEY_2:b;\n", 1, {}},
        FileCase{"WindowsLineEnds", "KEY:a;\r\nKEY:b;\r\n", 0, {"a", "b"}},
        FileCase{"LastLineWithoutLineEnd", "KEY:a;\nKEY:b;", 0, {"a", "b"}},
        FileCase{"ValueOf200KeepsItsFirst127",
                 "KEY:" + std::string(200, 'v') + ";\n",
                 0,
                 {std::string(127, 'v')},
                 {std::string(200, 'v')}},
        // A line of more than 1023 characters is skipped whole: its tail,
        // which looks like a data line, is not read as one.
        FileCase{"OverlongLineSkippedWhole",
                 "#" + std::string(1022, 'c') + "KEY:tail;\nKEY:next;\n",
                 0,
                 {"next"}},
        FileCase{"LineOf1023IsRead",
                 "KEY:" + std::string(1018, 'v') + ";\nKEY:b;\n",
                 0,
                 {std::string(127, 'v'), "b"},
                 {std::string(511, 'v'), "b"}},
        FileCase{"LineOf1023WithWindowsLineEndIsRead",
                 "KEY:" + std::string(1018, 'v') + ";\r\nKEY:b;\n",
                 0,
                 {std::string(127, 'v'), "b"},
                 {std::string(511, 'v'), "b"}},
        FileCase{"FiftyLinesKeepTheFirst48", Lines("KEY:v", 50), 0, Numbered("v", 48),
                 Numbered("v", 50)},
        // A NUL ends the line for the reader; the next line is still found.
        FileCase{"NulEndsTheLine", std::string("KEY:a\0;\nKEY:c;\n", 15), 0, {"c"}},
        FileCase{"NoValue", "OTHER:x;\n", 1, {}}, FileCase{"EmptyFile", "", 1, {}}),
    [](const ::testing::TestParamInfo<FileCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(DataFileReader, UnboundedReaderKeepsEveryValueWhole)
{
    ScratchDir dir;
    const std::string path = dir.file("data.ddf");
    const std::string value(511, 'v');
    std::string text;
    // 60 lines with values of 511 characters go beyond both limits of the bounded reader, 48
    // values and 127 characters, so the result has to be sized by what the file holds.
    for (int i = 0; i < 60; ++i)
        text += "KEY:" + value + ";\n";
    WriteTextFile(path, text);
    DDF_DATA ddf = {nullptr, 0, nullptr};

    ASSERT_EQ(CUtility::GetDDFData("KEY", path.c_str(), &ddf), 0);

    ASSERT_EQ(ddf.count, 60);
    for (int32_t i = 0; i < ddf.count; ++i) {
        EXPECT_EQ(std::string(ddf.values[i]), value);
        std::free(ddf.values[i]);
    }
    std::free(ddf.values);
}

TEST(DataFileReader, MissingFileOrNullKeyGivesOne)
{
    ScratchDir dir;
    DDF_DATA2 ddf;
    std::memset(&ddf, 0x55, sizeof ddf);
    EXPECT_EQ(CUtility::GetDDFData2("KEY", dir.file("absent.ddf").c_str(), &ddf), 1);
    // The count is set to 0 even though the file cannot be opened, so a caller may loop over it
    // without looking at the result.
    EXPECT_EQ(ddf.count, 0);

    // Filled again so that the next check can tell an untouched count, 0x55555555, from the 0 left
    // by the call before.
    std::memset(&ddf, 0x55, sizeof ddf);
    EXPECT_EQ(CUtility::GetDDFData2(nullptr, dir.file("absent.ddf").c_str(), &ddf), 1);
    EXPECT_EQ(ddf.count, 0x55555555) << "a null key leaves the record untouched";

    DDF_DATA all = {nullptr, 0, nullptr};
    EXPECT_EQ(CUtility::GetDDFData("KEY", dir.file("absent.ddf").c_str(), &all), 1);
    // Nothing was allocated, so there is nothing to free.
    EXPECT_EQ(all.values, nullptr);
}

TEST(DataFileReader, KeyLongerThan63IsCutAndLookedUpCut)
{
    ScratchDir dir;
    const std::string longKey(80, 'K');
    const std::string path = dir.file("data.ddf");
    // Both lines begin with 63 K's, but the key is cut to 63 and then has to be followed by the
    // colon. The second line has its 64th K there, so only the first matches: the caller who asked
    // for the 80-character key gets cut, not whole.
    WriteTextFile(path, std::string(63, 'K') + ":cut;\n" + longKey + ":whole;\n");
    DDF_DATA2 ddf;

    EXPECT_EQ(CUtility::GetDDFData2(longKey.c_str(), path.c_str(), &ddf), 0);

    EXPECT_EQ(std::string(ddf.key), std::string(63, 'K'));
    ASSERT_EQ(ddf.count, 1);
    EXPECT_STREQ(ddf.values[0], "cut");
}

}  // namespace
