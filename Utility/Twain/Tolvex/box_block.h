// The blocks that the library hands to its caller (the box information, the
// document information, and every block of SD_Upload2). The caller's code may
// run on another C runtime than the library's, so a block from the library's
// malloc is not one the caller can free. These blocks come from the global
// memory calls instead: on Windows the process heap (GlobalAlloc with
// GMEM_FIXED, released with GlobalFree), elsewhere the one C runtime's heap
// (released with free). Tolvex.h tells the caller the same.
#ifndef TOLVEX_BOX_BLOCK_H
#define TOLVEX_BOX_BLOCK_H

#include <cstdint>

// A block of size bytes (its contents undefined), or null when the heap has
// no room. A size of 0 still gives a block.
uint8_t *SD_AllocateCallerBlock(uint32_t size);
// Releases a block of SD_AllocateCallerBlock; null is ignored.
void SD_ReleaseCallerBlock(void *block);

#endif
