// The device's command vocabulary: every command and inquiry is named by a
// command code that selects one row of SCL (codes 0 to 107) or XSCL (codes
// 1000 to 1046). The encoders, the device simulator and the log all read these
// tables; nothing else spells a sequence.
#ifndef TOLVEX_COMMAND_TABLE_H
#define TOLVEX_COMMAND_TABLE_H

#include <cstdint>

// One row. In a template '#' stands for the first number, '$' for the second,
// and in an inquiry template 'R' for the inquiry's kind letter. An empty
// template (first byte 0) means the row has no command or no inquiry.
struct SCL_TABLE {
    char command[7];  // follows ESC in a command
    char inquiry[7];  // follows ESC "*s" in an inquiry
};

constexpr uint32_t kSclRowCount = 108;
constexpr uint32_t kXsclFirstCode = 1000;
constexpr uint32_t kXsclRowCount = 47;

extern const SCL_TABLE SCL[kSclRowCount];
extern const SCL_TABLE XSCL[kXsclRowCount];

// The row that code selects, or null for codes 108 to 999 and 1047 and above.
const SCL_TABLE *SD_FindCommandRow(uint32_t code);

#endif
