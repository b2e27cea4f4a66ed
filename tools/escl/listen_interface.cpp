// The interface of a listening address, from getifaddrs.
#include "listen_interface.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

// Parses the text as IPv4 first and as IPv6 only when that fails, settles loopback and the
// unspecified address from the bytes alone, and looks up the rest in the system's interface list.
// *family is set once the text parses, even if the result is false; *index is written only on
// success.
bool ListenInterface(const std::string &address, int *index, int *family, std::string *why)
{
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        *family = AF_INET;
        if ((ntohl(v4.s_addr) >> 24) == 127) {
            *why = "it listens on loopback only";
            return false;
        }
        if (v4.s_addr == htonl(INADDR_ANY)) {
            *index = -1;
            return true;
        }
    } else if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        *family = AF_INET6;
        if (IN6_IS_ADDR_LOOPBACK(&v6)) {
            *why = "it listens on loopback only";
            return false;
        }
        if (IN6_IS_ADDR_UNSPECIFIED(&v6)) {
            *index = -1;
            return true;
        }
    } else {
        *why = "\"" + address + "\" is not an IP address";
        return false;
    }
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        *why = "the interfaces cannot be listed";
        return false;
    }
    bool found = false;
    for (ifaddrs *entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, so the null check has to come
        // before sa_family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != *family)
            continue;
        if (*family == AF_INET)
            found = std::memcmp(&reinterpret_cast<sockaddr_in *>(entry->ifa_addr)->sin_addr, &v4,
                                sizeof v4) == 0;
        else
            found = std::memcmp(&reinterpret_cast<sockaddr_in6 *>(entry->ifa_addr)->sin6_addr, &v6,
                                sizeof v6) == 0;
        // ifa_name belongs to the list, so the index is taken before freeifaddrs.
        if (found)
            *index = static_cast<int>(if_nametoindex(entry->ifa_name));
    }
    freeifaddrs(list);
    if (!found)
        *why = "no interface holds " + address;
    return found;
}
