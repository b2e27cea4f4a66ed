// Texts between the UPnP API's wide strings and the library's ANSI fields.
#ifndef RAVEL_DEVICE_TEXT_H
#define RAVEL_DEVICE_TEXT_H

#include <cstddef>
#include <string>

#include "device_list.h"
#include "host/upnp.h"

// The wide text in the thread's ANSI code page, cut after the last whole
// character that fits in limit bytes (never inside a character of a double-
// byte code page). A character that the code page lacks becomes '?', as the
// Windows conversion gives it. Null gives "". The same text always gives the
// same bytes, so a cut UDN still matches its own entry. May throw bad_alloc.
std::string WideToAnsiField(const OLECHAR *text, size_t limit = kDeviceTextField - 1);

// The ANSI text as a new BSTR (the caller frees it), converted in the
// thread's ANSI code page; null when text is null or the conversion fails.
BSTR AnsiToBstr(const char *text);

#endif
