// The device's command vocabulary: every command and inquiry is named by a
// command code that selects one row of SCL (codes 0 to 107) or XSCL (codes
// 1000 to 1046). The encoders, the device simulator and the log all read these
// tables; nothing else spells a sequence.
#ifndef TOLVEX_COMMAND_TABLE_H
#define TOLVEX_COMMAND_TABLE_H

#include <cstdint>
#include <vector>

// One row. In a template '#' stands for the first number, '$' for the second,
// and in an inquiry template 'R' for the inquiry's kind letter. An empty
// template (first byte 0) means the row has no command or no inquiry.
// Every template holds at most 6 characters and at most one '#' and one '$';
// every inquiry template ends in 'R' or 'E' (checked where the tables live).
struct SCL_TABLE {
    char command[7];  // follows ESC in a command
    char inquiry[7];  // follows ESC "*s" in an inquiry
};

constexpr uint32_t kSclRowCount = 108;
constexpr uint32_t kXsclFirstCode = 1000;
constexpr uint32_t kXsclRowCount = 47;
constexpr uint32_t kMaxTemplateLength = 6;

extern const SCL_TABLE SCL[kSclRowCount];
extern const SCL_TABLE XSCL[kXsclRowCount];

// The row that code selects (SCL row code for codes below 108, XSCL row
// code - 1000 for codes 1000 to 1046), or null for every other code.
const SCL_TABLE *SD_FindCommandRow(uint32_t code);

// Every code that selects a row, in code order: 0 to 107, then 1000 to 1046.
std::vector<uint32_t> SD_AllCommandCodes();

// The codes that operations use, as one list: XX(name, code) for each.
// Commands take a code as uint16_t and inquiries as uint32_t; one code names
// a command and the inquiry that belongs to it (mostly its acknowledgement).
#define TOLVEX_COMMAND_CODE_MAP(XX)                                                            \
    XX(CMD_RESET, 0)        /* command without a number, no acknowledgement */                 \
    XX(CMD_CLEAR_ERRORS, 1) /* only the inquiry is used */                                     \
    XX(CMD_START_SCAN_ALL, 2)                                                                  \
    XX(CMD_UPLOAD, 4) /* '#' = upload kind */                                                  \
    XX(CMD_X_RESOLUTION, 8)                                                                    \
    XX(CMD_Y_RESOLUTION, 9)                                                                    \
    XX(CMD_AREA_LEFT, 16) /* scan area in 1/300 inch, no acknowledgement */                    \
    XX(CMD_AREA_TOP, 17)                                                                       \
    XX(CMD_AREA_WIDTH, 18)                                                                     \
    XX(CMD_AREA_HEIGHT, 19)                                                                    \
    XX(CMD_DATA_TYPE, 25)                                                                      \
    XX(CMD_BITS_PER_PIXEL, 26)                                                                 \
    XX(CMD_ADF_PAPER, 44)                                                                      \
    XX(CMD_ERROR_STACK_DEPTH, 48)                                                              \
    XX(CMD_CURRENT_ERROR, 49)                                                                  \
    XX(CMD_PIXELS_PER_LINE, 51)                                                                \
    XX(CMD_BYTES_PER_LINE, 52)                                                                 \
    XX(CMD_LINES_PER_PAGE, 53)                                                                 \
    XX(CMD_FIRST_TEXT_INQUIRY, 60) /* codes 60 to 80 are text inquiries */                     \
    XX(CMD_LAST_TEXT_INQUIRY, 80)                                                              \
    XX(CMD_COMPRESSION_MODE, 88)                                                               \
    XX(XCMD_DUPLEX, 1000)                                                                      \
    XX(XCMD_LOW_DENSITY_ADJUSTMENT, 1001)                                                      \
    XX(XCMD_SCAN_JOB, 1002)       /* 0 registers, 1 unregisters */                             \
    XX(XCMD_SEND_SCAN_DATA, 1003) /* no acknowledgement */                                     \
    XX(XCMD_START_PUSH_SCAN, 1004)                                                             \
    XX(XCMD_FEED_DIRECTION, 1006)                                                              \
    XX(XCMD_BINDING, 1007)                                                                     \
    XX(XCMD_SCAN_MODE, 1008)                                                                   \
    XX(XCMD_ROTATE_ANGLE, 1011)                                                                \
    XX(XCMD_SCAN_TYPE, 1012)                                                                   \
    XX(XCMD_PAPER_SIZE_CODE, 1013)                                                             \
    XX(XCMD_USER_LOGIN, 1014) /* '#' = login data length, -1 logs out */                       \
    XX(XCMD_USER_LOGIN_TYPE, 1015)                                                             \
    XX(XCMD_ACCOUNT_LOGIN_TYPE, 1016)                                                          \
    XX(XCMD_PUBLIC_USER_SUPPORT, 1017)                                                         \
    XX(XCMD_ACCOUNT_LOGIN, 1018)                                                               \
    XX(XCMD_FORBIDDEN_FUNCTION, 1019)                                                          \
    XX(XCMD_EXIST_NEXT_PAGE, 1020)                                                             \
    XX(XCMD_BOX_NUMBER, 1021)                                                                  \
    XX(XCMD_BOX_NUMBER_WITH_PASSWORD, 1022) /* '#' = box, '$' = password length */             \
    XX(XCMD_DOCUMENT_ID, 1023)                                                                 \
    XX(XCMD_PAGE_NUMBER, 1024)                                                                 \
    XX(XCMD_PAGE_RANGE, 1025) /* '#' = first, '$' = last page */                               \
    XX(XCMD_NUMBER_OF_BOXES, 1026)                                                             \
    XX(XCMD_RESIZE_CAPS, 1027)                                                                 \
    XX(XCMD_DOCUMENT_FILTER, 1028)                                                             \
    XX(XCMD_X_RESOLUTION, 1029)                                                                \
    XX(XCMD_Y_RESOLUTION, 1030)                                                                \
    XX(XCMD_COMPRESSION, 1031)                                                                 \
    XX(XCMD_ABORT_TRANSFER, 1032)                                                              \
    XX(XCMD_FILE_FORMAT, 1033)                                                                 \
    XX(XCMD_SCAN_DOC_DATA, 1034) /* '#' = data length; the ack carries the total byte count */ \
    XX(XCMD_PAGE_DATA_SIZE, 1036)                                                              \
    XX(XCMD_START_SCAN, 1037) /* no acknowledgement */                                         \
    XX(XCMD_PIXELS_PER_LINE, 1038)                                                             \
    XX(XCMD_BYTES_PER_LINE, 1039)                                                              \
    XX(XCMD_LINES_PER_PAGE, 1040)                                                              \
    XX(XCMD_DELETE_DOCUMENT, 1041)                                                             \
    XX(XCMD_IF_MAJOR_VERSION, 1042)                                                            \
    XX(XCMD_IF_MINOR_VERSION, 1043)                                                            \
    XX(XCMD_SCAN_PARAMETERS, 1044) /* '#' = data length */                                     \
    XX(XCMD_ADMIN_LOGIN, 1045)     /* '#' = login data length, -1 logs out */

#define TOLVEX_COMMAND_CODE_ENUMERATOR(name, code) name = (code),
enum CommandCode : uint16_t { TOLVEX_COMMAND_CODE_MAP(TOLVEX_COMMAND_CODE_ENUMERATOR) };
#undef TOLVEX_COMMAND_CODE_ENUMERATOR

#endif
