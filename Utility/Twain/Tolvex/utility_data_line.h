// Line reading shared by the device data file and record file readers.
#ifndef TOLVEX_UTILITY_DATA_LINE_H
#define TOLVEX_UTILITY_DATA_LINE_H

#include <cstdio>

#include "utility_records.h"

// Reads the next line of file into line (kDataFileLineCapacity bytes) without
// its line end ("\n" or "\r\n"). A line longer than kDataFileLineCapacity - 1
// characters is skipped whole, so its tail is never read as a line of its
// own. False at the end of the file or on a read error.
bool ReadDataLine(std::FILE *file, char *line);

#endif
