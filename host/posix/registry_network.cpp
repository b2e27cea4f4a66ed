#include "registry_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <vector>

#include "unicode_text.h"

namespace host {

namespace {

const char kCardList[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards";
const char kInterfaces[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";

struct Interface {
    unsigned index = 0;
    // The two lists run in parallel: masks[i] belongs to addresses[i], because LiveInterfaces
    // appends to both for each address it accepts.
    std::vector<std::string> addresses, masks;
    std::string gateway;
};

// path and root, compared by components without regard to ASCII case: true
// when one begins with the other.
bool OnOnePath(const std::string &path, const std::string &root)
{
    const size_t common = std::min(path.size(), root.size());
    if (!SameRegistryName(path.substr(0, common), root.substr(0, common)))
        return false;
    // A shared prefix counts only when it ends at a component boundary. "SOFTWARE" is followed by
    // a backslash in the card list's path, so the two are on one path; "SOFT" is followed by 'W'
    // and is not. An empty path is above everything.
    const std::string &longer = path.size() > root.size() ? path : root;
    return path.size() == root.size() || common == 0 || longer[common] == '\\';
}

// The default gateway of each interface, from the kernel's IPv4 routes.
std::map<std::string, std::string> DefaultGateways()
{
    std::map<std::string, std::string> gateways;
    FILE *routes = fopen("/proc/net/route", "re");
    if (routes == nullptr)
        return gateways;
    char line[512];
    if (fgets(line, sizeof line, routes) == nullptr) {  // the column names
        fclose(routes);
        return gateways;
    }
    while (fgets(line, sizeof line, routes) != nullptr) {
        char name[IF_NAMESIZE + 1];
        unsigned destination = 0, gateway = 0, flags = 0, mask = 0;
        // The starred fields are skipped and not counted, hence 5. A name of 16 characters plus
        // its NUL just fits the buffer.
        if (sscanf(line, "%16s %x %x %x %*d %*d %*d %x", name, &destination, &gateway, &flags,
                   &mask) != 5)
            continue;
        const unsigned kUp = 0x1, kGateway = 0x2;
        // A default route has destination and mask 0. The first usable one for an interface wins;
        // later ones are ignored.
        if (destination != 0 || mask != 0 || (flags & (kUp | kGateway)) != (kUp | kGateway) ||
            gateways.count(name) != 0)
            continue;
        struct in_addr address;
        address.s_addr = gateway;  // the file gives it in network order
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address, text, sizeof text) != nullptr)
            gateways[name] = text;
    }
    fclose(routes);
    return gateways;
}

std::map<std::string, Interface> LiveInterfaces()
{
    std::map<std::string, Interface> interfaces;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return interfaces;
    for (struct ifaddrs *entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            entry->ifa_name == nullptr)
            continue;
        const std::string name = entry->ifa_name;
        // A name that would be read as a key path is no card here.
        if (name.empty() || name.find('\\') != std::string::npos)
            continue;
        char address[INET_ADDRSTRLEN] = "0.0.0.0", mask[INET_ADDRSTRLEN] = "0.0.0.0";
        inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in *>(entry->ifa_addr)->sin_addr,
                  address, sizeof address);
        if (entry->ifa_netmask != nullptr)
            inet_ntop(AF_INET,
                      &reinterpret_cast<struct sockaddr_in *>(entry->ifa_netmask)->sin_addr, mask,
                      sizeof mask);
        // getifaddrs lists an interface once per address, so a second IPv4 address finds the
        // record already there and is appended to it.
        Interface &card = interfaces[name];
        card.index = if_nametoindex(name.c_str());
        card.addresses.push_back(address);
        card.masks.push_back(mask);
    }
    freeifaddrs(list);
    const std::map<std::string, std::string> gateways = DefaultGateways();
    for (auto &named : interfaces) {
        auto found = gateways.find(named.first);
        if (found != gateways.end())
            named.second.gateway = found->second;
    }
    return interfaces;
}

std::string Utf16Bytes(const std::string &text)
{
    std::u16string units;
    Utf8ToUtf16(text.data(), text.size(), units, true);
    return Utf16ToBytes(units);
}

RegistryValue Text(const char *name, const std::string &text)
{
    RegistryValue value;
    value.name = name;
    value.type = REG_SZ;
    // The NUL is part of the stored data: "eth0" becomes 5 units, 10 bytes. It is added as a
    // string of length 1 because a "\0" literal would append nothing.
    value.data = Utf16Bytes(text + std::string(1, '\0'));
    return value;
}

RegistryValue Texts(const char *name, const std::vector<std::string> &texts)
{
    std::string all;
    for (const std::string &text : texts)
        all += text + std::string(1, '\0');
    all += std::string(1, '\0');
    RegistryValue value;
    value.name = name;
    value.type = REG_MULTI_SZ;
    value.data = Utf16Bytes(all);
    return value;
}

RegistryValue Number(const char *name, uint32_t number)
{
    RegistryValue value;
    value.name = name;
    value.type = REG_DWORD;
    // Least significant byte first, whatever the host's byte order: 1 is stored as 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        value.data += static_cast<char>((number >> shift) & 0xFF);
    return value;
}

}  // namespace

bool TouchesLiveNetworkKeys(const std::string &path)
{
    return OnOnePath(path, kCardList) || OnOnePath(path, kInterfaces);
}

bool WithinLiveNetworkKeys(const std::string &path)
{
    // The length test drops paths above a root, which OnOnePath alone would accept.
    for (const char *root : {kCardList, kInterfaces})
        if (path.size() >= std::string(root).size() && OnOnePath(path, root))
            return true;
    return false;
}

void AddLiveNetworkKeys(RegistryDocument &document)
{
    if (document.keyExists(kCardList))
        return;
    const std::map<std::string, Interface> interfaces = LiveInterfaces();
    // Cards in the order of their interface index, named by it.
    std::vector<std::pair<unsigned, std::string>> order;
    order.reserve(interfaces.size());
    for (const auto &named : interfaces)
        order.emplace_back(named.second.index, named.first);
    std::sort(order.begin(), order.end());
    document.createKey(kCardList);
    for (const auto &entry : order) {
        const Interface &card = interfaces.at(entry.second);
        RegistrySection &listed =
            document.createKey(JoinKeyPath(kCardList, std::to_string(entry.first)));
        SetRegistryValue(listed, Text("ServiceName", entry.second));
        SetRegistryValue(listed, Text("Description", entry.second));
        const std::string settingsPath = JoinKeyPath(kInterfaces, entry.second);
        if (document.keyExists(settingsPath))
            continue;
        RegistrySection &settings = document.createKey(settingsPath);
        // Whether an address came by DHCP is not known here.
        SetRegistryValue(settings, Number("EnableDHCP", 0));
        SetRegistryValue(settings, Texts("IPAddress", card.addresses));
        SetRegistryValue(settings, Texts("SubnetMask", card.masks));
        if (!card.gateway.empty())
            SetRegistryValue(settings, Texts("DefaultGateway", {card.gateway}));
    }
}

}  // namespace host
