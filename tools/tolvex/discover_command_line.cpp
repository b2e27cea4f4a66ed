// The options of tolvex discover.
#include "discover_command.h"

#include <CLI/CLI.hpp>

// options->type must hold its default before this call, since the help text copies it here. CLI11
// keeps references to the fields and writes them while parsing, so *options has to outlive the
// parse.
void AddDiscoverOptions(CLI::App *command, DiscoverOptions *options)
{
    command
        ->add_option("--type", options->type,
                     "the device type URI to search for, passed on unchanged (default: the "
                     "simulator's, " +
                         options->type +
                         "; upnp:rootdevice and ssdp:all "
                         "where the device finder takes them)")
        ->option_text("URN");
    // The range applies to what the user types: 0 and -1 are refused, and the field keeps its -1,
    // no time limit, only when --for is left out. The pointer is kept for the exclusion below.
    CLI::Option *seconds =
        command->add_option("--for", options->seconds, "search this many seconds, then stop")
            ->check(CLI::Range(1, 86400))
            ->option_text("SECONDS");
    // Giving --sync and --for together is a usage error, as the blocking search does not read
    // seconds.
    command
        ->add_flag("--sync", options->sync,
                   "one blocking search (a few seconds) through SyncFindUPnPDevices; prints "
                   "type, friendly name, UDN and URL of each device found")
        ->excludes(seconds);
    command->add_flag("--json", options->json,
                      "each notice (with --sync each device found) as one JSON object per line; "
                      "the search line goes to standard error");
    command->footer(
        "Notices: the library announces each arrival (alive) and departure (byebye) to port\n"
        "11003 of the first IPv4 address of this machine's host name, where this command\n"
        "listens; each line shows the time, alive or byebye, the description URL and the\n"
        "UDN. Exit codes: 0 the search ran, 2 usage, 3 the search could not run (no\n"
        "multicast, the port taken, no device finder).");
}
