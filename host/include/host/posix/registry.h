/*
 * The registry calls, for hosts other than Windows. Each root
 * (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER) is backed by one text file in the
 * registry export format (see docs/registry.md).
 */
#ifndef QUARTO_HOST_POSIX_REGISTRY_H
#define QUARTO_HOST_POSIX_REGISTRY_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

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
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, void *lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);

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
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);

/* Enumerates the values of hKey in the order of the backing file: the name
 * into lpValueName (*lpcchValueName characters with the NUL on entry, the
 * length without it on return), the type and the data as RegQueryValueExA
 * gives them (each out pointer may be null). ERROR_NO_MORE_ITEMS past the
 * last value; ERROR_MORE_DATA when the name or the data does not fit. Needs
 * KEY_QUERY_VALUE. */
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

/* Removes the value (null or "" name: the default value) from hKey, in the
 * backing file before the call returns. ERROR_FILE_NOT_FOUND when there is
 * none. Needs KEY_SET_VALUE. */
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

/* Counts of subkeys and values and their largest name and data sizes; any
 * out pointer may be null. */
LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

/* Releases a handle from RegOpenKeyExA or RegCreateKeyExA; roots are ignored. */
LSTATUS RegCloseKey(HKEY hKey);

/* Not a Windows call: the file that backs the root hRoot (HKEY_LOCAL_MACHINE
 * or HKEY_CURRENT_USER) now, as docs/registry.md names it, so that a tool can
 * say which file it could not write. Copies it zero-terminated into buffer
 * (size bytes) and returns its length; 0 when no file can be named (another
 * handle, no HOME) or buffer is too small. */
DWORD HostRegistryFilePathA(HKEY hRoot, LPSTR buffer, DWORD size);

#ifdef __cplusplus
}
#endif

#endif
