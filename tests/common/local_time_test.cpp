// The log's time stamp: CUtility::getLocalTime and CUtility::MakeDateTime.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "utility.h"

namespace {

struct DateTimeCase {
    int year, month, day, hour, minute, sec;
    const char *expected;
};

TEST(MakeDateTime, PadsEachFieldAndNeverPassesNineteenCharacters)
{
    const DateTimeCase cases[] = {
        {2024, 1, 2, 3, 4, 5, "2024-01-02 03:04:05"},
        {1999, 12, 31, 23, 59, 59, "1999-12-31 23:59:59"},
        {987, 7, 9, 0, 0, 0, "0987-07-09 00:00:00"},
        {0, 0, 0, 0, 0, 0, "0000-00-00 00:00:00"},
        // A five-digit year pushes the text to 20 characters: the last is cut.
        {12345, 1, 1, 10, 20, 30, "12345-01-01 10:20:3"},
    };
    for (const DateTimeCase &c : cases)
        EXPECT_EQ(CUtility::MakeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.sec),
                  c.expected);
}

// The stamp is the host's local time: it agrees with the C library's clock,
// read before and after, to the second.
TEST(GetLocalTime, AgreesWithTheLocalClock)
{
    const std::time_t before = std::time(nullptr);
    LocalTime lt{};
    ASSERT_EQ(CUtility::getLocalTime(&lt), 0);
    const std::time_t after = std::time(nullptr);

    std::tm fields{};
    fields.tm_year = lt.year - 1900;
    fields.tm_mon = lt.month - 1;
    fields.tm_mday = lt.day;
    fields.tm_hour = lt.hour;
    fields.tm_min = lt.minute;
    fields.tm_sec = lt.sec;
    fields.tm_isdst = -1;
    const std::time_t stamped = std::mktime(&fields);
    EXPECT_GE(stamped, before - 1);
    EXPECT_LE(stamped, after + 1);
    EXPECT_GE(lt.tenth, 0);
    EXPECT_LE(lt.tenth, 9);
}

}  // namespace
