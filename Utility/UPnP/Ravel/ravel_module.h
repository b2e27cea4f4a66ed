// The discovery library's module state: its log writer and when the writer is
// set up. Nothing else is kept between calls.
#ifndef RAVEL_MODULE_H
#define RAVEL_MODULE_H

#include "log_writer.h"

// "Ravel.dll": the module field of every line.
extern const char kRavelModuleName[];

// The module's log: file "Ravel.txt" in the current directory, mode "a",
// switch value "Ravel" (or "All").
extern CLogwriter m_Log;

// (Re)creates m_Log, so the registry switch is read again. The Windows entry
// point calls it on each of its notifications (process and thread attach and
// detach); elsewhere it runs at load, and RavelThreadAttach stands in for the
// thread notifications.
void RavelConfigureLog();

// Called first by every export: the first call on a thread, and the end of
// such a thread, configure the log again, as a Windows thread attach and
// detach do. Does nothing where the entry point sees threads itself.
void RavelThreadAttach();

#endif
