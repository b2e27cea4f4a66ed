/*
 * Releases library blocks with free, which itself ignores null.
 */
#include "example_support.h"

#include <stdlib.h>

void ExampleReleaseBlock(void *block)
{
    free(block);
}
