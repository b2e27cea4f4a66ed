// The process-wide state of the library: one device connection at a time.
// Given its defaults by the load step when the library is attached. Read and
// written without a lock: callers issue one call at a time.
#ifndef TOLVEX_MODULE_STATE_H
#define TOLVEX_MODULE_STATE_H

#include <cstdint>

#include "log_writer.h"
#include "Tolvex.h"

// Module name and log file of this library's diagnostic log.
constexpr const char kTolvexModuleName[] = "Tolvex.dll";
constexpr const char kTolvexLogFileName[] = "TwainDriverLibrary.log";
constexpr const char kTolvexLogSwitch[] = "Tolvex";

// Where the install folder is kept, and the configuration file below it.
constexpr const char kInstallFolderKey[] = "Software\\NORDVALE\\Quarto_SDK";
constexpr const char kInstallFolderValue[] = "V2_0";
constexpr const char kConfFileSuffix[] = "\\Impl\\conf\\Tolvex.conf";
constexpr uint32_t kConfFileNameSize = 256;
constexpr uint32_t kChallengeSize = 16;

extern CLogwriter m_Log;

// Path of the configuration file: the install folder followed by
// kConfFileSuffix, or kConfFileSuffix alone when the folder is unknown or too
// long to fit (the file is then not found). Always NUL-terminated.
extern char m_ConfFileName[kConfFileNameSize];

// Connection settings and the records read at connect.
extern int32_t m_IsSSLAvailable;             // nonzero: the next connection uses SSL
extern int32_t m_TcpSocketIFMajorVersion;    // the device's interface version; 1 at load
extern uint8_t m_Challenge[kChallengeSize];  // last challenge uploaded from the device
extern _DEVINFO m_DeviceInfo;
extern DEVICECAPABILITY m_DeviceCapability;  // zero before a connection

// The library's own target device code, which chooses the device key of the
// credential cipher (cipher_des.h). 0 at load; no operation changes it.
extern uint32_t m_TargetDeviceID;

// Scan values: the last settings, the geometry the device reported and the
// progress of the current scan. They stay until written again; a connection's
// close does not reset them.
extern int32_t m_bScanStarted;
extern int32_t m_CompressionMode;
extern int32_t m_XResolution;
extern int32_t m_YResolution;
extern int32_t m_PixelsPerLine;
extern int32_t m_BytesPerLine;
extern int32_t m_LinesPerPage;
extern int32_t m_BitsPerPixel;
extern uint32_t m_BytesTotal;
extern int32_t m_fJobRegistered;
extern int32_t m_bInverse;  // recorded only; nothing reads it

// The load step, run once when the library is attached to a process (not at
// thread attach: repeating it would reset the scan state and the interface
// version while a connection is open). Resets m_bScanStarted,
// m_CompressionMode, m_IsSSLAvailable and m_bInverse, creates m_Log (which
// reads its switch from the registry), composes m_ConfFileName from the
// install folder of HKEY_LOCAL_MACHINE kInstallFolderKey, value
// kInstallFolderValue, sets m_TcpSocketIFMajorVersion to 1 and zeroes
// m_Challenge. A folder that does not fit with the suffix is logged
// ("INSTALL FOLDER TOO LONG(LENGTH=%d)", or "(LENGTH>%d)" when it does not
// fit the buffer at all) and dropped. Cannot fail.
void SD_AttachProcess();

#endif
