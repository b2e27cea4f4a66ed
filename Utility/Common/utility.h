// CUtility: host utility routines. The time stamp routines live in
// Utility/Common and are part of every library; the others belong to Tolvex.
#ifndef QUARTO_COMMON_UTILITY_H
#define QUARTO_COMMON_UTILITY_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/win32.h"

// The time stamp's source: local time, tenth = milliseconds / 100.
struct LocalTime {
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t sec;
    int16_t tenth;
};

class CUtility {
public:
    // Fills lt from the host's local time (the day of the week is dropped,
    // tenth = milliseconds / 100); returns 0. A null lt is left alone.
    static int getLocalTime(LocalTime *lt);
    // "YYYY-MM-DD hh:mm:ss", zero-padded: 19 characters for a four-digit
    // year; never more than 19 (wider numbers are cut at the end).
    static std::string MakeDateTime(int year, int month, int day, int hour, int minute, int sec);

    // Reads the REG_SZ value szName of hRoot\szSubKey (opened with KEY_READ
    // and closed again) into szData, which holds dataCapacity bytes; the text
    // is NUL-terminated there. 0 on success; 1 on failure, with szData
    // untouched and the thread's last error set: the open's or the query's
    // code (ERROR_MORE_DATA for a value above 512 bytes), ERROR_INVALID_DATA
    // for a type other than REG_SZ, ERROR_MORE_DATA for a text that does not
    // fit dataCapacity with its NUL, ERROR_INVALID_PARAMETER for a null szData
    // or a capacity of 0. Blocks only on the registry.
    static int32_t getRegStrData(HKEY hRoot, const char *szSubKey, const char *szName,
                                 char *szData, size_t dataCapacity);
};

#endif
