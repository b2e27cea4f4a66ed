// Runs a program as a process of its own and measures it end to end: from
// the fork (or spawn) to the end of its wait, and its peak resident memory.
#ifndef QUARTO_BENCH_PROCESS_RUN_H
#define QUARTO_BENCH_PROCESS_RUN_H

#include <string>
#include <vector>

struct ProcessRun {
    bool succeeded = false;  // exited with 0
    double milliseconds = 0;
    double peakResidentMiB = 0;  // the process's VmHWM (getrusage's ru_maxrss)
};

// Runs arguments[0] with arguments, its output to logFile (appended). Blocks
// until it ends. A fork: the child's peak memory is its own.
ProcessRun RunProcess(const std::vector<std::string> &arguments, const std::string &logFile);

// As RunProcess, started by posix_spawn, which does not copy this process's
// page tables first as fork does (on this machine about 1.5 ms, which is the
// benchmark's cost, not the program's). Its peak memory is not the child's
// alone (the spawn shares this process's memory until the exec), so
// peakResidentMiB is left 0: for timings only.
ProcessRun SpawnProcess(const std::vector<std::string> &arguments, const std::string &logFile);

#endif
