/*
 * The one header through which product code reaches the host's Windows calls.
 *
 * On Windows it is the real Win32 API. Elsewhere it is our own small stand-in
 * layer (host/posix/, one header per area), which provides just the calls the libraries use, with
 * the results and error codes that Windows gives for them. Product code
 * includes this header and never tests the platform itself.
 */
#ifndef QUARTO_HOST_WIN32_H
#define QUARTO_HOST_WIN32_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
/* std::min and std::max stay usable. */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
/* Sleep as the libraries call it: the real Sleep, or the hook installed with
 * HostSetSleepHook (host/windows/host_hooks_windows.cpp). */
void HostSleep(DWORD dwMilliseconds);
#ifdef __cplusplus
}
#endif
#define Sleep HostSleep
#else
/* Our stand-ins, one header per area. */
#include "host/posix/types.h"
#include "host/posix/registry.h"
#include "host/posix/files.h"
#include "host/posix/text.h"
#include "host/posix/time.h"
#include "host/posix/memory.h"
#include "host/posix/mapping.h"
#include "host/posix/sync.h"
#include "host/posix/process.h"
#include "host/posix/global_memory.h"
#include "host/posix/debug_output.h"
#endif

#include "host/host_hooks.h"
#include "host/file_stream.h"

#endif
