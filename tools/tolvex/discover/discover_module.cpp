// The entry of the tool's discovery module.
#include "discover_module.h"

#include "discover_search.h"

extern "C" int tolvex_module_discover(const DiscoverOptions *options)
{
    return RunDiscoverSearch(*options);
}
