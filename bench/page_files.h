// The measured programs' files: their size, a byte-for-byte comparison, and
// a sync so that no write-back of a kept file slows the runs that follow.
#ifndef QUARTO_BENCH_PAGE_FILES_H
#define QUARTO_BENCH_PAGE_FILES_H

#include <cstdint>
#include <string>

// 0 when path cannot be read.
uint64_t FileSize(const std::string &path);

// Whether both files can be read and hold the same bytes.
bool SameFiles(const std::string &a, const std::string &b);

// Writes path's data to the disk; false when it cannot.
bool Synced(const std::string &path);

#endif
