/*
 * Frees a library block with free, which itself ignores null.
 */
#include "library_block.h"

#include <cstdlib>

void ReleaseLibraryBlock(void *block)
{
    std::free(block);
}
