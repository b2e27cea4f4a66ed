/*
 * Host services that Windows offers in a form the libraries cannot call
 * directly, and the hooks through which tests observe them. Available on every
 * platform; on Windows the implementation sits in the layer's Windows files.
 */
#ifndef QUARTO_HOST_HOOKS_H
#define QUARTO_HOST_HOOKS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces Sleep for the whole process: while a hook is set, Sleep(ms) calls
 * hook(ms) and returns at once. Null restores the real wait. For tests that
 * assert the waits a protocol asks for instead of waiting them out. */
typedef void (*HostSleepHook)(uint32_t milliseconds);
void HostSetSleepHook(HostSleepHook hook);

/* Shows the platform's standard file-error message to the user: a message box
 * on Windows, one line on standard error elsewhere. path names the file,
 * error is the Windows error code (GetLastError after the failed file call). */
void HostShowFileError(const char *path, uint32_t error);

/* While a hook is set, HostShowFileError calls it instead of showing anything.
 * Null restores the default. */
typedef void (*HostFileErrorHook)(const char *path, uint32_t error);
void HostSetFileErrorHook(HostFileErrorHook hook);

#ifdef __cplusplus
}
#endif

#endif
