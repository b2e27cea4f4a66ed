// The log's time stamp: the host's local time and its text form.
#include <cstdio>

#include "utility.h"

int CUtility::getLocalTime(LocalTime *lt)
{
    if (lt == nullptr)
        return 0;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    lt->year = static_cast<int16_t>(now.wYear);
    lt->month = static_cast<int16_t>(now.wMonth);
    lt->day = static_cast<int16_t>(now.wDay);
    lt->hour = static_cast<int16_t>(now.wHour);
    lt->minute = static_cast<int16_t>(now.wMinute);
    lt->sec = static_cast<int16_t>(now.wSecond);
    // Integer division drops the rest: 987 ms gives 9, so tenth stays within 0 to 9.
    lt->tenth = static_cast<int16_t>(now.wMilliseconds / 100);
    return 0;
}

std::string CUtility::MakeDateTime(int year, int month, int day, int hour, int minute, int sec)
{
    // Room for exactly 19 characters and the NUL; snprintf cuts a wider result, so year 12345
    // loses the last digit of the seconds.
    char text[20] = {};
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, sec);
    return text;
}
