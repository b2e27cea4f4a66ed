/*
 * Named mutexes and interlocked counts, for hosts other than Windows. Our own
 * declarations. A named mutex is a robust, process-shared, recursive pthread
 * mutex in a POSIX shared memory object, so another process opens it by the
 * same name; see docs/host-utilities.md.
 */
#ifndef QUARTO_HOST_POSIX_SYNC_H
#define QUARTO_HOST_POSIX_SYNC_H

#include "host/posix/types.h"
#include "host/posix/files.h"

#ifdef __cplusplus
extern "C" {
#endif

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

#define ERROR_NOT_OWNER 288L

/* Creates the mutex lpName, or opens it when it exists (the last error is then
 * ERROR_ALREADY_EXISTS, else 0); a null name gives a mutex of this process
 * alone. With bInitialOwner the calling thread owns it (also when it already
 * existed, after waiting for it). Null with the last error set on failure.
 * Close with CloseHandle; the mutex lives while any process holds a handle. */
HANDLE CreateMutexA(void *lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);

/* Waits for a mutex of CreateMutexA: at most dwMilliseconds (INFINITE: no
 * bound). WAIT_OBJECT_0 when the calling thread owns it (ownership counts:
 * the same thread may wait again), WAIT_ABANDONED when its owner ended
 * without releasing it (the caller owns it now), WAIT_TIMEOUT, or WAIT_FAILED
 * with the last error set (ERROR_INVALID_HANDLE). */
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

/* Releases one ownership of the mutex; FALSE with ERROR_NOT_OWNER when the
 * calling thread does not own it. */
BOOL ReleaseMutex(HANDLE hMutex);

/* Adds or takes one, as one step that other threads see whole, and gives
 * the new value (reference counts changed from several threads). */
LONG InterlockedIncrement(LONG volatile *addend);
LONG InterlockedDecrement(LONG volatile *addend);

#ifdef __cplusplus
}
#endif

#endif
