// tolvex: a command-line tool over the Tolvex library's exported API.
// Commands: info, status, scan, log, boxes, documents, fetch, delete, jobs. Exit codes:
// exit_codes.h, docs/cli.md.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "box_command.h"
#include "device_commands.h"
#include "discover_command.h"
#include "exit_codes.h"
#include "log_switch.h"
#include "scan_command.h"
#include "scan_command_line.h"
#include "upnp_device_type.h"

namespace {

constexpr char kExitCodeHelp[] =
    "Exit codes: 0 success, 1 the device refused, 2 usage, 3 connection or transport\n"
    "failure, 4 login failure, 5 cancelled, 6 an output file exists or cannot be written.";

constexpr char kPasswordHelp[] =
    "Passwords are never taken on the command line: with --user (--account) the\n"
    "password comes from TOLVEX_PASSWORD (TOLVEX_ACCOUNT_PASSWORD) or is asked for\n"
    "without echo.";

constexpr char kBoxPasswordHelp[] =
    "A box password is never taken on the command line either: it comes from\n"
    "TOLVEX_BOX_PASSWORD or, with --box-password, is asked for without echo.";

void AddConnectOptions(CLI::App *command, ConnectOptions *options)
{
    command
        ->add_option("--host", options->host, "the device's IP address or host name, without port")
        ->required();
    command->add_flag("--ssl", options->ssl, "connect over SSL (port 59159 instead of 59158)");
    command->add_option("--user", options->user, "the user name, when the device asks for one");
    command->add_option("--account", options->account,
                        "the account name, when the device asks for one");
    command->footer(std::string(kPasswordHelp) + "\n" + kExitCodeHelp);
}

}  // namespace

// An exception out of the command line's own set-up is a fault of the tool
// itself; terminate's report of it is the right end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char **argv)
{
    CLI::App app{"tolvex: talk to a networked scanner through the Tolvex library."};
    app.require_subcommand(1);
    app.footer(kExitCodeHelp);

    ConnectOptions options;
    CLI::App *info = app.add_subcommand(
        "info", "connect, log in, print the interface version, the device name and its "
                "capabilities, and disconnect");
    AddConnectOptions(info, &options);
    CLI::App *status = app.add_subcommand(
        "status", "connect, log in, print the depth of the device's error stack and its "
                  "current error, and disconnect");
    AddConnectOptions(status, &options);

    ScanOptions scanOptions;
    CLI::App *scan = app.add_subcommand(
        "scan", "connect, log in, scan one page (with --batch every page in the feeder) to "
                "an image file (png, tiff, jpeg, pdf, bmp) or a raw file, and disconnect; "
                "Ctrl-C cancels");
    AddConnectOptions(scan, &options);
    AddScanOptions(scan, &scanOptions);

    std::string action;
    CLI::App *log = app.add_subcommand(
        "log", "switch the library's diagnostic log on or off, or show the switch");
    log->add_option("action", action, "on, off or status")
        ->required()
        ->check(CLI::IsMember({"on", "off", "status"}));
    log->footer(
        "The switch is the registry value \"Tolvex\" (REG_DWORD) under HKEY_LOCAL_MACHINE\n"
        "\"SOFTWARE\\NORDVALE\\Quarto_SDK\"; a value \"All\" there decides for every module\n"
        "instead. The library reads it when it is loaded, so a change takes effect in the\n"
        "next program that loads it, which then writes \"TwainDriverLibrary.log\" in its\n"
        "current folder.\n" +
        std::string(kExitCodeHelp));

    DiscoverOptions discoverOptions;
    discoverOptions.type = mfpsim::kSimulatorDeviceTypeText;
    CLI::App *discover = app.add_subcommand(
        "discover", "watch UPnP devices arrive and depart (until Ctrl-C or --for), or with "
                    "--sync make one blocking search and list the devices found");
    AddDiscoverOptions(discover, &discoverOptions);
    BoxOptions boxOptions;
    CLI::App *boxes = app.add_subcommand(
        "boxes", "connect, log in, print one line per box on the device's disk (number, "
                 "type, name), and disconnect");
    AddConnectOptions(boxes, &options);
    CLI::App *documents = app.add_subcommand(
        "documents", "connect, log in, select a box, print its documents (ID, pages), and "
                     "disconnect");
    AddConnectOptions(documents, &options);
    AddBoxSelectionOptions(documents, &boxOptions, false);
    CLI::App *fetch = app.add_subcommand(
        "fetch", "connect, log in, fetch the stored pages of a document to image or raw "
                 "files, and disconnect; Ctrl-C cancels");
    AddConnectOptions(fetch, &options);
    AddBoxSelectionOptions(fetch, &boxOptions, true);
    AddFetchOptions(fetch, &boxOptions);
    CLI::App *remove = app.add_subcommand(
        "delete", "connect, log in, delete a document from a box (asks first on a terminal), "
                  "and disconnect");
    AddConnectOptions(remove, &options);
    AddBoxSelectionOptions(remove, &boxOptions, true);
    remove->add_flag("--yes", boxOptions.yes, "delete without asking");
    CLI::App *jobs = app.add_subcommand(
        "jobs", "connect, log in, print the device's active jobs (the count, the ID and page "
                "of the first), and disconnect");
    AddConnectOptions(jobs, &options);
    for (CLI::App *command : {documents, fetch, remove})
        command->footer(std::string(kPasswordHelp) + "\n" + kBoxPasswordHelp + "\n" +
                        kExitCodeHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        app.exit(e);
        return kExitUsage;
    }

    if (info->parsed())
        return RunInfo(options);
    if (status->parsed())
        return RunStatus(options);
    if (scan->parsed()) {
        std::string problem;
        if (!CompleteScanOptions(&scanOptions, &problem)) {
            std::cerr << "tolvex: " << problem << "\n";
            return kExitUsage;
        }
        return RunScan(options, scanOptions);
    }
    if (discover->parsed())
        return RunDiscover(discoverOptions);
    if (boxes->parsed())
        return RunBoxes(options);
    if (documents->parsed())
        return RunDocuments(options, boxOptions);
    if (fetch->parsed())
        return RunFetch(options, boxOptions);
    if (remove->parsed())
        return RunDelete(options, boxOptions);
    if (jobs->parsed())
        return RunJobs(options);
    return RunLog(action);
}
