/*
 * Stand-ins for the Windows calls the libraries use, for hosts other than
 * Windows. Declarations are our own, written from the behaviour the libraries
 * rely on: return values, last-error codes and buffer-size conventions follow
 * Windows so that product code runs unchanged on both.
 *
 * Registry: each root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) is backed by one
 * text file in the registry export format (see docs/registry.md).
 * Code pages: CP_ACP (the ANSI code page, from the registry, 932 by default),
 * 932 and CP_UTF8, through iconv; wide characters are UTF-16 code units.
 */
#ifndef QUARTO_HOST_POSIX_WIN32_H
#define QUARTO_HOST_POSIX_WIN32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types (sizes as on 32-bit Windows) ---- */
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t BOOL;
typedef uint32_t UINT;
typedef int32_t HRESULT;
typedef LONG LSTATUS;
typedef DWORD REGSAM;
typedef char CHAR;
typedef char16_t WCHAR; /* one UTF-16 code unit */
typedef BYTE *LPBYTE;
typedef const BYTE *LPCBYTE;
typedef DWORD *LPDWORD;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef BOOL *LPBOOL;
typedef void *LPVOID;

typedef struct HostRegistryKey *HKEY;
typedef HKEY *PHKEY;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME;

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

#define WINAPI
#define TRUE 1
#define FALSE 0

/* ---- Results ---- */
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_INVALIDARG ((HRESULT)0x80070057u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)

/* ---- Error codes (GetLastError and registry results) ---- */
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_NOACCESS 998L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_KEY_DELETED 1018L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

/* ---- Registry ---- */
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

/* Opens an existing key below hKey (a root or an open key). Returns
 * ERROR_SUCCESS and a handle to close with RegCloseKey, ERROR_FILE_NOT_FOUND
 * when the key does not exist, ERROR_ACCESS_DENIED when write access is asked
 * for a backing file the caller may not write. */
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                      PHKEY phkResult);

/* Opens the key, creating it and its missing parents. lpdwDisposition (may be
 * null) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. */
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                        DWORD dwOptions, REGSAM samDesired, void *lpSecurityAttributes,
                        PHKEY phkResult, LPDWORD lpdwDisposition);

/* Reads a value (null or "" name: the default value). With lpData null only
 * the type and size are reported. When *lpcbData is too small the result is
 * ERROR_MORE_DATA and *lpcbData holds the size needed. REG_SZ data include
 * their terminating NUL in the size. */
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                         LPBYTE lpData, LPDWORD lpcbData);

/* Writes a value of the given type; the change is in the backing file when the
 * call returns (written atomically under a file lock). */
LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE *lpData, DWORD cbData);

/* Enumerates the direct subkeys of hKey in the order of the backing file.
 * ERROR_NO_MORE_ITEMS past the last one; ERROR_MORE_DATA when the name does
 * not fit *lpcchName characters plus the NUL. */
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                      LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                      PFILETIME lpftLastWriteTime);

/* Counts of subkeys and values and their largest name and data sizes; any
 * out pointer may be null. */
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen,
                         LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

/* Releases a handle from RegOpenKeyExA or RegCreateKeyExA; roots are ignored. */
LSTATUS RegCloseKey(HKEY hKey);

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

/* Creates lpFileName, or empties it when it exists (CREATE_ALWAYS is the one
 * disposition supported), for writing (GENERIC_WRITE, optionally with
 * GENERIC_READ). dwShareMode 0 gives the caller the file to itself: while
 * the handle is open, every other CreateFileA of the file with share mode 0,
 * from this process or another, fails with ERROR_SHARING_VIOLATION and
 * leaves the file as it is (an advisory lock: programs that do not ask are
 * not stopped; devices such as /dev/full are neither locked nor emptied). Returns INVALID_HANDLE_VALUE with the last error set on
 * failure: ERROR_PATH_NOT_FOUND (a missing folder), ERROR_ACCESS_DENIED,
 * ERROR_SHARING_VIOLATION, ERROR_INVALID_PARAMETER (an unsupported
 * argument). lpSecurityAttributes, dwFlagsAndAttributes and hTemplateFile
 * are ignored. */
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

/* ---- Threads and time ---- */

/* The calling thread's last error code. */
void SetLastError(DWORD dwErrCode);
DWORD GetLastError(void);

/* Suspends the calling thread for dwMilliseconds, or calls the test hook
 * installed with HostSetSleepHook instead. */
void Sleep(DWORD dwMilliseconds);

/* The host's local date and time. */
void GetLocalTime(LPSYSTEMTIME lpSystemTime);

/* ---- Code pages ---- */
#define CP_ACP 0u
#define CP_UTF8 65001u

/* Converts cbMultiByte bytes (-1: up to and including the NUL) of code page
 * CodePage to UTF-16. With cchWideChar 0 returns the units needed; otherwise
 * the units written, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit,
 * ERROR_NO_UNICODE_TRANSLATION for invalid input, ERROR_INVALID_PARAMETER for
 * an unknown code page, ERROR_INVALID_FLAGS for flags other than 0. */
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

/* The reverse conversion, with the same conventions. A character the code
 * page lacks fails with ERROR_NO_UNICODE_TRANSLATION: no default character is
 * ever substituted, so *lpUsedDefaultChar (if given) becomes FALSE.
 * lpDefaultChar and lpUsedDefaultChar must be null for CP_UTF8. */
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

#ifdef __cplusplus
}
#endif

#endif
