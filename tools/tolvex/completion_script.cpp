// The shell completion scripts: one model of the command line read from the
// CLI11 app, written out in each shell's own completion language.
#include "completion_script.h"

#include <CLI/CLI.hpp>

#include <sstream>
#include <vector>

namespace {

// One option in a form no shell dictates. The names keep their dashes, from which the fish writer
// tells short from long. choices is filled only when takesValue is set; a value with no choices is
// completed as a file name.
struct CompletedOption {
    std::vector<std::string> names;  // "-o", "--output"
    std::string help;
    bool takesValue = false;
    std::vector<std::string> choices;  // the values it takes, when they are a set
};

// One subcommand with what may follow it. argumentChoices stays empty when the command has no
// positional argument or when its type name lists no set.
struct CompletedCommand {
    std::string name;
    std::string help;
    std::vector<CompletedOption> options;
    std::vector<std::string> argumentChoices;  // of its positional argument
};

// The set of values in a CLI11 type name: "TEXT:{a4,letter,legal}" and
// "ENUM:value in {color->0,gray->1} OR {0,1}" give the names before "->".
std::vector<std::string> ChoicesOf(const std::string &typeName)
{
    std::vector<std::string> choices;
    const size_t open = typeName.find('{');
    // When there is no '{', this search starts at npos and finds nothing either, so the test below
    // covers both. Only the first set is read: in the ENUM form the text ends at the first '}',
    // before " OR ", which gives color and gray but not 0 and 1.
    const size_t close = typeName.find('}', open);
    if (open == std::string::npos || close == std::string::npos)
        return choices;
    std::istringstream in(typeName.substr(open + 1, close - open - 1));
    std::string choice;
    // "color->0" is cut to "color"; "a4" has no arrow, so find gives npos and substr keeps all of
    // it.
    while (std::getline(in, choice, ','))
        choices.push_back(choice.substr(0, choice.find("->")));
    return choices;
}

// Builds the model that the three writers share. They take names, help and choices from it and
// never ask CLI11 themselves, so a change in how options are read belongs here.
std::vector<CompletedCommand> ReadCommands(const CLI::App &app)
{
    std::vector<CompletedCommand> commands;
    // The filter makes CLI11 return each subcommand it knows; without it only those parsed on this
    // run would come back.
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; })) {
        CompletedCommand command{sub->get_name(), sub->get_description(), {}, {}};
        for (const CLI::Option *opt : sub->get_options()) {
            // Only an option without any dashed name counts as the positional argument. One that
            // has both forms goes on below and is completed by its dashed names.
            if (opt->get_positional() && opt->get_lnames().empty() && opt->get_snames().empty()) {
                command.argumentChoices = ChoicesOf(opt->get_type_name());
                continue;
            }
            CompletedOption option;
            for (const std::string &name : opt->get_snames())
                option.names.push_back("-" + name);
            for (const std::string &name : opt->get_lnames())
                option.names.push_back("--" + name);
            option.help = opt->get_description();
            // The minimum decides: an option whose value may be left out has a minimum of 0 and is
            // offered like a flag.
            option.takesValue = opt->get_expected_min() > 0;  // flags expect none
            if (option.takesValue)
                option.choices = ChoicesOf(opt->get_type_name());
            command.options.push_back(option);
        }
        commands.push_back(command);
    }
    return commands;
}

std::string Join(const std::vector<std::string> &words, const char *between = " ")
{
    std::string text;
    // The separator goes in front of a word once there is text, so none trails at the end and an
    // empty list gives "".
    for (const std::string &word : words)
        text += (text.empty() ? "" : between) + word;
    return text;
}

std::vector<std::string> CommandNames(const std::vector<CompletedCommand> &commands)
{
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const CompletedCommand &command : commands)
        names.push_back(command.name);
    return names;
}

