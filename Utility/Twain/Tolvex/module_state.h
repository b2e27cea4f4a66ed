// The process-wide state of the library: one device connection at a time.
// Given its defaults by the load step when the library is attached.
#ifndef TOLVEX_MODULE_STATE_H
#define TOLVEX_MODULE_STATE_H

#include <cstdint>

#include "Logwriter.h"

// Module name and log file of this library's diagnostic log.
constexpr const char kTolvexModuleName[] = "Tolvex.dll";
constexpr const char kTolvexLogFileName[] = "TwainDriverLibrary.log";
constexpr const char kTolvexLogSwitch[] = "Tolvex";

extern CLogwriter m_Log;

// The library's own target device code, which chooses the device key of the
// credential cipher (des_encrypt.h). 0 at load; no operation changes it.
extern uint32_t m_TargetDeviceID;

// The load step: gives the module state its defaults and creates the log.
void SD_AttachProcess();

#endif
