// The transport's diagnostic log: a CLogwriter on "TwainDriverLibrary.log"
// (mode "a"), switched by the registry value "wirelink", module name
// "wirelink.dll". Used on the thread that owns the link only.
#ifndef WIRELINK_LINK_LOG_H
#define WIRELINK_LINK_LOG_H

#include "log_writer.h"

// The module name of the transport's log lines.
constexpr const char kLinkModuleName[] = "wirelink.dll";

class LinkLog {
public:
    // (Re)creates the writer, reading the switch from the registry now; the
    // link does this at each ND_Open.
    void Create();

    // One line "(wirelink.dll) caller callee message"; the message is
    // printf-formatted and cut at 1000 characters. Nothing when logging is off.
    void Line(const char *caller, const char *callee, const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;

    bool enabled() const
    {
        return writer_.IsEnabled();
    }
    // The writer itself, for the boundary guard's line.
    CLogwriter &writer()
    {
        return writer_;
    }

private:
    CLogwriter writer_;
};

#endif
