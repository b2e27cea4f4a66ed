/*
 * Fills a SYSTEMTIME with the local wall-clock time, taking the date fields and the milliseconds
 * from one clock reading so that they agree.
 */
#include "host/win32.h"

#include <string.h>
#include <time.h>

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    memset(&local, 0, sizeof local);
    localtime_r(&now.tv_sec, &local);
    // struct tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
    lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
    lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
    lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
    lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second (60) is shown as 59, as SYSTEMTIME has no room for it.
    lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
    lpSystemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000L);
}
