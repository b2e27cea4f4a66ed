/*
 * Answers the three stream questions from file descriptors: isatty for a terminal, fstat's file
 * mode for a pipe or socket.
 */
#include "terminal.h"

#include <sys/stat.h>
#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool StandardOutputIsPipe()
{
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}
