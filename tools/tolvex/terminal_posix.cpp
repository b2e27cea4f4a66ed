/*
 * Asks isatty about the standard error and input descriptors; a redirected stream gives false.
 */
#include "terminal.h"

#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}
