/*
 * The file calls of the output files, for hosts other than Windows.
 */
#ifndef QUARTO_HOST_POSIX_FILES_H
#define QUARTO_HOST_POSIX_FILES_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Files ---- */

/* A handle of an open file. Only CreateFileA makes them here, and only
 * CloseHandle releases them. */
typedef void *HANDLE;
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define CREATE_ALWAYS 2u
#define FILE_ATTRIBUTE_NORMAL 0x80u

#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_DISK_FULL 112L

/* Creates lpFileName, or empties it when it exists (CREATE_ALWAYS; OPEN_ALWAYS,
 * host/posix/mapping.h, keeps what it holds), for writing (GENERIC_WRITE, optionally with
 * GENERIC_READ). dwShareMode 0 gives the caller the file to itself: while
 * the handle is open, every other CreateFileA of the file with share mode 0,
 * from this process or another, fails with ERROR_SHARING_VIOLATION and
 * leaves the file as it is (an advisory lock: programs that do not ask are
 * not stopped; devices such as /dev/full are neither locked nor emptied). Returns
 * INVALID_HANDLE_VALUE with the last error set on failure: ERROR_PATH_NOT_FOUND (a missing folder),
 * ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_INVALID_PARAMETER (an unsupported argument).
 * lpSecurityAttributes, dwFlagsAndAttributes and hTemplateFile are ignored. */
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   void *lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

/* Writes all nNumberOfBytesToWrite bytes at the file's position, blocking
 * until they are written. TRUE on success; FALSE with the last error set
 * (ERROR_DISK_FULL when the disk or quota is full, ERROR_INVALID_HANDLE,
 * ERROR_WRITE_FAULT otherwise); *lpNumberOfBytesWritten (may be null)
 * receives the bytes written either way. lpOverlapped must be null. */
BOOL WriteFile(HANDLE hFile, const void *lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, void *lpOverlapped);

/* Closes a handle of CreateFileA; the handle is released even when the
 * system reports an error (FALSE, with the last error set). */
BOOL CloseHandle(HANDLE hObject);

#ifdef __cplusplus
}
#endif

#endif
