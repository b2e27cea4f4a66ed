#include "command_line.h"

namespace host {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string &line)
{
    std::vector<std::string> arguments;
    size_t at = 0;
    const size_t end = line.size();
    while (at < end && Blank(line[at]))
        ++at;
    if (at == end)
        return arguments;

    // The program: up to the first blank, or within quotes; backslashes are
    // ordinary characters here (they separate the folders of a path).
    std::string program;
    bool quoted = false;
    for (; at < end; ++at) {
        const char c = line[at];
        if (c == '"') {
            quoted = !quoted;
        } else if (Blank(c) && !quoted) {
            break;
        } else {
            program += c;
        }
    }
    arguments.push_back(program);

    // The arguments.
    while (true) {
        while (at < end && Blank(line[at]))
            ++at;
        if (at == end)
            break;
        std::string argument;
        quoted = false;
        while (at < end && (quoted || !Blank(line[at]))) {
            const char c = line[at];
            if (c == '\\') {
                size_t backslashes = 0;
                while (at < end && line[at] == '\\') {
                    ++backslashes;
                    ++at;
                }
                if (at < end && line[at] == '"') {
                    // 2n backslashes and a quote: n backslashes, the quote
                    // opens or closes; 2n + 1: n backslashes and a quote.
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && at + 1 < end && line[at + 1] == '"') {
                    // "" within quotes: one quote, and the quotes go on.
                    argument += '"';
                    at += 2;
                    continue;
                }
                quoted = !quoted;
                ++at;
                continue;
            }
            argument += c;
            ++at;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace host
