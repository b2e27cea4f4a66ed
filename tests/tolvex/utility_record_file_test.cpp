// The record file reader: skipped lines, the field separators and the
// bounds of a record.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "utility_records.h"

namespace {

// Writes a small text file for each case and expects GetDataNum and GetDataFile to agree on its
// records. A record is one line that is not skipped, split into at most 25 fields of at most 128
// characters. The caller supplies the array and its capacity, and GetDataFile returns how many
// records it filled. The last test reads four files from four threads, which would show up any
// state the reader shared between calls.
struct RecordCase {
    const char *name;
    std::string text;
    std::vector<std::vector<std::string>> records;
};

class RecordFileTest : public ::testing::TestWithParam<RecordCase> {
protected:
    ScratchDir dir_;
};

// Copies just the first count fields; what lies behind them in the record is not compared.
std::vector<std::string> Fields(const STRINGDATA &record)
{
    std::vector<std::string> fields;
    for (int32_t i = 0; i < record.count; ++i)
        fields.push_back(record.fields[i]);
    return fields;
}

TEST_P(RecordFileTest, CountsAndReadsTheRecords)
{
    const std::string path = dir_.file("records.txt");
    WriteTextFile(path, GetParam().text);
    const auto expected = static_cast<int32_t>(GetParam().records.size());

    EXPECT_EQ(CUtility::GetDataNum(path.c_str()), expected);

    // Two records more than expected, so that a reader finding too many returns a larger number
    // instead of being stopped by the capacity.
    std::vector<STRINGDATA> records(GetParam().records.size() + 2);
    ASSERT_EQ(
        CUtility::GetDataFile(path.c_str(), static_cast<int32_t>(records.size()), records.data()),
        expected);
    for (int32_t i = 0; i < expected; ++i)
        EXPECT_EQ(Fields(records[static_cast<size_t>(i)]),
                  GetParam().records[static_cast<size_t>(i)])
            << "record " << i;
}

// Joins the numbers from 0 with colons: ManyFields(3) is "0:1:2".
std::string ManyFields(int count)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += (i > 0 ? ":" : "") + std::to_string(i);
    return line;
}

// The fields that ManyFields(count) should split into. Numbers(25) against ManyFields(30) shows
// that fields 25 to 29 are dropped and the first ones kept.
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(std::to_string(i));
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordFileTest,
    ::testing::Values(
        RecordCase{"Separators", "a:b\tc\n", {{"a", "b", "c"}}},
        RecordCase{"RunsCountAsOne", "::a::\t\tb:\n", {{"a", "b"}}},
        RecordCase{"SkippedLines", "#c\n[s]\n/* c */\nNUM_IN_X:3\nr:1\n", {{"r", "1"}}},
        RecordCase{"OnlyAtTheLineStart", " #a\nx/*y\n", {{" #a"}, {"x/*y"}}},
        RecordCase{"EmptyLineIsARecordWithoutFields", "a\n\nb\n", {{"a"}, {}, {"b"}}},
        RecordCase{"WindowsLineEnds", "a:b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        RecordCase{"TwentyFiveFieldsKept", ManyFields(25) + "\n", {Numbers(25)}},
        RecordCase{"FieldsBeyond25Dropped", ManyFields(30) + "\n", {Numbers(25)}},
        RecordCase{
            "FieldOf128Kept", std::string(128, 'f') + ":x\n", {{std::string(128, 'f'), "x"}}},
        RecordCase{
            "LongerFieldCutTo128", std::string(300, 'f') + ":x\n", {{std::string(128, 'f'), "x"}}},
        RecordCase{"OverlongLineSkippedWhole", std::string(1500, 'f') + "\nnext\n", {{"next"}}},
        RecordCase{"EmptyFile", "", {}}),
    [](const ::testing::TestParamInfo<RecordCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST(RecordFile, ReadingStopsAfterTheRecordsAskedFor)
{
    ScratchDir dir;
    const std::string path = dir.file("records.txt");
    WriteTextFile(path, "a\nb\nc\n");
    STRINGDATA records[3] = {};
    // A count no read produces, placed just beyond the two records asked for, to show a write past
    // the capacity.
    records[2].count = -7;

    EXPECT_EQ(CUtility::GetDataFile(path.c_str(), 2, records), 2);
    EXPECT_EQ(records[2].count, -7);
    EXPECT_EQ(CUtility::GetDataFile(path.c_str(), 0, records), 0);
    // An absent file gives 0, the same as an empty one.
    EXPECT_EQ(CUtility::GetDataFile(dir.file("absent").c_str(), 2, records), 0);
    EXPECT_EQ(CUtility::GetDataNum(dir.file("absent").c_str()), 0);
}

TEST(RecordFile, ThreadsReadAtTheSameTime)
{
    ScratchDir dir;
    std::vector<std::string> paths;
    for (int t = 0; t < 4; ++t) {
        paths.push_back(dir.file("records" + std::to_string(t)));
        std::string text;
        // Every line names its file and its number, for example "t2:7" and then "z", so a record
        // taken from another thread's file or from the wrong line is noticed.
        for (int line = 0; line < 200; ++line)
            text += "t" + std::to_string(t) + ":" + std::to_string(line) + "\tz\n";
        WriteTextFile(paths.back(), text);
    }
    // One counter for each thread, so no two threads write the same element and no lock is needed.
    std::vector<int> wrong(paths.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < paths.size(); ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            std::vector<STRINGDATA> records(200);
            for (int round = 0; round < 5; ++round) {
                if (CUtility::GetDataFile(paths[t].c_str(), 200, records.data()) != 200)
                    ++wrong[t];
                for (int line = 0; line < 200; ++line) {
                    const std::vector<std::string> expected = {"t" + std::to_string(t),
                                                               std::to_string(line), "z"};
                    if (Fields(records[static_cast<size_t>(line)]) != expected)
                        ++wrong[t];
                }
            }
        });
    }
    // The counters may be read only after all threads have ended.
    for (std::thread &thread : threads)
        thread.join();
    for (size_t t = 0; t < paths.size(); ++t)
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
