// Releasing a block that the library handed out (the box and document
// information) with the call Tolvex.h documents for the host: GlobalFree on
// Windows, free elsewhere. One implementation per host, chosen by the build:
// library_block_posix.cpp and library_block_windows.cpp.
#ifndef TOLVEX_CLI_LIBRARY_BLOCK_H
#define TOLVEX_CLI_LIBRARY_BLOCK_H

// Null is ignored.
void ReleaseLibraryBlock(void *block);

// Owns one block until it goes.
class LibraryBlock {
public:
    LibraryBlock() = default;
    ~LibraryBlock() { ReleaseLibraryBlock(block_); }
    LibraryBlock(const LibraryBlock &) = delete;
    LibraryBlock &operator=(const LibraryBlock &) = delete;
    // The slot the library stores the block's address in.
    void *slot() { return &block_; }
    const unsigned char *bytes() const { return static_cast<const unsigned char *>(block_); }

private:
    void *block_ = nullptr;
};

#endif
