/*
 * Asks the C runtime about stderr and stdin, but the Win32 standard handle about stdout.
 */
#include "terminal.h"

#include <windows.h>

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

bool StandardOutputIsPipe()
{
    return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
}
