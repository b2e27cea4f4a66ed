// Scan throughput: SD_ScanToFile of an A4 600 dpi colour page against a
// baseline that reads the same frames from the same simulator with plain
// socket reads and writes the same rows to a file.
#ifndef QUARTO_BENCH_SCAN_THROUGHPUT_H
#define QUARTO_BENCH_SCAN_THROUGHPUT_H

#include <cstdint>
#include <string>

struct ScanFigures {
    uint64_t pageBytes = 0;          // image bytes of the page
    double libraryMiBPerS = 0;       // best of the rounds
    double baselineMiBPerS = 0;      // best of the rounds
    double idleResidentMiB = 0;      // connected, before the first scan
    double peakAboveIdleMiB = 0;     // during the library's scans
    bool peakReset = false;          // the peak counted from the idle point
};

// Runs rounds page scans of each kind against the simulator at address,
// writing into folder (each file removed after its round). False with
// *problem when a scan fails.
bool MeasureScanThroughput(const std::string &address, const std::string &folder, int rounds,
                           ScanFigures *figures, std::string *problem);

#endif
