/*
 * Releases library blocks with GlobalFree, skipping the call for null.
 */
#include "example_support.h"

#include <windows.h>

void ExampleReleaseBlock(void *block)
{
    if (block != NULL)
        GlobalFree(block);
}
