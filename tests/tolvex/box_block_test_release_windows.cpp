#include "box_block_test_release.h"

#include <windows.h>

bool ReleaseAsTheCallerDoes(void *block)
{
    // GlobalFree gives NULL when it released the block, else the handle.
    return GlobalFree(block) == nullptr;
}

bool CallerHeapIsSound()
{
    return HeapValidate(GetProcessHeap(), 0, nullptr) != 0;
}
