/*
 * Hands out global-heap blocks; GMEM_FIXED makes the returned handle the pointer itself.
 */
#include "box_block.h"

#include "host/win32.h"

uint8_t *SD_AllocateCallerBlock(uint32_t size)
{
    return static_cast<uint8_t *>(GlobalAlloc(GMEM_FIXED, size));
}

void SD_ReleaseCallerBlock(void *block)
{
    if (block != nullptr)
        GlobalFree(block);
}
