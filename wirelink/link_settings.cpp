/*
 * Builds the settings in layers: the defaults of LinkSettings, then the machine's registry values,
 * then the user's. The readers write their target only when a value is present and fits, so
 * otherwise what an earlier layer set stands. The TlsVerify text becomes a mode only after both
 * layers are read, so one root's text never mixes with the other's mode.
 */
#include "link_settings.h"

#include <vector>

#include "host/win32.h"

const char kWirelinkKey[] = "SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink";
const char kKnownDevicesKey[] = "SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\KnownDevices";

namespace {

const DWORD kMaxTextValue = 4096;

// Takes only a nonzero DWORD: with 8000 for the machine and 0 for the user, 8000 stays.
void ReadTimeout(HKEY key, const char *name, uint32_t *value)
{
    DWORD type = 0, data = 0, size = sizeof(data);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&data), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(data) && data != 0)
        *value = data;
}

// Unlike ReadTimeout, accepts 0, so a user's 0 turns off a flag that the machine's value set.
void ReadFlag(HKEY key, const char *name, bool *value)
{
    DWORD type = 0, data = 0, size = sizeof(data);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(&data), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(data))
        *value = data != 0;
}

// Asks for the size first, then for the data. Type and size are checked again after the second
// query because another process may change the value between the two.
void ReadText(HKEY key, const char *name, std::string *value)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0 || size > kMaxTextValue)
        return;
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || size > kMaxTextValue)
        return;
    // The stored NUL may be missing; data has one more zero byte behind.
    *value = std::string(data.data());
}

void ReadRoot(HKEY root, LinkSettings *settings)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, kWirelinkKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    ReadTimeout(key, "ConnectTimeoutMs", &settings->connectTimeoutMs);
    ReadTimeout(key, "ReadSliceMs", &settings->readSliceMs);
    ReadTimeout(key, "StallLimitMs", &settings->stallLimitMs);
    ReadTimeout(key, "ReplyLimitMs", &settings->replyLimitMs);
    ReadText(key, "TlsVerify", &settings->peerCheckText);
    ReadText(key, "TlsCAPath", &settings->caPath);
    ReadText(key, "TlsPin", &settings->pins);
    ReadFlag(key, "TraceWire", &settings->traceWire);
    RegCloseKey(key);
}

std::string Lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

LinkSettings LoadLinkSettings()
{
    LinkSettings settings;
    ReadRoot(HKEY_LOCAL_MACHINE, &settings);
    ReadRoot(HKEY_CURRENT_USER, &settings);
    std::string mode = Lower(settings.peerCheckText);
    if (mode == "tofu")
        settings.peerCheck = PeerCheckMode::Tofu;
    else if (mode == "ca")
        settings.peerCheck = PeerCheckMode::Ca;
    else if (mode == "pin")
        settings.peerCheck = PeerCheckMode::Pin;
    else if (mode == "none")
        settings.peerCheck = PeerCheckMode::None;
    else {
        // peerCheckText keeps the text as it was read, so that CheckPeerKey can quote it in the
        // log.
        settings.peerCheck = PeerCheckMode::Tofu;
        settings.peerCheckUnknown = true;
    }
    return settings;
}
