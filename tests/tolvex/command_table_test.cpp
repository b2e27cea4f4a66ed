// The command tables against the device's command listing, and the row rules
// the encoders and the reply check rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "command_table.h"

namespace {

// A template that a row lacks is an empty string and not a null pointer, so both fields can be
// compared as text without a special case.
struct RowCase {
    uint32_t code;
    const char *command;  // "" for no command
    const char *inquiry;  // "" for no inquiry
};

// Every row of both tables as the device's command listing gives it, written
// out here so that a wrong row in the table fails a test that does not read
// the table (the simulator reads it too, so end-to-end tests cannot see it).
const RowCase kRows[] = {
    {0, "E", "20112R"},
    {1, "*oE", "20114R"},
    {2, "*f0S", "20113R"},
    {3, "*u0S", ""},
    {4, "*s#U", "10902R"},
    {5, "*u0R", ""},
    {6, "*u0Y", ""},
    {7, "*u0D", ""},
    {8, "*a#R", "10323R"},
    {9, "*a#S", "10324R"},
    {10, "*a#E", "10310R"},
    {11, "*a#F", "10311R"},
    {12, "*a#X", "10329R"},
    {13, "*a#Y", "10330R"},
    {14, "*a#P", "10321R"},
    {15, "*a#Q", "10322R"},
    {16, "*f#X", "10489R"},
    {17, "*f#Y", "10490R"},
    {18, "*f#P", "10481R"},
    {19, "*f#Q", "10482R"},
    {20, "*a#L", "10317R"},
    {21, "*a#K", "10316R"},
    {22, "*a#I", "10314R"},
    {23, "*a#M", "10318R"},
    {24, "*a#B", "10307R"},
    {25, "*a#T", "10325R"},
    {26, "*a#G", "10312R"},
    {27, "*a#J", "10315R"},
    {28, "*u#K", "10956R"},
    {29, "*a#D", "10309R"},
    {30, "*a#W", "10328R"},
    {31, "*f#F", "10471R"},
    {32, "*f#L", "10477R"},
    {33, "*f#T", "10485R"},
    {34, "*u#F", "10951R"},
    {35, "*u#J", "10955R"},
    {36, "*u#T", "10965R"},
    {37, "*u#U", "10966R"},
    {38, "*u#X", "10969R"},
    {39, "*u#A", "10946R"},
    {40, "*u#C", "10948R"},
    {41, "*u#H", "10953R"},
    {42, "*u#L", "10957R"},
    {43, "", "24E"},
    {44, "", "25E"},
    {45, "", "26E"},
    {46, "", "27E"},
    {47, "", "256E"},
    {48, "", "257E"},
    {49, "", "259E"},
    {50, "", "261E"},
    {51, "", "1024E"},
    {52, "", "1025E"},
    {53, "", "1026E"},
    {54, "", "1027E"},
    {55, "", "1028E"},
    {56, "", "1029E"},
    {57, "", "28E"},
    {58, "", "30E"},
    {59, "", "1034E"},
    {60, "", "4E"},
    {61, "", "5E"},
    {62, "", "6E"},
    {63, "", "29E"},
    {64, "", "3E"},
    {65, "", "10E"},
    {66, "", "9E"},
    {67, "", "11E"},
    {68, "", "12E"},
    {69, "", "14E"},
    {70, "", "13E"},
    {71, "", "15E"},
    {72, "", "16E"},
    {73, "", ""},
    {74, "", ""},
    {75, "", ""},
    {76, "", ""},
    {77, "", "21E"},
    {78, "", ""},
    {79, "", "31E"},
    {80, "", "32E"},
    {81, "", ""},
    {82, "", ""},
    {83, "", ""},
    {84, "", ""},
    {85, "*u#B", "10947R"},
    {86, "*u#G", "10952R"},
    {87, "*u#E", "10950R"},
    {88, "*a#C", "10308R"},
    {89, "*a#V", "10327R"},
    {90, "*a#Z", "10331R"},
    {91, "", "1037E"},
    {92, "", "1041E"},
    {93, "*f#A", "10466R"},
    {94, "*f#B", "10462R"},
    {95, "", ""},
    {96, "", ""},
    {97, "*f#C", "1045E"},
    {98, "*f#D", "10469R"},
    {99, "*f#E", "10470R"},
    {100, "", "1047E"},
    {101, "", "1046E"},
    {102, "*a#O", "10320R"},
    {103, "", ""},
    {104, "", ""},
    {105, "", ""},
    {106, "", ""},
    {107, "*j#D", "10597R"},

    {1000, "*z#D", "20106R"},
    {1001, "*z#L", "20107R"},
    {1002, "*w#J", "20100R"},
    {1003, "*w0S", ""},
    {1004, "*w0W", "20101R"},
    {1005, "*w#A", "20102R"},
    {1006, "*z#F", "20103R"},
    {1007, "*z#B", "20104R"},
    {1008, "*z#M", "20108R"},
    {1009, "*z0S", ""},
    {1010, "", "20200E"},
    {1011, "", "20200E"},
    {1012, "*z#T", "20105R"},
    {1013, "*z#P", "20111R"},
    {1014, "*w#L", "20102R"},
    {1015, "", "20002E"},
    {1016, "", "20004E"},
    {1017, "", "20006E"},
    {1018, "*w#A", "20109R"},
    {1019, "", "20005E"},
    {1020, "", "20201E"},
    {1021, "*h#B", "21100R"},
    {1022, "*h#p$B", "21100R"},
    {1023, "*h#D", "21101R"},
    {1024, "*h#P", "21102R"},
    {1025, "*h#:$P", "21102R"},
    {1026, "", "21003E"},
    {1027, "", "20001E"},
    {1028, "*h#F", "21104R"},
    {1029, "*h#R", "21103R"},
    {1030, "*h#S", "21106R"},
    {1031, "*h#C", "21105R"},
    {1032, "*h0E", "21109R"},
    {1033, "*h#T", "21108R"},
    {1034, "*h#G", "21110R"},
    {1035, "", "21000E"},
    {1036, "", "21001E"},
    {1037, "*w1S", ""},
    {1038, "", "21024E"},
    {1039, "", "21025E"},
    {1040, "", "21026E"},
    {1041, "*h#X", "21107R"},
    {1042, "", "21004E"},
    {1043, "", "21005E"},
    {1044, "*z#G", "20116R"},
    {1045, "*w#M", "20115R"},
    {1046, "", ""},
};

// The listing below would not notice an extra row at the end of a table. 108 rows serve the codes
// 0 to 107 and 47 rows the codes 1000 to 1046.
TEST(CommandTable, TablesHaveTheListedRowCounts)
{
    EXPECT_EQ(std::size(SCL), 108u);
    EXPECT_EQ(std::size(XSCL), 47u);
}

TEST(CommandTable, RowsMatchTheListing)
{
    ASSERT_EQ(std::size(kRows), std::size(SCL) + std::size(XSCL)) << "every row is listed here";
    for (const RowCase &c : kRows) {
        SCOPED_TRACE(c.code);
        const SCL_TABLE *row = SD_FindCommandRow(c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->command, c.command);
        EXPECT_STREQ(row->inquiry, c.inquiry);
    }
}

// Each text compared here belongs to just one row of the listing, so a name with a wrong value
// would be caught. "*a#R", for instance, is found only at code 8 and "25E" only at 44.
TEST(CommandTable, NamedCodesSelectTheirRows)
{
    EXPECT_STREQ(SD_FindCommandRow(CMD_X_RESOLUTION)->command, "*a#R");
    EXPECT_STREQ(SD_FindCommandRow(CMD_ADF_PAPER)->inquiry, "25E");
    EXPECT_STREQ(SD_FindCommandRow(XCMD_USER_LOGIN)->command, "*w#L");
    EXPECT_STREQ(SD_FindCommandRow(XCMD_PAGE_RANGE)->command, "*h#:$P");
    EXPECT_STREQ(SD_FindCommandRow(XCMD_START_SCAN)->command, "*w1S");
    EXPECT_STREQ(SD_FindCommandRow(XCMD_IF_MAJOR_VERSION)->inquiry, "21004E");
}

// Checks the first and last code of each range and the codes just outside them. The second table
// starts at 1000, so 1046 has to select index 46.
TEST(CommandTable, OnlyTheTwoCodeRangesSelectRows)
{
    struct Case {
        uint32_t code;
        const SCL_TABLE *row;
    };
    const Case cases[] = {
        {0, &SCL[0]},
        {107, &SCL[107]},
        {108, nullptr},
        {999, nullptr},
        {1000, &XSCL[0]},
        {1046, &XSCL[46]},
        {1047, nullptr},
        {9999, nullptr},
        {65536 + 8, nullptr},  // a 32-bit inquiry code must not wrap onto row 8
        {65536 + 1000, nullptr},
        {UINT32_MAX, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Compares addresses and not texts, because rows with equal content exist: 73 and 76 are
        // both empty, and only the address shows which one was selected.
        EXPECT_EQ(SD_FindCommandRow(c.code), c.row);
    }
}

// The reply check reads the last letter sent; the encoders' buffers assume
// templates of at most 6 characters.
void ExpectRowRulesHold(const SCL_TABLE *table, size_t rows, uint32_t firstCode)
{
    // Covers all rows of a table, also those that kRows leaves out, such as 6 and 11 to 14.
    for (size_t i = 0; i < rows; ++i) {
        // Reports the code rather than the index, so a failure at index 25 of the second table
        // reads as 1025.
        SCOPED_TRACE(firstCode + i);
        const SCL_TABLE &row = table[i];
        // strnlen stops at the size of the field, so a template that filled it without a closing
        // zero would not lead the read into the next one.
        const size_t commandLength = strnlen(row.command, sizeof row.command);
        const size_t inquiryLength = strnlen(row.inquiry, sizeof row.inquiry);
        EXPECT_LE(commandLength, kMaxTemplateLength);
        EXPECT_LE(inquiryLength, kMaxTemplateLength);
        // A row without an inquiry is allowed and has no last letter to look at.
        if (inquiryLength > 0) {
            const char last = row.inquiry[inquiryLength - 1];
            // These are the two endings SD_BuildInquire tells apart: 'R' gives way to the kind
            // asked for, 'E' is sent as it stands. Another letter would fit neither case.
            EXPECT_TRUE(last == 'R' || last == 'E') << row.inquiry;
            // An inquiry takes no number, so a placeholder left in one would have nothing to fill
            // it.
            EXPECT_EQ(strpbrk(row.inquiry, "#$"), nullptr) << row.inquiry;
        }
    }
}

TEST(CommandTable, EveryTemplateKeepsTheRowRules)
{
    ExpectRowRulesHold(SCL, std::size(SCL), 0);
    // The first code only serves the failure message; the rules are the same for both tables.
    ExpectRowRulesHold(XSCL, std::size(XSCL), kXsclFirstCode);
}

}  // namespace
