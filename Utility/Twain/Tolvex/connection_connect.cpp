// The connection lifecycle: the SSL choice, connecting (link, interface
// version, device information, capabilities, login) and disconnecting.
#include "connection_connect.h"

#include <cstring>

#include "boundary_guard.h"
#include "Tolvex.h"
#include "connection_device_information.h"
#include "login_negotiation.h"
#include "state_module.h"
#include "wirelink.h"

namespace {

constexpr char kConnect[] = "SD_ConnectDevice()";

// The capability fields as the connect logs them, in offset order (the
// first field is not interpreted and not logged).
struct CapabilityLine {
    const char *format;
    int16_t DEVICECAPABILITY::*field;
    bool bitSet;  // shown as its 16 bits in hex; the others with their sign
};
constexpr CapabilityLine kCapabilityLines[] = {
    {"MAX X RESOLUTION=%d", &DEVICECAPABILITY::sMaxXResolution, false},
    {"MIN X RESOLUTION=%d", &DEVICECAPABILITY::sMinXResolution, false},
    {"MAX Y RESOLUTION=%d", &DEVICECAPABILITY::sMaxYResolution, false},
    {"MIN Y RESOLUTION=%d", &DEVICECAPABILITY::sMinYResolution, false},
    {"ADF SUPPORT=%d", &DEVICECAPABILITY::sADFSupport, false},
    {"DUPLEX SUPPORT=%d", &DEVICECAPABILITY::sDuplexSupport, false},
    {"COLOR TYPE=0x%x", &DEVICECAPABILITY::sColorType, true},
    {"MAX LDA VALUE=%d", &DEVICECAPABILITY::sMaxLDA, false},
    {"MIN LDA VALUE=%d", &DEVICECAPABILITY::sMinLDA, false},
    {"STEP OF LDA VALUE=%d", &DEVICECAPABILITY::sStepLDA, false},
    {"STEP OF LDA DENOMINATOR VALUE=%d", &DEVICECAPABILITY::sStepLDADenominator, false},
    {"SCAN MODE CAPS=0x%x", &DEVICECAPABILITY::sScanModeCaps, true},
    {"COMPRESSION CAPS=0x%x", &DEVICECAPABILITY::sCompressionCaps, true},
    {"PAPERSIZE TYPE CAPS=0x%x", &DEVICECAPABILITY::sPaperSizeTypeCaps, true},
};

void LogCapabilities(const DEVICECAPABILITY &capability)
{
    for (const CapabilityLine &line : kCapabilityLines) {
        const int16_t value = capability.*line.field;
        const int shown = line.bitSet ? static_cast<uint16_t>(value) : value;
        m_Log.WriteLog(kTolvexModuleName, kConnect, "SD_GetDeviceCapabilities()", line.format,
                       shown);
    }
}

// A step after the open failed: the link is closed again (the user logout
// goes first) and the connect fails.
int32_t AbandonConnection()
{
    SD_DisconnectDevice();
    return 0;
}

}  // namespace

bool SD_ComposePortName(const char *ipAddress, bool ssl, char *portName, size_t size)
{
    if (portName == nullptr || size == 0)
        return false;
    portName[0] = 0;
    if (ipAddress == nullptr)
        return false;
    const char *suffix = ssl ? kSslPortSuffix : kPlainPortSuffix;
    const size_t addressLength = std::strlen(ipAddress);
    const size_t suffixLength = std::strlen(suffix);
    if (addressLength + suffixLength + 1 > size)
        return false;
    std::memcpy(portName, ipAddress, addressLength);
    std::memcpy(portName + addressLength, suffix, suffixLength + 1);
    return true;
}

HRESULT SD_CreateInstance(const char *pszPortName, uint32_t *dwError)
{
    const int32_t result = ND_Open(pszPortName, dwError);
    if (result < 0) {
        SD_DisconnectDevice();
        return result;
    }
    // The device takes no request in its first moment after the link opens.
    Sleep(kSettleAfterOpenMs);
    return result;
}

extern "C" void TOLVEX_CALL SD_SetUsingSSL(int32_t useSSL)
{
    const auto body = [&] { m_IsSSLAvailable = useSSL; };
    GuardBoundaryVoid(m_Log, kTolvexModuleName, __func__, body);
}

extern "C" int32_t TOLVEX_CALL SD_ConnectDevice(const char *m_strIPAddress, const char *m_UserName,
                                                const char *m_UserPassword,
                                                const char *m_AccountName,
                                                const char *m_AccountPassword, uint32_t *dwError)
{
    bool opened = false;  // the link is open: this call closes it again when it fails
    const auto body = [&]() -> int32_t {
        ND_SetUsingSSL(m_IsSSLAvailable);
        m_Log.WriteLog(kTolvexModuleName, kConnect, "ND_SetUsingSSL()",
                       m_IsSSLAvailable ? "SSL=ON" : "SSL=OFF");

        char portName[kPortNameSize];
        if (!SD_ComposePortName(m_strIPAddress, m_IsSSLAvailable != 0, portName, sizeof portName)) {
            // Nothing is opened. An address that does not fit (or none) is a port
            // text that cannot parse, and is reported as ND_Open reports one.
            if (m_strIPAddress == nullptr)
                m_Log.WriteLog(kTolvexModuleName, kConnect, nullptr, "NO IP ADDRESS");
            else
                m_Log.WriteLog(kTolvexModuleName, kConnect, nullptr,
                               "IP ADDRESS TOO LONG(LENGTH=%d)",
                               static_cast<int>(std::strlen(m_strIPAddress)));
            if (dwError != nullptr)
                *dwError = static_cast<uint32_t>(-WL_E_BAD_ADDRESS);
            return 0;
        }
        if (SD_CreateInstance(portName, dwError) != S_OK)
            return 0;
        opened = true;

        int32_t minorVersion = 0;  // asked for, not kept
        if (SD_GetTcpSocketIFVersion(&m_TcpSocketIFMajorVersion, &minorVersion) != S_OK)
            return AbandonConnection();

        std::memset(&m_DeviceInfo, 0, sizeof m_DeviceInfo);
        if (SD_GetDeviceInformation2(&m_DeviceInfo, sizeof m_DeviceInfo, dwError) != S_OK)
            return AbandonConnection();

        std::memset(&m_DeviceCapability, 0, sizeof m_DeviceCapability);
        if (SD_GetDeviceCapabilities(&m_DeviceCapability) != S_OK)
            return AbandonConnection();
        if (m_Log.IsEnabled())
            LogCapabilities(m_DeviceCapability);

        if (SD_Login(m_UserName, m_UserPassword, m_AccountName, m_AccountPassword) != S_OK)
            return AbandonConnection();
        return 1;
    };
    bool bodyReturned = false;
    const auto guarded = [&]() -> int32_t {
        const int32_t connected = body();
        bodyReturned = true;
        return connected;
    };
    const int32_t connected = GuardBoundary(m_Log, kTolvexModuleName, __func__, 0, guarded);
    // An internal failure after the open leaves no link behind either: closed
    // as every failed connect is, the user logout first.
    if (!bodyReturned && opened)
        AbandonConnection();
    return connected;
}

extern "C" int32_t TOLVEX_CALL SD_DisconnectDevice(void)
{
    const auto body = [&]() -> int32_t {
        // Sent whether or not a login (or a link) is there; its outcome does
        // not matter to the close.
        uint32_t logoutError = 0;
        SD_UserLogout(&logoutError);
        return ND_Close();
    };
    return GuardBoundary(m_Log, kTolvexModuleName, __func__, WL_E_IO, body);
}
