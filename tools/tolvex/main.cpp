// tolvex: a command-line tool over the Tolvex library's exported API. The
// commands are the rows of ToolCommands() (tool_commands.h). Exit codes:
// exit_codes.h, docs/cli.md.
#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "command_line_typo.h"
#include "completion_script.h"
#include "exit_codes.h"
#include "tool_commands.h"

// An exception out of the command line's own set-up is a fault of the tool
// itself; terminate's report of it is the right end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char **argv)
{
    CLI::App app{kToolDescription};
    app.require_subcommand(1);
    app.footer(kExitCodeHelp);
    app.set_version_flag("--version", std::string("tolvex ") + TOLVEX_CLI_VERSION,
                         "print the tool's version and exit");

    ToolOptions options;
    std::vector<CLI::App *> subcommands;
    for (const ToolCommand &command : ToolCommands()) {
        CLI::App *subcommand = app.add_subcommand(command.name, command.help);
        command.addOptions(subcommand, &options);
        subcommands.push_back(subcommand);
    }

    // "tolvex --completions SHELL" prints the shell's completion script,
    // made from the command line above; the build installs its output.
    if (argc == 3 && std::strcmp(argv[1], "--completions") == 0) {
        std::string script;
        if (!CompletionScript(app, argv[2], &script)) {
            std::cerr << "tolvex: --completions takes bash, zsh or fish\n";
            return kExitUsage;
        }
        std::cout << script;
        return kExitSuccess;
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        // A typo is named with what it was likely meant to be, in place of
        // the parser's own words about it.
        const std::string hint = TypoHint(app, argc, argv);
        if (!hint.empty()) {
            std::cerr << hint << "\nRun with --help for more information.\n";
            return kExitUsage;
        }
        app.exit(e);
        return kExitUsage;
    }

    // require_subcommand(1): exactly one was parsed.
    for (size_t i = 0; i < subcommands.size(); ++i) {
        if (subcommands[i]->parsed())
            return ToolCommands()[i].run(&options);
    }
    return kExitUsage;
}
