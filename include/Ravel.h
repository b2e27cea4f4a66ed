/*
 * Ravel: the device discovery library.
 *
 * Finds UPnP devices of one device type on the local network through the
 * UPnP Control Point API (on Windows the system's device finder, reached
 * through COM; elsewhere the library's own finder on GUPnP, on every network
 * interface that carries multicast).
 *
 * The asynchronous search announces each device that arrives or departs with
 * a presence notice: a few text lines over a fresh TCP connection to port
 * 11003 of the first IPv4 address of the machine's own host name
 * (docs/discovery.md has the format). The synchronous search writes each
 * device's friendly name to the debugger output and hands nothing back;
 * SyncFindUPnPDevices hands the found devices to a caller that wants them.
 *
 * The device type URI is passed to the device finder unchanged (for example
 * "urn:schemas-upnp-org:device:Printer:1"; the finder also reports devices of
 * higher versions of the type).
 *
 * Results are HRESULTs: S_OK (0), or the failure code of the step that
 * failed: REGDB_E_CLASSNOTREG (0x80040154) when the host has no device
 * finder, E_OUTOFMEMORY (0x8007000E), E_POINTER (0x80004003) for a missing
 * pointer argument, or what the device finder reports.
 *
 * The log ("Ravel.txt" in the current directory, appended) is switched by the
 * registry values "All" and "Ravel" under HKEY_LOCAL_MACHINE
 * "SOFTWARE\NORDVALE\Quarto_SDK". The switch is read when the library is
 * loaded and again whenever a thread starts or ends (Windows), or whenever a
 * thread first calls into the library and when such a thread ends (elsewhere).
 *
 * Every function is exported under its undecorated name, with the standard
 * calling convention on 32-bit Windows. No function throws.
 *
 * This header is plain C.
 */
#ifndef RAVEL_H
#define RAVEL_H

#include <stdint.h>

#if defined(_WIN32)
#define RAVEL_CALL __stdcall
#define RAVEL_API
typedef wchar_t RavelWideChar;
#else
#define RAVEL_CALL
#define RAVEL_API __attribute__((visibility("default")))
#ifndef __cplusplus
#include <uchar.h>
#endif
typedef char16_t RavelWideChar; /* one UTF-16 code unit, as on Windows */
#endif

#ifdef __cplusplus
extern "C" {
struct IUPnPDeviceFinder;
struct IUPnPDevices;
#else
typedef struct IUPnPDeviceFinder IUPnPDeviceFinder;
typedef struct IUPnPDevices IUPnPDevices;
#endif

/* The asynchronous search, on the calling thread until it receives WM_QUIT
 * (0x0012): blocks for the whole search.
 *
 * Start a listener on TCP port 11003 of the machine's own address first, call
 * this on a thread of your own, and end the search by posting WM_QUIT to that
 * thread (PostThreadMessage). Each device of type bstrTypeURI that the finder
 * reports as added is announced (NTS "ssdp:alive", its description URL, its
 * UDN) and listed once; each listed device reported as removed is announced
 * (NTS "ssdp:byebye", the URL announced at its arrival, its UDN). Notices go
 * out while the search runs, one at a time; the search waits for each up to
 * 3 s for the connection and 3 s for the listener to answer anything or close
 * (more in docs/discovery.md). Notices sent while nothing listens are lost.
 * After each message the thread handles, it sleeps 1000 ms, so at most one
 * report is handled a second.
 *
 * bstrTypeURI: a BSTR, borrowed; null is handed to the finder as it is. The
 * thread is COM-initialised (single-threaded) and stays so after the call.
 * Returns S_OK after WM_QUIT; else the failure of creating the finder, of
 * registering the search (CreateAsyncFind) or of starting it
 * (StartAsyncFind), or E_OUTOFMEMORY. */
RAVEL_API int32_t RAVEL_CALL AsyncFindUPnPDevice(RavelWideChar *bstrTypeURI);

/* AsyncFindUPnPDevice with the type as text in the thread's ANSI code page
 * (null, or text that does not convert, hands the finder a null type). */
RAVEL_API int32_t RAVEL_CALL AsyncFindUPnPDeviceA(const char *pszTypeURI);

/* One blocking search (a few seconds: as long as the finder's search takes)
 * that writes the friendly name of each device found to the debugger output.
 * Initialises COM on the thread for the call and uninitialises it again.
 * Returns the result of creating the device finder (S_OK when it could be
 * created, whatever the search found or whether it failed); a null type gives
 * no search. */
RAVEL_API int32_t RAVEL_CALL SyncFindUPnPDevice(RavelWideChar *bstrTypeURI);

/* SyncFindUPnPDevice with the type as ANSI text, as AsyncFindUPnPDeviceA. */
RAVEL_API int32_t RAVEL_CALL SyncFindUPnPDeviceA(const char *pszTypeURI);

/* The blocking search on the caller's device finder (borrowed; the caller has
 * initialised COM and created it). Returns the devices found, carrying one
 * reference for the caller to Release; null when bstrTypeURI or pDeviceFinder
 * is null or the search fails (the failure code is dropped). */
RAVEL_API struct IUPnPDevices *RAVEL_CALL
SyncFindUPnPDevices(RavelWideChar *bstrTypeURI, struct IUPnPDeviceFinder *pDeviceFinder);

/* Writes the friendly name of each device of pDevices (borrowed) to the
 * debugger output, as it is, without a line break. S_OK; the failure of
 * getting the collection's enumerator; E_POINTER for a null pDevices. */
RAVEL_API int32_t RAVEL_CALL TraverseCollection(struct IUPnPDevices *pDevices);

#if !defined(_WIN32)
/* Hosts other than Windows: the message loop's calls, from the library's own
 * host layer, so a caller ends an asynchronous search as on Windows. */

/* The calling thread's identifier (call it on the searching thread). */
RAVEL_API uint32_t GetCurrentThreadId(void);

/* Queues message Msg for thread idThread; post WM_QUIT (0x0012) to end its
 * search. Nonzero when queued. 0 when the thread has no message queue yet
 * (error 1444: the search has not started; post again a little later) or
 * its queue is full (error 1816, 10000 messages). */
RAVEL_API int32_t PostThreadMessageA(uint32_t idThread, uint32_t Msg, uintptr_t wParam,
                                     intptr_t lParam);
#endif

#ifdef __cplusplus
}
#endif

#endif
