/*
 * Formats each line in a local buffer, and only when logging is on.
 */
#include "link_log.h"

#include <cstdarg>
#include <cstdio>

void LinkLog::Create()
{
    writer_.Create("TwainDriverLibrary.log", "a", "wirelink");
}

void LinkLog::Line(const char *caller, const char *callee, const char *format, ...)
{
    if (!writer_.IsEnabled())
        return;
    char message[1001];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    // Passed through "%s" so that a percent sign in the finished message is not read as a format.
    writer_.WriteLog(kLinkModuleName, caller, callee, "%s", message);
}