// Text inside single quotes of a POSIX shell.
std::string ShellQuoted(const std::string &text)
{
    // Nothing can be escaped inside POSIX single quotes, so a quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Writes one function: word 1 is completed from the command names, later words by a case on the
// command typed. Within a command, the word before the cursor is looked at first, since it may be
// an option that waits for its value.
std::string BashScript(const std::vector<CompletedCommand> &commands)
{
    const std::vector<std::string> names = CommandNames(commands);
    std::ostringstream out;
    out << "# bash completion for tolvex (made by tolvex --completions bash)\n"
           "_tolvex()\n{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    COMPREPLY=()\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        COMPREPLY=($(compgen -W "
        << ShellQuoted(Join(names) + " --help")
        << " -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    case ${COMP_WORDS[1]} in\n";
    for (const CompletedCommand &command : commands) {
        std::vector<std::string> words;
        // This inner case must come before the general word list written below, and its arms must
        // return; otherwise option names would be offered where a value belongs. If no option
        // takes a value the case has no arms, which bash accepts.
        out << "    " << command.name << ")\n        case $prev in\n";
        for (const CompletedOption &option : command.options) {
            words.insert(words.end(), option.names.begin(), option.names.end());
            if (!option.takesValue)
                continue;
            // A value without a set of choices: file names (complete -o default).
            out << "        " << Join(option.names, "|") << ")\n";
            // Without choices the arm only returns, and COMPREPLY stays empty as set at the top of
            // the function, which is what lets the default completion step in. For -o and --output
            // the arm's pattern is "-o|--output".
            if (!option.choices.empty())
                out << "            COMPREPLY=($(compgen -W " << ShellQuoted(Join(option.choices))
                    << " -- \"$cur\"))\n";
            out << "            return ;;\n";
        }
        out << "        esac\n";
        // Added after the option loop, so one list offers the command's options and the values of
        // its argument together.
        words.insert(words.end(), command.argumentChoices.begin(), command.argumentChoices.end());
        out << "        COMPREPLY=($(compgen -W " << ShellQuoted(Join(words))
            << " -- \"$cur\"))\n        ;;\n";
    }
    out << "    esac\n}\ncomplete -o default -F _tolvex tolvex\n";
    return out.str();
}

// Text for zsh's _arguments and _describe entries, inside single quotes.
std::string ZshText(const std::string &text)
{
    // Brackets and colons separate the fields of a zsh entry, so in help text they get a
    // backslash: "size: [mm]" becomes "size\: \[mm\]". The outer quotes are not added here; the
    // caller writes them around the whole entry.
    std::string escaped;
    for (char c : text) {
        if (c == '\'')
            escaped += "'\\''";
        else if (c == '[' || c == ']' || c == ':' || c == '\\')
            escaped += std::string("\\") + c;
        else
            escaped += c;
    }
    return escaped;
}

std::string ZshScript(const std::vector<CompletedCommand> &commands)
{
    std::ostringstream out;
    out << "#compdef tolvex\n# zsh completion for tolvex (made by tolvex --completions zsh)\n\n"
           "_tolvex() {\n"
           "    local -a commands\n"
           "    commands=(\n";
    for (const CompletedCommand &command : commands)
        out << "        '" << command.name << ":" << ZshText(command.help) << "'\n";
    // zsh counts words from 1, so the command is word 2. Shifting words and lowering CURRENT go
    // together: they make the command the first word, so that _arguments counts the positional
    // argument from 1 behind it, as the '1:argument' entry expects.
    out << "    )\n"
           "    if (( CURRENT == 2 )); then\n"
           "        _describe -t commands 'tolvex command' commands\n"
           "        return\n"
           "    fi\n"
           "    local command=$words[2]\n"
           "    shift words\n"
           "    (( CURRENT-- ))\n"
           "    case $command in\n";
    for (const CompletedCommand &command : commands) {
        std::vector<std::string> entries;
        for (const CompletedOption &option : command.options) {
            // Each name gets its own entry with the same help. A flag ends after the bracket; an
            // option with a value goes on, as in '--output[help]:value:_files', or with (a4
            // letter) in place of _files when there is a set.
            for (const std::string &name : option.names) {
                std::string entry = "'" + name + "[" + ZshText(option.help) + "]";
                if (option.takesValue)
                    entry += ":value:" +
                             (option.choices.empty() ? "_files" : "(" + Join(option.choices) + ")");
                entries.push_back(entry + "'");
            }
        }
        if (!command.argumentChoices.empty())
            entries.push_back("'1:argument:(" + Join(command.argumentChoices) + ")'");
        // The entries are the arguments of a single _arguments call, so each line but the last
        // ends in a backslash that continues it.
        out << "    " << command.name << ")\n        _arguments \\\n            "
            << Join(entries, " \\\n            ") << "\n        ;;\n";
    }
    // zsh loads a #compdef file as the function's body on first use; this closing call makes that
    // first completion work too.
    out << "    esac\n}\n\n_tolvex \"$@\"\n";
    return out.str();
}

// Text inside single quotes of fish.
std::string FishQuoted(const std::string &text)
{
    // Unlike a POSIX shell, fish takes a backslash escape inside single quotes, for the quote and
    // for the backslash itself. Both must be escaped, or a help text ending in a backslash would
    // swallow the closing quote.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string FishScript(const std::vector<CompletedCommand> &commands)
{
    const std::vector<std::string> names = CommandNames(commands);
    std::ostringstream out;
    // The plain -f line turns file names off for the whole tool; options that need them turn them
    // on again with -F below.
    out << "# fish completion for tolvex (made by tolvex --completions fish)\n"
           "complete -c tolvex -f\n"
           "complete -c tolvex -n "
        << FishQuoted("not __fish_seen_subcommand_from " + Join(names))
        << " -l help -d 'print the help'\n";
    // The condition names all commands, so they are offered only until one of them stands on the
    // line.
    for (const CompletedCommand &command : commands)
        out << "complete -c tolvex -n "
            << FishQuoted("not __fish_seen_subcommand_from " + Join(names)) << " -a "
            << command.name << " -d " << FishQuoted(command.help) << "\n";
    for (const CompletedCommand &command : commands) {
        const std::string when = FishQuoted("__fish_seen_subcommand_from " + command.name);
        for (const CompletedOption &option : command.options) {
            out << "complete -c tolvex -n " << when;
            // fish wants names without dashes: "--output" becomes " -l output" and "-o" becomes "
            // -s o". All names go on one line, which makes them one option to fish.
            for (const std::string &name : option.names)
                out << (name.rfind("--", 0) == 0 ? " -l " + name.substr(2)
                                                 : " -s " + name.substr(1));
            // -r says that a value must follow and -F allows file names for it; -x asks for a
            // value but keeps file names out, leaving just the choices of -a. A flag gets neither.
            if (option.takesValue && option.choices.empty())
                out << " -r -F";
            else if (option.takesValue)
                out << " -x -a " << FishQuoted(Join(option.choices));
            out << " -d " << FishQuoted(option.help) << "\n";
        }
        if (!command.argumentChoices.empty())
            out << "complete -c tolvex -n " << when << " -a "
                << FishQuoted(Join(command.argumentChoices)) << "\n";
    }
    return out.str();
}

}  // namespace

// The shell's name must match exactly, in lower case. For any other name *script is left as it
// was.
bool CompletionScript(const CLI::App &app, const std::string &shell, std::string *script)
{
    const std::vector<CompletedCommand> commands = ReadCommands(app);
    if (shell == "bash")
        *script = BashScript(commands);
    else if (shell == "zsh")
        *script = ZshScript(commands);
    else if (shell == "fish")
        *script = FishScript(commands);
    else
        return false;
    return true;
}
