// Where the search is a module of the tool (Linux): RunDiscover loads it
// first, so that no other command loads Ravel and GUPnP.
#include <iostream>
#include <string>

#include "discover_command.h"
#include "discover/discover_module.h"
#include "exit_codes.h"
#include "tool_module.h"

int RunDiscover(const DiscoverOptions &options)
{
    std::string problem;
    void *entry = ToolModuleSymbol(kDiscoverModule, kDiscoverModuleEntry, &problem);
    if (entry == nullptr) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitConnection;
    }
    return reinterpret_cast<DiscoverModuleEntry>(entry)(&options);
}
