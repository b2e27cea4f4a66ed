// The release call that Tolvex.h documents for blocks the library hands out,
// made as a caller makes it on this platform.
#ifndef QUARTO_TEST_BOX_BLOCK_TEST_RELEASE_H
#define QUARTO_TEST_BOX_BLOCK_TEST_RELEASE_H

// Releases block; false when the platform reports that it failed.
bool ReleaseAsTheCallerDoes(void *block);
// Whether the heap the blocks came from is still sound after the releases.
bool CallerHeapIsSound();

#endif
