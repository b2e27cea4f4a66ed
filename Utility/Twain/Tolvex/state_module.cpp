#include "state_module.h"

#include <cstring>

#include "state_install_folder.h"
#include "utility.h"

// NOLINTNEXTLINE(bugprone-macro-parentheses): declarators cannot take parentheses
#define TOLVEX_DEFINE_MODULE_STATE(type, name, initial) ModuleStateType<type> name = initial;
TOLVEX_MODULE_STATE(TOLVEX_DEFINE_MODULE_STATE)
#undef TOLVEX_DEFINE_MODULE_STATE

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
    if (m_ConfFileName[0] == 0) {
        // No folder in the registry: the one this library ships with.
        const std::string own = FindInstallFolderForLoadStep();
        if (own.size() + sizeof kConfFileSuffix <= sizeof m_ConfFileName)
            std::memcpy(m_ConfFileName, own.c_str(), own.size() + 1);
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
