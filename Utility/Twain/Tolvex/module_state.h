// The process-wide state of the library: one device connection at a time.
// Given its defaults by the load step when the library is attached.
#ifndef TOLVEX_MODULE_STATE_H
#define TOLVEX_MODULE_STATE_H

#include "Logwriter.h"

// Module name and log file of this library's diagnostic log.
constexpr const char kTolvexModuleName[] = "Tolvex.dll";
constexpr const char kTolvexLogFileName[] = "TwainDriverLibrary.log";
constexpr const char kTolvexLogSwitch[] = "Tolvex";

extern CLogwriter m_Log;

// The load step: gives the module state its defaults and creates the log.
void SD_AttachProcess();

#endif
