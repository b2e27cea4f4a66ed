// The searches of tolvex discover, on the Ravel library: the asynchronous one
// with its notice listener, and the blocking one.
#ifndef TOLVEX_CLI_DISCOVER_SEARCH_H
#define TOLVEX_CLI_DISCOVER_SEARCH_H

#include <string>

#include "discover_command.h"

// The search options asks for; the exit code of RunDiscover.
int RunDiscoverSearch(const DiscoverOptions &options);

// The blocking search through SyncFindUPnPDevices; prints each device found
// (with json one object per line).
int RunDiscoverSync(const std::string &type, bool json);

#endif
