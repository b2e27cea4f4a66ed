// The table of the tool's commands and the options each takes.
#include "tool_commands.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "device_commands.h"
#include "exit_codes.h"
#include "log_switch.h"
#include "output_check.h"
#include "scan_command.h"
#include "scan_command_line.h"
#include "upnp_device_type.h"

namespace {

// A footer piece without a line end of its own: callers put "\n" between it and the next piece, or
// the two would run together.
constexpr char kPasswordHelp[] =
    "Passwords are never taken on the command line: with --user (--account) the\n"
    "password comes from TOLVEX_PASSWORD (TOLVEX_ACCOUNT_PASSWORD), for --user from\n"
    "the login stored with 'tolvex login', or is asked for without echo.";

constexpr char kBoxPasswordHelp[] =
    "A box password is never taken on the command line either: it comes from\n"
    "TOLVEX_BOX_PASSWORD or, with --box-password, is asked for without echo.";

// Unlike the password texts, this one ends with a line end, so AddLogOptions appends kExitCodeHelp
// directly.
constexpr char kLogSwitchHelp[] =
    "The switch is the registry value \"Tolvex\" (REG_DWORD) under HKEY_LOCAL_MACHINE\n"
    "\"SOFTWARE\\NORDVALE\\Quarto_SDK\"; a value \"All\" there decides for every module\n"
    "instead. The library reads it when it is loaded, so a change takes effect in the\n"
    "next program that loads it, which then writes \"TwainDriverLibrary.log\" in its\n"
    "current folder.\n";

// The options of every command that talks to a device.
void AddConnectOptions(CLI::App *command, ToolOptions *options)
{
    // CLI11 keeps references to the fields bound here and writes them while parsing, so *options
    // must stay alive and in place until the parse is over.
    ConnectOptions *connect = &options->connect;
    // option_text replaces the text CLI11 would print beside the option name, its required mark
    // included, so the mark is written out by hand.
    command
        ->add_option("--host", connect->host, "the device's IP address or host name, without port")
        ->required()
        ->option_text("ADDR (required)");
    command->add_flag("--ssl", connect->ssl, "connect over SSL (port 59159 instead of 59158)");
    command->add_option("--user", connect->user, "the user name, when the device asks for one")
        ->option_text("NAME");
    command
        ->add_option("--account", connect->account,
                     "the account name, when the device asks for one")
        ->option_text("NAME");
    // footer replaces an earlier footer instead of adding to it, which lets AddBoxOptions call
    // this function first and then set a longer text.
    command->footer(std::string(kPasswordHelp) + "\n" + kExitCodeHelp);
}

// The connect options and --json, for the commands that answer with data.
void AddConnectOptionsWithJson(CLI::App *command, ToolOptions *options)
{
    // --json stays out of AddConnectOptions so that a command built on it, such as documents, can
    // add the flag with its own help text; CLI11 throws when a command gets the same option name
    // twice.
    AddConnectOptions(command, options);
    command->add_flag("--json", options->connect.json,
                      "print the answer as one JSON object (docs/cli.md has its fields)");
}

// The connect options and a box; with document also a document of it.
void AddBoxOptions(CLI::App *command, ToolOptions *options, bool document)
{
    // AddConnectOptions has to come first: the footer it sets lacks the box password text and is
    // overwritten at the end. The documents command passes document as false, fetch and delete
    // pass true.
    AddConnectOptions(command, options);
    AddBoxSelectionOptions(command, &options->box, document);
    command->footer(std::string(kPasswordHelp) + "\n" + kBoxPasswordHelp + "\n" + kExitCodeHelp);
}

void AddScanCommandOptions(CLI::App *command, ToolOptions *options)
{
    AddConnectOptions(command, options);
    AddScanOptions(command, &options->scan);
}

void AddLogOptions(CLI::App *command, ToolOptions *options)
{
    // A name without dashes makes a positional argument, as in "tolvex log on". IsMember refuses
    // other words during the parse, so RunLog is given one of these three.
    command->add_option("action", options->logAction, "on, off or status")
        ->required()
        ->check(CLI::IsMember({"on", "off", "status"}))
        ->option_text("on|off|status");
    command->footer(std::string(kLogSwitchHelp) + kExitCodeHelp);
}

void AddDiscoverCommandOptions(CLI::App *command, ToolOptions *options)
{
    // Has to precede AddDiscoverOptions, which can only show a default that is already in the
    // struct when it runs.
    options->discover.type = quarto::kUpnpDeviceType;  // the default, shown in the help
    AddDiscoverOptions(command, &options->discover);
}

void AddDocumentsOptions(CLI::App *command, ToolOptions *options)
{
    AddBoxOptions(command, options, false);
    // AddBoxOptions builds on the plain AddConnectOptions. The flag lands in connect.json, not in
    // box, which is why RunDocuments needs both structs.
    command->add_flag("--json", options->connect.json,
                      "print the documents as one JSON object (docs/cli.md has its fields)");
}

void AddFetchCommandOptions(CLI::App *command, ToolOptions *options)
{
    AddBoxOptions(command, options, true);
    AddFetchOptions(command, &options->box);
}

void AddDeleteOptions(CLI::App *command, ToolOptions *options)
{
    AddBoxOptions(command, options, true);
    command->add_flag("--yes", options->box.yes, "delete without asking");
}

// Used by login and logout alike. It ends with a line end, so the next footer piece follows
// directly.
constexpr char kLoginHelp[] =
    "The login is stored in the desktop's keyring (the Secret Service) when the\n"
    "session has one, else in $XDG_CONFIG_HOME/quarto/credentials (only its owner may\n"
    "read it); on Windows in the Credential Manager. The device commands and the SANE\n"
    "backend use it for --user (the user in quarto.conf) before they ask. One login\n"
    "per host: a new one replaces it.\n";

void AddLoginOptions(CLI::App *command, ToolOptions *options)
{
    // Host and user go to options->login; options->connect, which the device commands fill with
    // options of the same names, is left alone.
    command->add_option("--host", options->login.host, "the device's IP address or host name")
        ->required();
    command->add_option("--user", options->login.user, "the user name of the device's login")
        ->required();
    command->footer(std::string(kLoginHelp) +
                    "The password comes from TOLVEX_PASSWORD or is asked for once without echo; "
                    "it is\nnever taken on the command line.\n" +
                    kExitCodeHelp);
}

// Binds only the host, though logout shares LoginOptions with login: with one login per host, the
// host is enough to find it.
void AddLogoutOptions(CLI::App *command, ToolOptions *options)
{
    command->add_option("--host", options->login.host, "the device's IP address or host name")
        ->required();
    command->footer(std::string(kLoginHelp) + kExitCodeHelp);
}

void AddKeysOptions(CLI::App *command, ToolOptions *options)
{
    command->add_option("action", options->keys.action, "list, or forget HOST")
        ->required()
        ->check(CLI::IsMember({"list", "forget"}));
    // Not marked required, because list has no use for a host. The parser therefore accepts forget
    // without one too, and RunKeys then gets keys.host as it was initialised.
    command->add_option("host", options->keys.host,
                        "forget: the device's address or host name, without port");
    command->footer(std::string("The keys are the devices' TLS keys that --ssl recorded at the "
                                "first connection\n(the check \"tofu\", the default). When a "
                                "device was given a new key, its\nconnection fails with "
                                "transport error -7 until its record is forgotten.\n") +
                    kExitCodeHelp);
}

int RunScanCommand(ToolOptions *options)
{
    // Checked first, with the name of the page numbered batchStart, so that an output problem ends
    // the command before RunScan is called. The check's own exit code is passed on unchanged.
    const int folder = CheckOutputFolder(
        PageFileName(options->scan.output, options->scan.batchStart), options->scan.force);
    if (folder != kExitSuccess)
        return folder;
    std::string problem;
    // Works on options->scan in place, so it must run before RunScan reads that struct. On failure
    // the reason goes to standard error and the command ends as a usage error.
    if (!CompleteScanOptions(&options->scan, &problem)) {
        std::cerr << "tolvex: " << problem << "\n";
        return kExitUsage;
    }
    return RunScan(options->connect, options->scan);
}

}  // namespace

