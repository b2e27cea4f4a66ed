/*
 * Global memory: blocks that one module allocates and another releases. On
 * Windows these are blocks of the process heap, which every module shares
 * whatever C runtime it was built with; here the one C runtime's heap stands
 * in, so a block from GlobalAlloc is also one that free() releases. Our own
 * declarations, for hosts other than Windows.
 */
#ifndef QUARTO_HOST_POSIX_GLOBAL_MEMORY_H
#define QUARTO_HOST_POSIX_GLOBAL_MEMORY_H

#include "host/posix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void *HGLOBAL;
typedef size_t SIZE_T;

#define GMEM_FIXED 0x0000u    /* the handle is the block's address */
#define GMEM_ZEROINIT 0x0040u /* the block starts zero-filled */
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* Allocates dwBytes (at least one byte is reserved for a request of 0) with
 * malloc, or calloc with GMEM_ZEROINIT. Only fixed blocks are offered: a
 * uFlags with any other bit gives NULL and ERROR_INVALID_PARAMETER. NULL and
 * ERROR_NOT_ENOUGH_MEMORY when the heap has no room. */
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);

/* Releases a block of GlobalAlloc (NULL is ignored) with free; returns NULL,
 * as Windows does on success. */
HGLOBAL GlobalFree(HGLOBAL hMem);

#ifdef __cplusplus
}
#endif

#endif
