// The scan benchmark: the tool (tolvex scan -o) and the library's
// SD_ScanToFile (bench_scan_to_file), each as a process of its own, against
// the replay of its own recorded session (bench_replay) in interleaved
// pairs; their peak memory against the same command on a tiny page; and the
// connect time of tolvex info against the replay of its session. See
// docs/benchmarks.md.
#ifndef QUARTO_BENCH_SCAN_THROUGHPUT_H
#define QUARTO_BENCH_SCAN_THROUGHPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "spread.h"

struct BenchPrograms {
    std::string simulator, scenario, tool, scanToFile, replay;
    std::string folder;  // pages, scripts and the programs' output
    int pairs = 11;
    // The short form, with no warm-up: one pair of each scan (its pages
    // checked byte for byte as ever), one small page each, one run of tolvex
    // info and its replay.
    bool check = false;
};

// One client against its replay, pair by pair (milliseconds end to end).
struct ClientFigures {
    std::string name;
    Spread clientMs, replayMs;
    Spread ratio;             // per pair, replay / client, end to end
    Spread ratioWaitOff;      // the same with the settle wait taken off both
    Spread peakMiB;           // peak resident memory, A4
    double smallPeakMiB = 0;  // median, the same command on a 2 x 2 mm page
};

struct ScanFigures {
    ClientFigures tool, library;
    uint64_t pageBytes = 0;
    Spread connectMs;              // tolvex info, end to end
    Spread connectReplayMs;        // the replay of its recorded session
    Spread bareProcessMs;          // start and exit of a program that does nothing
    std::string simulatorAddress;  // the fresh simulator the pairs ran against
};

// The settle wait after the link opens, which the library and the replay
// both make.
constexpr double kSettleWaitMs = 1000;

// tolvex scan of an A4 page at 600 dpi in colour (small: about 2 x 2 mm)
// from the simulator at address into page, in the format of its extension.
std::vector<std::string> ToolScanCommand(const BenchPrograms &programs, const std::string &address,
                                         const std::string &page, bool small);

// Runs everything; the simulator (in its own processes) is started and
// stopped here. False with *problem when something failed (not when a goal
// is missed).
bool MeasureScans(const BenchPrograms &programs, ScanFigures *figures, std::string *problem);

#endif
