/*
 * Holds the two constant tables of command and inquiry templates and finds the row for a command
 * code. A row's place in its list is its code (the index itself for SCL, 1000 plus the index for
 * XSCL), so the lookup is plain indexing and the trailing numbers merely help the reader. Small
 * constexpr helpers measure the templates, and static assertions stop the build when a row breaks
 * the rules. The lookup and the code listing use the same row counts, so each listed code finds a
 * row. The tables are constants fixed at compile time, so no set-up call has to come first.
 */
#include "command_table.h"

// Defined constexpr so that the checks below run at compile time; the header
// declares them extern, so they keep external linkage.
// Rows are listed in code order, one per line; the trailing comment is the
// code. Rows that no operation uses stay in place: the device knows them and
// the simulator answers them.
constexpr SCL_TABLE SCL[kSclRowCount] = {
    {"E", "20112R"},     // 0
    {"*oE", "20114R"},   // 1
    {"*f0S", "20113R"},  // 2
    {"*u0S", ""},        // 3
    {"*s#U", "10902R"},  // 4
    {"*u0R", ""},        // 5
    {"*u0Y", ""},        // 6
    {"*u0D", ""},        // 7
    {"*a#R", "10323R"},  // 8
    {"*a#S", "10324R"},  // 9
    {"*a#E", "10310R"},  // 10
    {"*a#F", "10311R"},  // 11
    {"*a#X", "10329R"},  // 12
    {"*a#Y", "10330R"},  // 13
    {"*a#P", "10321R"},  // 14
    {"*a#Q", "10322R"},  // 15
    {"*f#X", "10489R"},  // 16
    {"*f#Y", "10490R"},  // 17
    {"*f#P", "10481R"},  // 18
    {"*f#Q", "10482R"},  // 19
    {"*a#L", "10317R"},  // 20
    {"*a#K", "10316R"},  // 21
    {"*a#I", "10314R"},  // 22
    {"*a#M", "10318R"},  // 23
    {"*a#B", "10307R"},  // 24
    {"*a#T", "10325R"},  // 25
    {"*a#G", "10312R"},  // 26
    {"*a#J", "10315R"},  // 27
    {"*u#K", "10956R"},  // 28
    {"*a#D", "10309R"},  // 29
    {"*a#W", "10328R"},  // 30
    {"*f#F", "10471R"},  // 31
    {"*f#L", "10477R"},  // 32
    {"*f#T", "10485R"},  // 33
    {"*u#F", "10951R"},  // 34
    {"*u#J", "10955R"},  // 35
    {"*u#T", "10965R"},  // 36
    {"*u#U", "10966R"},  // 37
    {"*u#X", "10969R"},  // 38
    {"*u#A", "10946R"},  // 39
    {"*u#C", "10948R"},  // 40
    {"*u#H", "10953R"},  // 41
    {"*u#L", "10957R"},  // 42
    {"", "24E"},         // 43
    {"", "25E"},         // 44
    {"", "26E"},         // 45
    {"", "27E"},         // 46
    {"", "256E"},        // 47
    {"", "257E"},        // 48
    {"", "259E"},        // 49
    {"", "261E"},        // 50
    {"", "1024E"},       // 51
    {"", "1025E"},       // 52
    {"", "1026E"},       // 53
    {"", "1027E"},       // 54
    {"", "1028E"},       // 55
    {"", "1029E"},       // 56
    {"", "28E"},         // 57
    {"", "30E"},         // 58
    {"", "1034E"},       // 59
    {"", "4E"},          // 60
    {"", "5E"},          // 61
    {"", "6E"},          // 62
    {"", "29E"},         // 63
    {"", "3E"},          // 64
    {"", "10E"},         // 65
    {"", "9E"},          // 66
    {"", "11E"},         // 67
    {"", "12E"},         // 68
    {"", "14E"},         // 69
    {"", "13E"},         // 70
    {"", "15E"},         // 71
    {"", "16E"},         // 72
    {"", ""},            // 73
    {"", ""},            // 74
    {"", ""},            // 75
    {"", ""},            // 76
    {"", "21E"},         // 77
    {"", ""},            // 78
    {"", "31E"},         // 79
    {"", "32E"},         // 80
    {"", ""},            // 81
    {"", ""},            // 82
    {"", ""},            // 83
    {"", ""},            // 84
    {"*u#B", "10947R"},  // 85
    {"*u#G", "10952R"},  // 86
    {"*u#E", "10950R"},  // 87
    {"*a#C", "10308R"},  // 88
    {"*a#V", "10327R"},  // 89
    {"*a#Z", "10331R"},  // 90
    {"", "1037E"},       // 91
    {"", "1041E"},       // 92
    {"*f#A", "10466R"},  // 93
    {"*f#B", "10462R"},  // 94
    {"", ""},            // 95
    {"", ""},            // 96
    {"*f#C", "1045E"},   // 97
    {"*f#D", "10469R"},  // 98
    {"*f#E", "10470R"},  // 99
    {"", "1047E"},       // 100
    {"", "1046E"},       // 101
    {"*a#O", "10320R"},  // 102
    {"", ""},            // 103
    {"", ""},            // 104
    {"", ""},            // 105
    {"", ""},            // 106
    {"*j#D", "10597R"},  // 107
};

