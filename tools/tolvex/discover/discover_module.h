// The tool's discovery module (Linux): the searches of discover_search.h with
// Ravel, GUPnP and their libraries, loaded by tolvex discover alone.
#ifndef TOLVEX_CLI_DISCOVER_MODULE_H
#define TOLVEX_CLI_DISCOVER_MODULE_H

#include "discover_command.h"
#include "tool_module.h"

constexpr char kDiscoverModule[] = "tolvex-discover.so";
constexpr char kDiscoverModuleEntry[] = "tolvex_module_discover";

// The module's entry: RunDiscoverSearch(*options).
extern "C" TOLVEX_CLI_MODULE_ENTRY int tolvex_module_discover(const DiscoverOptions *options);
using DiscoverModuleEntry = decltype(&tolvex_module_discover);

#endif
