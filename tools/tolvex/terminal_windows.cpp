/*
 * Asks the C runtime's _isatty, where any non-zero answer means a character device.
 */
#include "terminal.h"

#include <io.h>
#include <stdio.h>

bool StandardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

bool StandardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
