/*
 * Starting a process, for hosts other than Windows. Our own declarations.
 * No shell takes part: the command line is split into arguments by the rules
 * of the Windows C runtime (docs/host-utilities.md) and the program is
 * started with posix_spawnp.
 */
#ifndef QUARTO_HOST_POSIX_PROCESS_H
#define QUARTO_HOST_POSIX_PROCESS_H

#include "host/posix/types.h"
#include "host/posix/files.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

/* Starts the program that the command line names, with its arguments, and
 * returns without waiting. lpApplicationName must be null; lpCommandLine
 * (not changed here) is split as described above, and the first argument is
 * the program: a path when it holds a "/", else looked up in PATH.
 * bInheritHandles must be FALSE: the new process gets standard input, output
 * and error and no other descriptor. dwCreationFlags must be 0; a null
 * lpEnvironment and lpCurrentDirectory give the caller's. The process is
 * not this process's child in the POSIX sense (nothing to reap). TRUE with
 * *lpProcessInformation filled (close both handles with CloseHandle); FALSE
 * with the last error set: ERROR_FILE_NOT_FOUND (no such program),
 * ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER (an empty command line or an
 * unsupported argument), ERROR_NOT_ENOUGH_MEMORY. */
BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, void *lpProcessAttributes,
                    void *lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);

#ifdef __cplusplus
}
#endif

#endif
