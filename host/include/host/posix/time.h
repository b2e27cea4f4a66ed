/*
 * Waiting and the local time, for hosts other than Windows.
 */
#ifndef QUARTO_HOST_POSIX_TIME_H
#define QUARTO_HOST_POSIX_TIME_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; /* 0 = Sunday */
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

/* ---- Waiting and the clock ---- */
/* Suspends the calling thread for dwMilliseconds, or calls the test hook
 * installed with HostSetSleepHook instead. */
void Sleep(DWORD dwMilliseconds);

/* The host's local date and time. */
void GetLocalTime(LPSYSTEMTIME lpSystemTime);

#ifdef __cplusplus
}
#endif

#endif
