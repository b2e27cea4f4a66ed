// The page spool's file: a temporary file that has no name anyone else can
// open, gone when it is closed however the process ends. One source per
// platform (page_spool_file_posix.cpp, page_spool_file_windows.cpp).
#ifndef QUARTO_PAGE_SPOOL_FILE_H
#define QUARTO_PAGE_SPOOL_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

// Makes a new, empty temporary file in folder (empty: the system's temporary
// folder), readable and writable by the user alone, open for reading and
// writing in binary mode; fclose removes it. Null with *problem (naming the
// folder and the system's reason) when it cannot be made.
std::FILE *OpenSpoolFile(const std::string &folder, std::string *problem);

// Moves the file's position to offset bytes from its start, past 2 GiB too.
// False (errno set) when the stream cannot seek there.
bool SeekSpoolFile(std::FILE *file, uint64_t offset);

#endif
