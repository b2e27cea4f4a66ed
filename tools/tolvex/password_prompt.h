// Reading a password without showing it. One implementation per host,
// chosen by the build: password_prompt_posix.cpp (termios) and
// password_prompt_windows.cpp (the console API).
#ifndef TOLVEX_CLI_PASSWORD_PROMPT_H
#define TOLVEX_CLI_PASSWORD_PROMPT_H

#include <string>

// Writes prompt to standard error and reads one line from standard input
// into *password, without its line end. On a terminal the typed characters
// are not echoed (the echo is restored before returning). Blocks until a
// line or the end of input arrives. False when nothing could be read (end of
// input before any character, or a read error); *password is then empty.
bool ReadPasswordWithoutEcho(const std::string &prompt, std::string *password);

#endif
