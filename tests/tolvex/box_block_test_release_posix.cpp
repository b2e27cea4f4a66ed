#include "box_block_test_release.h"

#include <cstdlib>

bool ReleaseAsTheCallerDoes(void *block)
{
    // The C runtime's free: under AddressSanitizer a block that did not come
    // from malloc ends the test here.
    std::free(block);
    return true;
}

bool CallerHeapIsSound()
{
    return true;
}
