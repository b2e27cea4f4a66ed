// Shell completion scripts for the tool, made from its command line (the
// CLI11 app that main() builds from ToolCommands()), so that they offer
// exactly the commands, options and choices the tool accepts.
#ifndef TOLVEX_CLI_COMPLETION_SCRIPT_H
#define TOLVEX_CLI_COMPLETION_SCRIPT_H

#include <string>

namespace CLI {
class App;
}

// The completion script of the tool for shell "bash", "zsh" or "fish": true
// with *script, false for any other shell.
bool CompletionScript(const CLI::App &app, const std::string &shell, std::string *script);

#endif
