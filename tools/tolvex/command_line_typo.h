// "Did you mean": the command or option a mistyped word was meant to be,
// for the line the tool prints after a parse error.
#ifndef TOLVEX_CLI_COMMAND_LINE_TYPO_H
#define TOLVEX_CLI_COMMAND_LINE_TYPO_H

#include <string>
#include <vector>

namespace CLI {
class App;
}

// The word of known closest to typed, when it is close enough to be a typo
// (at most 2 edits, a swap of neighbours counting as one, and fewer than
// half of typed's letters), else empty.
std::string ClosestWord(const std::string &typed, const std::vector<std::string> &known);

// After a parse error of app over argv: "tolvex: unknown command "scna"; did
// you mean "scan"?" or "tolvex: unknown option "--resoluton" of scan; did you
// mean "--resolution"?" for the first word that is neither a command nor an
// option of its command and is close to one. Empty when there is none.
std::string TypoHint(CLI::App &app, int argc, const char *const *argv);

#endif
