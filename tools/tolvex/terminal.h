// What the tool's standard streams are. One implementation per
// host, chosen by the build: terminal_posix.cpp and terminal_windows.cpp.
#ifndef TOLVEX_CLI_TERMINAL_H
#define TOLVEX_CLI_TERMINAL_H

// Whether the tool's standard error is a terminal.
bool StandardErrorIsTerminal();
// Whether the tool's standard output is a pipe (or a socket): where a
// scanned image may go without a file name.
bool StandardOutputIsPipe();
// Whether the tool's standard input is a terminal.
bool StandardInputIsTerminal();

#endif