const std::vector<ToolCommand> &ToolCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The run members are plain function pointers: a lambda converts to one only while it
    // captures nothing, so what a command needs has to reach it through ToolOptions.
    static const std::vector<ToolCommand> commands = {
        {"info",
         "connect, log in, print the interface version, the device name and its capabilities, "
         "and disconnect",
         AddConnectOptionsWithJson, [](ToolOptions *o) { return RunInfo(o->connect); }},
        {"status",
         "connect, log in, print the depth of the device's error stack and its current error, "
         "and disconnect",
         AddConnectOptionsWithJson, [](ToolOptions *o) { return RunStatus(o->connect); }},
        {"scan",
         "connect, log in, scan one page (with --batch every page in the feeder) to an image "
         "file (png, tiff, jpeg, pdf, pnm, bmp) or a raw file, and disconnect; Ctrl-C cancels",
         AddScanCommandOptions, RunScanCommand},
        {"log", "switch the library's diagnostic log on or off, or show the switch", AddLogOptions,
         [](ToolOptions *o) { return RunLog(o->logAction); }},
        {"discover",
         "watch UPnP devices arrive and depart (until Ctrl-C or --for), or with --sync make one "
         "blocking search and list the devices found",
         AddDiscoverCommandOptions, [](ToolOptions *o) { return RunDiscover(o->discover); }},
        {"login",
         "store the password of a user at a device (asked for once), so that the device "
         "commands and the SANE backend need not ask",
         AddLoginOptions, [](ToolOptions *o) { return RunLogin(o->login); }},
        {"logout", "forget the login stored for a device", AddLogoutOptions,
         [](ToolOptions *o) { return RunLogout(o->login); }},
        {"keys",
         "list the device keys recorded at the first --ssl connection, or forget those of a "
         "device whose key changed",
         AddKeysOptions, [](ToolOptions *o) { return RunKeys(o->keys); }},
        {"boxes",
         "connect, log in, print one line per box on the device's disk (number, type, name), and "
         "disconnect",
         AddConnectOptionsWithJson, [](ToolOptions *o) { return RunBoxes(o->connect); }},
        {"documents",
         "connect, log in, select a box, print its documents (ID, pages), and disconnect",
         AddDocumentsOptions, [](ToolOptions *o) { return RunDocuments(o->connect, o->box); }},
        {"fetch",
         "connect, log in, fetch the stored pages of a document to image or raw files, and "
         "disconnect; Ctrl-C cancels",
         AddFetchCommandOptions, [](ToolOptions *o) { return RunFetch(o->connect, o->box); }},
        {"delete",
         "connect, log in, delete a document from a box (asks first on a terminal), and "
         "disconnect",
         AddDeleteOptions, [](ToolOptions *o) { return RunDelete(o->connect, o->box); }},
        {"jobs",
         "connect, log in, print the device's active jobs (the count, the ID and page of the "
         "first), and disconnect",
         AddConnectOptionsWithJson, [](ToolOptions *o) { return RunJobs(o->connect); }},
    };
    return commands;
}
