/*
 * File mappings and shared memory, for hosts other than Windows. Our own
 * declarations over mmap(2). A mapping backed by the page file
 * (INVALID_HANDLE_VALUE) with a name is a POSIX shared memory object that
 * every process opening the same name shares; see docs/host-utilities.md.
 */
#ifndef QUARTO_HOST_POSIX_MAPPING_H
#define QUARTO_HOST_POSIX_MAPPING_H

#include "host/posix/types.h"
#include "host/posix/files.h"

#ifdef __cplusplus
extern "C" {
#endif

/* CreateFileA: opens the file, creating it when missing; never empties it. */
#ifndef OPEN_ALWAYS
#define OPEN_ALWAYS 4u
#endif

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0xF001Fu

#define ERROR_INVALID_NAME 123L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_FILE_INVALID 1006L

/* Creates a mapping of hFile (a handle of CreateFileA opened for reading and
 * writing), or of shared memory when hFile is INVALID_HANDLE_VALUE. The size
 * is dwMaximumSizeHigh:dwMaximumSizeLow; 0 over a file means its present
 * size. flProtect must be PAGE_READWRITE or PAGE_READONLY.
 * Shared memory with a name: when an object of that name exists, it is
 * opened as it is (its own size) and the last error is ERROR_ALREADY_EXISTS;
 * else it is created, zero-filled, and the last error is 0. The object lives
 * while a handle to it is open in any process. A name on a file mapping is
 * accepted and not shared. Null with the last error set on failure:
 * ERROR_FILE_INVALID for an empty file with size 0, ERROR_INVALID_PARAMETER
 * for shared memory of size 0 or a wrong argument, ERROR_INVALID_HANDLE,
 * ERROR_INVALID_NAME / ERROR_FILENAME_EXCED_RANGE for an unusable name,
 * ERROR_NOT_ENOUGH_MEMORY. Close the handle with CloseHandle. */
HANDLE CreateFileMappingA(HANDLE hFile, void *lpFileMappingAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);

/* Maps dwNumberOfBytesToMap bytes (0: all) of the mapping from the offset
 * (which must be 0 here). Changes through a shared memory view are seen at
 * once by every view of the object; through a file view they reach the file.
 * Null with the last error set on failure. Release with UnmapViewOfFile; the
 * view stays valid after the mapping handle is closed. */
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap);

/* Releases a view of MapViewOfFile; FALSE with ERROR_INVALID_ADDRESS for any
 * other address. */
#define ERROR_INVALID_ADDRESS 487L
BOOL UnmapViewOfFile(const void *lpBaseAddress);

#ifdef __cplusplus
}
#endif

#endif
