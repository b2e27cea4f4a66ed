// tolvex scan: connects, sends the scan settings in the device's dialect,
// and scans one page, or with --batch every page the feeder holds, into
// files. Prints one line per page on standard output; progress and failures
// go to standard error. Ctrl-C cancels through the transport (cancel_signal.h).
#ifndef TOLVEX_CLI_SCAN_COMMAND_H
#define TOLVEX_CLI_SCAN_COMMAND_H

#include "device_session.h"
#include "scan_options.h"

// options must have passed CompleteScanOptions. Returns the tool's exit code:
// kExitSuccess, kExitCancelled after Ctrl-C, kExitOutputFile when a page
// file exists (without --force) or cannot be written, kExitDeviceRefused
// when the device refused a setting or had no page, kExitUsage for a
// resolution outside the device's range or an interface version the tool
// does not know, or the codes of ConnectDevice and ReportStepFailure.
int RunScan(const ConnectOptions &connect, const ScanOptions &options);

#endif
