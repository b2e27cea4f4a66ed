// Whether the tool's standard error is a terminal. One implementation per
// host, chosen by the build: terminal_posix.cpp and terminal_windows.cpp.
#ifndef TOLVEX_CLI_TERMINAL_H
#define TOLVEX_CLI_TERMINAL_H

bool StandardErrorIsTerminal();
// Whether the tool's standard input is a terminal.
bool StandardInputIsTerminal();

#endif
