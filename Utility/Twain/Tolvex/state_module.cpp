#include "state_module.h"

#include <cstring>

#include "utility.h"

// Constant initialised (constexpr constructor): the load-time constructor
// may Create() it before the library's ordinary static initialisers run.
CLogwriter m_Log;
char m_ConfFileName[kConfFileNameSize] = {};

int32_t m_IsSSLAvailable = 0;
int32_t m_TcpSocketIFMajorVersion = 1;
uint8_t m_Challenge[kChallengeSize] = {};
_DEVINFO m_DeviceInfo = {};
DEVICECAPABILITY m_DeviceCapability = {};
uint32_t m_TargetDeviceID = 0;

int32_t m_bScanStarted = 0;
int32_t m_CompressionMode = 0;
int32_t m_XResolution = 0;
int32_t m_YResolution = 0;
int32_t m_PixelsPerLine = 0;
int32_t m_BytesPerLine = 0;
int32_t m_LinesPerPage = 0;
int32_t m_BitsPerPixel = 0;
uint32_t m_BytesTotal = 0;
int32_t m_fJobRegistered = 0;
int32_t m_bInverse = 0;

namespace {

// The install folder followed by the file name. A folder that does not fit
// is dropped rather than cut, so the path can never name another file.
void ComposeConfFileName()
{
    std::memset(m_ConfFileName, 0, sizeof m_ConfFileName);
    // The reader leaves the buffer empty on every failure.
    if (CUtility::getRegStrData(HKEY_LOCAL_MACHINE, kInstallFolderKey, kInstallFolderValue,
                                m_ConfFileName, sizeof m_ConfFileName) != 0 &&
        GetLastError() == ERROR_MORE_DATA) {
        m_Log.WriteLog(kTolvexModuleName, "SD_AttachProcess()", "CUtility::getRegStrData()",
                       "INSTALL FOLDER TOO LONG(LENGTH>%d)",
                       static_cast<int>(sizeof m_ConfFileName - 1));
    }
    const size_t folder = std::strlen(m_ConfFileName);
    if (folder + sizeof kConfFileSuffix > sizeof m_ConfFileName) {
        m_Log.WriteLog(kTolvexModuleName, "SD_AttachProcess()", "CUtility::getRegStrData()",
                       "INSTALL FOLDER TOO LONG(LENGTH=%d)", static_cast<int>(folder));
        std::memset(m_ConfFileName, 0, sizeof m_ConfFileName);
    }
    std::strcat(m_ConfFileName, kConfFileSuffix);
}

}  // namespace

void SD_AttachProcess()
{
    m_bScanStarted = 0;
    m_CompressionMode = 0;
    m_IsSSLAvailable = 0;
    m_bInverse = 0;
    // Before the path: its failures are logged.
    m_Log.Create(kTolvexLogFileName, "a", kTolvexLogSwitch);
    ComposeConfFileName();
    m_TcpSocketIFMajorVersion = 1;
    std::memset(m_Challenge, 0, sizeof m_Challenge);
}
