// What both benchmarks ask of the library: a connection to the benchmark
// device (interface version 1, no login) and its settings.
#ifndef QUARTO_BENCH_BENCH_DEVICE_H
#define QUARTO_BENCH_BENCH_DEVICE_H

#include <string>
#include <vector>

#include "Tolvex.h"

// SD_ConnectDevice over plain TCP without login. False with *problem.
bool ConnectLibrary(const std::string &address, std::string *problem);

// The scan settings of both benchmarks: 600 dpi colour, in version 1's
// pixel type (class 2 in the high, depth 8 in the low 16 bits).
_SCANPARAM_1 BenchSettings();

// The payloads that SD_SetScanParameters sends on a version 1 device for
// BenchSettings(), in its order: one acknowledged command each.
std::vector<std::string> BenchSettingCommands();

#endif
