// tolvex discover: watch UPnP devices come and go through the Ravel library,
// or make one blocking search (docs/cli.md).
#ifndef TOLVEX_CLI_DISCOVER_COMMAND_H
#define TOLVEX_CLI_DISCOVER_COMMAND_H

#include <string>

struct DiscoverOptions {
    std::string type;   // the device type URI, passed on unchanged
    int seconds = -1;   // the asynchronous search's length; -1: until Ctrl-C
    bool sync = false;  // one blocking search instead
    bool json = false;  // each notice (or device found) as one JSON object per line
};

namespace CLI {
class App;
}
// --type, --for, --sync and --json on command.
void AddDiscoverOptions(CLI::App *command, DiscoverOptions *options);

// Runs the search (RunDiscoverSearch, discover_search.h) where the build put
// it: linked into the tool (discover_linked.cpp) or in the tool's discovery
// module (discover_module_loader.cpp). Exit code (exit_codes.h): 0 when the
// search ran, 3 when it could not (no multicast, the notice port taken, no
// device finder, or the module cannot be loaded).
int RunDiscover(const DiscoverOptions &options);

#endif
