// Runs a program as a process of its own and measures it end to end: from
// the fork to the end of its wait, and its peak resident memory.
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
// until it ends.
ProcessRun RunProcess(const std::vector<std::string> &arguments, const std::string &logFile);

#endif
