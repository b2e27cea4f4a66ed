// CUtility's network card routines: the card list of the registry and each
// card's TCP/IP settings. Every failure leaves 1 as the last error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "utility_records.h"

namespace {

// Reads the settings of network cards from the registry. A card is addressed by its position in
// the card list: getServiceName turns that index into a service name, SettingsKey builds the
// card's TCP/IP key from it, and the address routines read their values there. getIpInf combines
// them, asking first whether DHCP is on and then choosing the matching value names. It returns 0
// even when a step fails and puts this address in place of each one it could not read.
constexpr char kNoAddress[] = "0.0.0.0";

int32_t Failed()
{
    SetLastError(1);
    return 1;
}

// The card's TCP/IP settings key; false when its service name is unknown.
bool SettingsKey(uint32_t nicIndex, std::string *key)
{
    char serviceName[kServiceNameCapacity] = {};
    if (CUtility::getServiceName(nicIndex, serviceName) != 0)
        return false;
    *key = std::string(kTcpipInterfacesKey) + "\\" + serviceName;
    return true;
}

// Copies text into address when it fits with its NUL.
bool SetAddress(char *address, const char *text)
{
    const size_t length = std::strlen(text);
    if (length >= kAddressSize)
        return false;
    std::memcpy(address, text, length + 1);
    return true;
}

void ReadAddress(bool dhcp, const char *dhcpName, const char *staticName, uint32_t nicIndex,
                 char *address)
{
    // Zeroed so that the whole-array copy below carries only zeros behind the text.
    NIC_ADDRESS na = {};
    na.nicIndex = nicIndex;
    const int32_t read = dhcp ? CUtility::getNicDHCPAddress(dhcpName, &na)
                              : CUtility::getNicAddress(staticName, &na);
    // A read address is copied with its full kAddressSize bytes, the fallback with just its 8
    // including the NUL. address must therefore have room for kAddressSize bytes.
    std::memcpy(address, read == 0 ? na.address : kNoAddress,
                read == 0 ? kAddressSize : sizeof kNoAddress);
}

}  // namespace

int32_t CUtility::getNumNIC(uint32_t *dwNumIndex)
{
    if (dwNumIndex == nullptr)
        return Failed();
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetworkCardsKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return Failed();
    DWORD cards = 0;
    // Only the number of subkeys is asked for. Valid card indexes run from 0 to that number minus
    // 1.
    const LSTATUS asked = RegQueryInfoKeyA(list, nullptr, nullptr, nullptr, &cards, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Closed before the result is examined, so the failure path releases the key too.
    RegCloseKey(list);
    if (asked != ERROR_SUCCESS) {
        std::printf("Error in RegQueryInfoKey\n");
        std::fflush(stdout);
        return Failed();
    }
    *dwNumIndex = cards;
    return 0;
}

int32_t CUtility::getServiceName(uint32_t uiNicID, char *szServiceName)
{
    if (szServiceName == nullptr)
        return Failed();
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kNetworkCardsKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return Failed();
    // A registry key name has at most 255 characters, so with its NUL it fits in this buffer.
    char card[256] = {};
    DWORD cardLength = sizeof card;
    // uiNicID is the position in the enumeration, not the subkey's name. An index past the last
    // card makes the call fail, and the routine returns 1.
    const LSTATUS found =
        RegEnumKeyExA(list, uiNicID, card, &cardLength, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(list);
    if (found != ERROR_SUCCESS)
        return Failed();
    const std::string cardKey = std::string(kNetworkCardsKey) + "\\" + card;
    // A card without a readable "ServiceName" names no settings: 1, and the
    // caller's buffer stays as it was.
    if (getRegStrData(HKEY_LOCAL_MACHINE, cardKey.c_str(), "ServiceName", szServiceName,
                      kServiceNameCapacity) != 0)
        return Failed();
    return 0;
}

int32_t CUtility::getDHCPEnable(int32_t *state, NIC_ADDRESS *na)
{
    std::string key;
    uint32_t enabled = 0;
    // The order matters: the null tests protect na->nicIndex, and the key must be built before it
    // is read. On failure *state keeps its value, which getIpInf relies on.
    if (state == nullptr || na == nullptr || !SettingsKey(na->nicIndex, &key) ||
        getRegIntData(HKEY_LOCAL_MACHINE, key.c_str(), "EnableDHCP", &enabled) != 0)
        return Failed();
    *state = enabled != 0 ? 1 : 0;
    return 0;
}

int32_t CUtility::getNicDHCPAddress(const char *szName, NIC_ADDRESS *na)
{
    std::string key;
    // The text goes into a local first, so na->address changes only when the value was read and
    // fits.
    char text[kAddressSize] = {};
    if (na == nullptr || !SettingsKey(na->nicIndex, &key) ||
        getRegStrData(HKEY_LOCAL_MACHINE, key.c_str(), szName, text, sizeof text) != 0 ||
        !SetAddress(na->address, text))
        return Failed();
    return 0;
}

// Static settings are stored as a list of strings, unlike the single string of the DHCP values.
// Only the first entry is used, and an empty list counts as a failure.
int32_t CUtility::getNicAddress(const char *szName, NIC_ADDRESS *na)
{
    std::string key;
    RegMultiStr texts = {nullptr, 0};
    if (na == nullptr || !SettingsKey(na->nicIndex, &key) ||
        getRegMultiStrData(HKEY_LOCAL_MACHINE, key.c_str(), szName, &texts) != 0)
        return Failed();
    // The copy has to be made before the loop below frees the strings.
    const bool set = texts.count > 0 && SetAddress(na->address, texts.strings[0]);
    for (int32_t i = 0; i < texts.count; ++i)
        std::free(texts.strings[i]);
    std::free(texts.strings);
    return set ? 0 : Failed();
}

int32_t CUtility::getIpInf(IP_INF *ipinf)
{
    if (ipinf == nullptr)
        return 0;
    NIC_ADDRESS na = {};
    na.nicIndex = ipinf->nicIndex;
    // Stays 0 when the DHCP state cannot be read, so the static value names are used in that case.
    int32_t dhcp = 0;
    getDHCPEnable(&dhcp, &na);
    ReadAddress(dhcp == 1, "DhcpIPAddress", "IPAddress", ipinf->nicIndex, ipinf->ipAddress);
    ReadAddress(dhcp == 1, "DhcpSubnetMask", "SubnetMask", ipinf->nicIndex, ipinf->subnetMask);
    ReadAddress(dhcp == 1, "DhcpDefaultGateway", "DefaultGateway", ipinf->nicIndex,
                ipinf->defaultGateway);
    return 0;
}
