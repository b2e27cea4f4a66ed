// A Windows command line split into arguments, as the Windows C runtime
// splits it for main(); docs/host-utilities.md gives the rules.
#ifndef QUARTO_HOST_COMMAND_LINE_H
#define QUARTO_HOST_COMMAND_LINE_H

#include <string>
#include <vector>

namespace host {

std::vector<std::string> SplitCommandLine(const std::string &line);

}  // namespace host

#endif
