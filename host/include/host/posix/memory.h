/*
 * Physical memory and disk questions, for hosts other than Windows. Our own
 * declarations. Memory comes from the kernel (/proc/meminfo); drives are the
 * mounted file systems, lettered as docs/host-utilities.md describes ("C:" is
 * the root file system).
 */
#ifndef QUARTO_HOST_POSIX_MEMORY_H
#define QUARTO_HOST_POSIX_MEMORY_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint64_t DWORDLONG;

/* ---- Memory ---- */

/* Set dwLength to sizeof(MEMORYSTATUSEX) before the call. */
typedef struct _MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;         /* percent of physical memory in use */
    DWORDLONG ullTotalPhys;     /* bytes */
    DWORDLONG ullAvailPhys;     /* bytes the system could give without swapping */
    DWORDLONG ullTotalPageFile; /* physical memory plus swap */
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual; /* the process's address space */
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual; /* always 0 */
} MEMORYSTATUSEX, *LPMEMORYSTATUSEX;

/* Fills *lpBuffer from the kernel's counters (MemTotal, MemAvailable, swap).
 * FALSE with ERROR_INVALID_PARAMETER for a null buffer or a wrong dwLength,
 * ERROR_NOT_ENOUGH_MEMORY when the counters cannot be read. */
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer);

/* ---- Disks ---- */

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    uint64_t QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

/* The kind of the drive lpRootPathName ("C:\\" or "C:"; null: "C:"):
 * DRIVE_FIXED for a lettered file system, DRIVE_NO_ROOT_DIR otherwise. */
UINT GetDriveTypeA(LPCSTR lpRootPathName);

/* Sizes of the file system that holds lpDirectoryName (a drive "C:", a path
 * below one "C:\\data", or a host path "/data"; null: "C:"), in bytes; each
 * out pointer may be null. FALSE with ERROR_PATH_NOT_FOUND for an unlettered
 * drive or a missing folder. Asks statvfs; does not block beyond it. */
BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes);

#ifdef __cplusplus
}
#endif

#endif