// Inserting or removing a row in the middle shifts the code of every row after it, away from the
// CommandCode values. Template text does not identify a row: "*w#A" stands at 1005 and 1018 with
// different inquiries, and "21100R" serves both 1021 and 1022. Search by code, not by text.
constexpr SCL_TABLE XSCL[kXsclRowCount] = {
    {"*z#D", "20106R"},    // 1000
    {"*z#L", "20107R"},    // 1001
    {"*w#J", "20100R"},    // 1002
    {"*w0S", ""},          // 1003
    {"*w0W", "20101R"},    // 1004
    {"*w#A", "20102R"},    // 1005
    {"*z#F", "20103R"},    // 1006
    {"*z#B", "20104R"},    // 1007
    {"*z#M", "20108R"},    // 1008
    {"*z0S", ""},          // 1009
    {"", "20200E"},        // 1010
    {"", "20200E"},        // 1011
    {"*z#T", "20105R"},    // 1012
    {"*z#P", "20111R"},    // 1013
    {"*w#L", "20102R"},    // 1014
    {"", "20002E"},        // 1015
    {"", "20004E"},        // 1016
    {"", "20006E"},        // 1017
    {"*w#A", "20109R"},    // 1018
    {"", "20005E"},        // 1019
    {"", "20201E"},        // 1020
    {"*h#B", "21100R"},    // 1021
    {"*h#p$B", "21100R"},  // 1022
    {"*h#D", "21101R"},    // 1023
    {"*h#P", "21102R"},    // 1024
    {"*h#:$P", "21102R"},  // 1025
    {"", "21003E"},        // 1026
    {"", "20001E"},        // 1027
    {"*h#F", "21104R"},    // 1028
    {"*h#R", "21103R"},    // 1029
    {"*h#S", "21106R"},    // 1030
    {"*h#C", "21105R"},    // 1031
    {"*h0E", "21109R"},    // 1032
    {"*h#T", "21108R"},    // 1033
    {"*h#G", "21110R"},    // 1034
    {"", "21000E"},        // 1035
    {"", "21001E"},        // 1036
    {"*w1S", ""},          // 1037
    {"", "21024E"},        // 1038
    {"", "21025E"},        // 1039
    {"", "21026E"},        // 1040
    {"*h#X", "21107R"},    // 1041
    {"", "21004E"},        // 1042
    {"", "21005E"},        // 1043
    {"*z#G", "20116R"},    // 1044
    {"*w#M", "20115R"},    // 1045
    {"", ""},              // 1046
};

namespace {

// Counts c up to the terminating NUL, so the text must be terminated. Templates are: six
// characters in a char[7] field still leave the seventh byte for the NUL.
constexpr uint32_t CountOf(const char *text, char c)
{
    uint32_t n = 0;
    for (; *text != 0; ++text) {
        n += (*text == c) ? 1 : 0;
    }
    return n;
}

constexpr uint32_t LengthOf(const char *text)
{
    uint32_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

// The encoders' output bounds rest on these: at most one '#' and one '$' per
// template, and an inquiry ends in the letter that the reply check reads.
constexpr bool RowIsWellFormed(const SCL_TABLE &row)
{
    const uint32_t inquiryLength = LengthOf(row.inquiry);
    // The zero test has to come first: for an empty inquiry, inquiryLength - 1 would wrap around
    // and index far outside the array. "20112R" has length 6, so index 5 is read and holds 'R'.
    const bool inquiryEnds = inquiryLength == 0 || row.inquiry[inquiryLength - 1] == 'R' ||
                             row.inquiry[inquiryLength - 1] == 'E';
    // Commands may carry up to one of each placeholder, as "*h#:$P" does, or none, as "*f0S".
    // Inquiries may carry neither, since only their 'R' is replaced.
    return inquiryEnds && CountOf(row.command, '#') <= 1 && CountOf(row.command, '$') <= 1 &&
           CountOf(row.inquiry, '#') == 0 && CountOf(row.inquiry, '$') == 0;
}

// N is deduced from the array's declared size, so zero-filled rows at the end are visited too.
// Such empty rows pass the row rules, which is why missing rows need the separate assertions on
// the last entries.
template <uint32_t N> constexpr bool TableIsWellFormed(const SCL_TABLE (&table)[N])
{
    for (uint32_t i = 0; i < N; ++i) {
        if (!RowIsWellFormed(table[i])) {
            return false;
        }
    }
    return true;
}

static_assert(TableIsWellFormed(SCL), "an SCL template breaks the row rules");
static_assert(TableIsWellFormed(XSCL), "an XSCL template breaks the row rules");
// A row left out of a listing would leave the last rows empty (zero-filled).
static_assert(SCL[kSclRowCount - 1].command[0] == '*', "SCL lacks rows");
// The last XSCL row, 1046, is empty on purpose, so the row before it is tested: index 45, code
// 1045, "*w#M". With one row left out, the empty row would move up to index 45 and the build would
// stop.
static_assert(XSCL[kXsclRowCount - 2].command[0] == '*', "XSCL lacks rows");

}  // namespace

// The pointer leads into a constant table: it stays valid for the whole run and the caller must
// not free it. A non-null result does not promise a template, because rows such as 73 are empty on
// both sides.
const SCL_TABLE *SD_FindCommandRow(uint32_t code)
{
    if (code < kSclRowCount) {
        return &SCL[code];
    }
    // The first test keeps the unsigned subtraction from wrapping for codes 108 to 999. Code 1046
    // gives 46 and passes; 1047 gives 47 and falls through to null.
    if (code >= kXsclFirstCode && code - kXsclFirstCode < kXsclRowCount) {
        return &XSCL[code - kXsclFirstCode];
    }
    return nullptr;
}

// Builds a new vector of 108 + 47 = 155 codes on each call. Codes of empty rows are included, so a
// caller that needs a template must look at the row.
std::vector<uint32_t> SD_AllCommandCodes()
{
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < kSclRowCount; ++code)
        codes.push_back(code);
    // The end is exclusive: 1000 + 47 = 1047, so the last code added is 1046. The gap from 108 to
    // 999 is skipped.
    for (uint32_t code = kXsclFirstCode; code < kXsclFirstCode + kXsclRowCount; ++code)
        codes.push_back(code);
    return codes;
}
