// The checks of an output name before anything is connected, the same for
// tolvex scan and tolvex fetch: the device is not bothered for a page that
// could not be written.
#ifndef TOLVEX_CLI_OUTPUT_CHECK_H
#define TOLVEX_CLI_OUTPUT_CHECK_H

#include <string>

// Checks path, the first page's file, for folders: its folder must exist and
// be a folder, and path must not be a folder (not even with force; named
// before the name's format is looked at, since a folder's name seldom has an
// extension). kExitSuccess, or kExitUsage with one line on standard error.
// Standard output ("-") and an empty path (the default name) pass.
int CheckOutputFolder(const std::string &path, bool force);

// CheckOutputFolder, then without force nothing may be at path
// (kExitOutputFile).
int CheckOutputPath(const std::string &path, bool force);

#endif
