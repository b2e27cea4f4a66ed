/*
 * Debugger output, for hosts other than Windows. Our own declarations. No
 * debugger listens here: the text goes to a test hook, or nowhere.
 */
#ifndef QUARTO_HOST_POSIX_DEBUG_OUTPUT_H
#define QUARTO_HOST_POSIX_DEBUG_OUTPUT_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the text to the hook set with HostSetDebugOutputHook; without one
 * the text goes nowhere. */
void OutputDebugStringW(LPCWSTR lpOutputString);

/* ---- Test hook of this layer ---- */
/* While a hook is set, OutputDebugStringW hands it each text. Null: none. */
typedef void (*HostDebugOutputHook)(LPCWSTR text);
void HostSetDebugOutputHook(HostDebugOutputHook hook);

#ifdef __cplusplus
}
#endif

#endif
