// The options of tolvex scan on the command line (CLI11), apart from the
// connect options that every device command shares.
#ifndef TOLVEX_CLI_SCAN_COMMAND_LINE_H
#define TOLVEX_CLI_SCAN_COMMAND_LINE_H

#include <CLI/CLI.hpp>

#include "scan_options.h"

// Adds the scan options to command, filling *options when parsed; the
// progress display defaults to on when standard error is a terminal.
void AddScanOptions(CLI::App *command, ScanOptions *options);

// --progress and --no-progress, which set *progress (scan and fetch).
void AddProgressFlags(CLI::App *command, bool *progress);

#endif
