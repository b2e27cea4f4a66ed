/*
 * Frees a library block with GlobalFree, skipping the call for null.
 */
#include "library_block.h"

#include <windows.h>

void ReleaseLibraryBlock(void *block)
{
    if (block != nullptr)
        GlobalFree(block);
}
