/*
 * Per-thread message queues, for hosts other than Windows: the calls a window
 * message loop uses (GetMessageA, DispatchMessageA, PostThreadMessageA,
 * GetCurrentThreadId) and windows without a screen, through which a worker
 * thread hands work to the thread that owns the window. Our own declarations.
 *
 * A thread gets its queue at its first GetMessageA, CoInitialize or
 * HostCreateMessageWindow; the queue goes when the thread ends. Until then
 * PostThreadMessageA to that thread fails with ERROR_INVALID_THREAD_ID, as on
 * Windows. A queue holds at most 10000 messages; a post to a full queue fails
 * with ERROR_NOT_ENOUGH_QUOTA.
 */
#ifndef QUARTO_HOST_POSIX_MESSAGES_H
#define QUARTO_HOST_POSIX_MESSAGES_H

#include <stdint.h>

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* GetCurrentThreadId and PostThreadMessageA leave the discovery library
 * under their own names: a caller ends an asynchronous search with them. */
#if defined(__GNUC__)
#define HOST_MESSAGES_EXPORT __attribute__((visibility("default")))
#else
#define HOST_MESSAGES_EXPORT
#endif

typedef struct HostWindow *HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

#define WM_QUIT 0x0012u
#define WM_USER 0x0400u
#define WM_APP 0x8000u

#define ERROR_NOT_ENOUGH_QUOTA 1816L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_INVALID_WINDOW_HANDLE 1400L

/* The calling thread's identifier, unique among the running threads. */
HOST_MESSAGES_EXPORT DWORD GetCurrentThreadId(void);

/* Waits for the next message of the calling thread's queue (creating the
 * queue if it has none) and copies it to *lpMsg. 0 for WM_QUIT, else 1; -1
 * for a null lpMsg. The filters must be null and 0 (all messages). */
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

/* Hands a message for a window to the window's procedure and returns its
 * result; a thread message (null window) is not handed anywhere (0). */
LRESULT DispatchMessageA(const MSG *lpMsg);

/* Queues a thread message (no window) for thread idThread. TRUE when queued;
 * FALSE with GetLastError ERROR_INVALID_THREAD_ID when that thread has no
 * queue, ERROR_NOT_ENOUGH_QUOTA when its queue is full. */
HOST_MESSAGES_EXPORT BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam,
                                             LPARAM lParam);

/* ---- Windows without a screen ---- */
#define CALLBACK
typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* A window owned by the calling thread (which gets a queue), whose messages
 * DispatchMessageA hands to proc. context is the owner's, for proc. Null
 * without memory. */
HWND HostCreateMessageWindow(WNDPROC proc, void *context);
void *HostGetWindowContext(HWND hwnd);
/* Queues a message for the window in its owning thread's queue. Same results
 * as PostThreadMessageA. The caller keeps the window alive while it posts. */
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
/* On the owning thread: drops the window's queued messages and the window.
 * No thread may post to it any more. */
void HostDestroyMessageWindow(HWND hwnd);

#ifdef __cplusplus
}
#endif

#endif
