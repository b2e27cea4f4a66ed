/*
 * Serves global memory blocks straight from the C heap, so a handle is simply the block's own
 * address.
 */
#include "host/win32.h"

#include <cstdlib>

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    // GMEM_ZEROINIT is the one flag accepted; a request with another bit set is refused.
    if ((uFlags & ~static_cast<UINT>(GMEM_ZEROINIT)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A request of 0 still gives a block that GlobalFree takes.
    const size_t size = dwBytes > 0 ? dwBytes : 1;
    void *block = (uFlags & GMEM_ZEROINIT) != 0 ? std::calloc(size, 1) : std::malloc(size);
    if (block == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    std::free(hMem);
    return nullptr;
}
