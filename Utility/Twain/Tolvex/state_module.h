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

// Spells an array type as one macro argument: ModuleStateType<char[256]>
// declares the same object as char name[256].
template <typename T> using ModuleStateType = T;

// The one list of the process-wide state: XX(type, name, value at load) for
// each piece. It makes the declarations below, the definitions
// (state_module.cpp) and the tests' snapshot of the whole state, so a piece
// added here is declared, defined and saved around every test at once.
#define TOLVEX_MODULE_STATE(XX)                                                                \
    /* Constant initialised (constexpr constructor): the load-time constructor                 \
       may Create() it before the library's ordinary static initialisers run. */               \
    XX(CLogwriter, m_Log, {})                                                                  \
    /* Path of the configuration file: the install folder followed by                          \
       kConfFileSuffix, or kConfFileSuffix alone when the folder is unknown or                 \
       too long to fit (the file is then not found). Always NUL-terminated. */                 \
    XX(char[kConfFileNameSize], m_ConfFileName, {})                                            \
    /* Connection settings and the records read at connect. */                                 \
    XX(int32_t, m_IsSSLAvailable, 0)             /* nonzero: the next connection uses SSL */   \
    XX(int32_t, m_TcpSocketIFMajorVersion, 1)    /* the device's interface version */          \
    XX(uint8_t[kChallengeSize], m_Challenge, {}) /* last challenge uploaded from the device */ \
    XX(_DEVINFO, m_DeviceInfo, {})                                                             \
    XX(DEVICECAPABILITY, m_DeviceCapability, {}) /* zero before a connection */                \
    /* The library's own target device code, which chooses the device key of                   \
       the credential cipher (cipher_des.h). No operation changes it. */                       \
    XX(uint32_t, m_TargetDeviceID, 0)                                                          \
    /* Scan values: the last settings, the geometry the device reported and the                \
       progress of the current scan. They stay until written again; a                          \
       connection's close does not reset them. */                                              \
    XX(int32_t, m_bScanStarted, 0)                                                             \
    XX(int32_t, m_CompressionMode, 0)                                                          \
    XX(int32_t, m_XResolution, 0)                                                              \
    XX(int32_t, m_YResolution, 0)                                                              \
    XX(int32_t, m_PixelsPerLine, 0)                                                            \
    XX(int32_t, m_BytesPerLine, 0)                                                             \
    XX(int32_t, m_LinesPerPage, 0)                                                             \
    XX(int32_t, m_BitsPerPixel, 0)                                                             \
    XX(uint32_t, m_BytesTotal, 0)                                                              \
    XX(int32_t, m_fJobRegistered, 0)                                                           \
    XX(int32_t, m_bInverse, 0) /* recorded only; nothing reads it */

// The name and type are declarators, which cannot take parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define TOLVEX_DECLARE_MODULE_STATE(type, name, initial) extern ModuleStateType<type> name;
TOLVEX_MODULE_STATE(TOLVEX_DECLARE_MODULE_STATE)
#undef TOLVEX_DECLARE_MODULE_STATE

// The load step, run once when the library is attached to a process (not at
// thread attach: repeating it would reset the scan state and the interface
// version while a connection is open). Resets m_bScanStarted,
// m_CompressionMode, m_IsSSLAvailable and m_bInverse, creates m_Log (which
// reads its switch from the registry), composes m_ConfFileName from the
// install folder of HKEY_LOCAL_MACHINE kInstallFolderKey, value
// kInstallFolderValue (when it names none, from the folder this library
// ships with: state_install_folder.h), sets m_TcpSocketIFMajorVersion to 1 and zeroes
// m_Challenge. A folder that does not fit with the suffix is logged
// ("INSTALL FOLDER TOO LONG(LENGTH=%d)", or "(LENGTH>%d)" when it does not
// fit the buffer at all) and dropped. Cannot fail.
void SD_AttachProcess();

#endif
