// The tool's commands, one row each: the word after "tolvex", its line in the
// help listing, the options it takes and what runs it. main() makes the
// command line from this table alone, so the help listing and anything else
// that lists the commands (shell completions) read the same rows.
#ifndef TOLVEX_CLI_TOOL_COMMANDS_H
#define TOLVEX_CLI_TOOL_COMMANDS_H

#include <string>
#include <vector>

#include "box_command.h"
#include "device_session.h"
#include "discover_command.h"
#include "keys_command.h"
#include "login_command.h"
#include "scan_options.h"

namespace CLI {
class App;
}

// The tool's own line at the top of its help.
constexpr char kToolDescription[] =
    "tolvex: talk to a networked scanner through the Tolvex library.";

// The last lines of every help text.
constexpr char kExitCodeHelp[] =
    "Exit codes: 0 success, 1 the device refused, 2 usage, 3 connection or transport\n"
    "failure, 4 login failure, 5 cancelled, 6 an output file exists or cannot be written.";

// What the commands' options fill in; each command reads its own part.
struct ToolOptions {
    ConnectOptions connect;
    ScanOptions scan;
    std::string logAction;  // on, off or status
    DiscoverOptions discover;
    BoxOptions box;
    KeysOptions keys;
    LoginOptions login;
};

struct ToolCommand {
    const char *name;  // the word after "tolvex"
    const char *help;  // its line in the help listing
    // Adds the command's options and its help footer to its subcommand.
    void (*addOptions)(CLI::App *command, ToolOptions *options);
    // Runs the parsed command; the tool's exit code (exit_codes.h).
    int (*run)(ToolOptions *options);
};

// Every command, in the order of the help listing.
const std::vector<ToolCommand> &ToolCommands();

#endif
