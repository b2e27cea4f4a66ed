// The closest command or option to a mistyped word.
#include "command_line_typo.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// Edits from a to b: letters inserted, deleted, replaced, or two
// neighbours swapped ("scna" is one edit from "scan").
size_t EditDistance(const std::string &a, const std::string &b)
{
    // d[i][j] is the distance between the first i letters of a and the first j of b. Row 0 and
    // column 0 stand for an empty prefix, so an empty a or b needs no case of its own.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
            // A swap reaches two rows back, so the whole table is kept. For "scna" and "scan" the
            // last cell takes d[2][2] + 1 = 1, where two replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The long names of command's options, with their dashes.
std::vector<std::string> LongOptions(const CLI::App &command)
{
    std::vector<std::string> names;
    for (const CLI::Option *option : command.get_options()) {
        for (const std::string &name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string &name : option->get_fnames())
            if (name.rfind("--", 0) != 0)
                names.push_back("--" + name);
    }
    return names;
}

}  // namespace

std::string ClosestWord(const std::string &typed, const std::vector<std::string> &known)
{
    std::string best;
    // One more than the largest distance accepted; if no word gets below it, best stays empty.
    size_t bestDistance = 3;
    for (const std::string &word : known) {
        const size_t distance = EditDistance(typed, word);
        // The strict comparison keeps the first of equally close words. Four typed letters allow
        // one edit (2 < 4) but not two (4 < 4); five allow two. The dashes of an option count as
        // letters here.
        if (distance < bestDistance && distance * 2 < typed.size()) {
            best = word;
            bestDistance = distance;
        }
    }
    return best;
}

std::string TypoHint(CLI::App &app, int argc, const char *const *argv)
{
    if (argc < 2)
        return "";
    const std::string first = argv[1];
    CLI::App *command = nullptr;
    std::vector<std::string> commands;
    // The filter that accepts everything is needed: without one, CLI11 lists the subcommands it
    // parsed, not those it knows.
    for (CLI::App *sub : app.get_subcommands([](CLI::App *) { return true; })) {
        commands.push_back(sub->get_name());
        if (sub->get_name() == first)
            command = sub;
    }
    if (command == nullptr) {
        if (first.empty() || first[0] == '-')
            return "";
        const std::string closest = ClosestWord(first, commands);
        return closest.empty()
                   ? ""
                   : "tolvex: unknown command \"" + first + "\"; did you mean \"" + closest + "\"?";
    }
    const std::vector<std::string> options = LongOptions(*command);
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0 || word == "--")
            continue;
        // "--resoluton=300" is compared as "--resoluton"; without a '=' find gives npos and the
        // word stays whole.
        word = word.substr(0, word.find('='));
        if (std::find(options.begin(), options.end(), word) != options.end())
            continue;
        const std::string closest = ClosestWord(word, options);
        if (!closest.empty()) {
            std::string hint = "tolvex: unknown option \"";
            hint += word;
            hint += "\" of ";
            hint += first;
            hint += "; did you mean \"";
            hint += closest;
            hint += "\"?";
            return hint;
        }
    }
    return "";
}
