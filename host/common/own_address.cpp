// The machine's own IPv4 address: getaddrinfo, which is thread safe where
// gethostbyname is not, asked for IPv4 stream addresses; the first one wins.
#include "host/own_address.h"

#include <cstring>

int HostFindOwnIPv4Address(const char *hostName, HostOwnAddress *own)
{
    std::memset(own, 0, sizeof *own);
    if (hostName != nullptr)
        std::strncpy(own->name, hostName, sizeof own->name - 1);
    else if (gethostname(own->name, sizeof own->name - 1) != 0) {
        own->name[0] = '\0';
        return HOST_OWN_ADDRESS_NO_HOST_NAME;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(own->name, nullptr, &hints, &found) != 0 || found == nullptr)
        return HOST_OWN_ADDRESS_NO_IPV4;
    own->address = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return HOST_OWN_ADDRESS_FOUND;
}
