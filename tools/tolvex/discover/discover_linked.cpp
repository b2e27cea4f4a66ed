// Where the search is linked into the tool (Windows, whose device finder is
// the system's COM object): RunDiscover runs it directly.
#include "discover_command.h"
#include "discover_search.h"

int RunDiscover(const DiscoverOptions &options)
{
    return RunDiscoverSearch(options);
}
