#include "test_network.h"

#include <arpa/inet.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/own_address.h"

namespace {

bool Run(const std::string &command, std::string *why)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    *why = "'" + command + "' failed";
    return false;
}

}  // namespace

bool EnterTestNetwork(std::string *why)
{
    if (unshare(CLONE_NEWNET) != 0) {
        *why = std::string("cannot make a network namespace (unshare: ") + std::strerror(errno) +
               "); multicast tests run only inside one, as root";
        return false;
    }
    if (!Run("ip link set lo up", why) || !Run("ip link set lo multicast on", why) ||
        !Run("ip route add 239.0.0.0/8 dev lo", why))
        return false;

    // The address the notices go to and the listener listens on.
    HostOwnAddress own;
    if (HostFindOwnIPv4Address(nullptr, &own) != HOST_OWN_ADDRESS_FOUND)
        return true;
    if ((ntohl(own.address.s_addr) >> 24) == 127)
        return true;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &own.address, text, sizeof text);
    return Run(std::string("ip addr add ") + text + "/32 dev lo", why);
}

bool EnterTestNetworkOnce(std::string *why)
{
    static std::string problem;
    static const bool entered = EnterTestNetwork(&problem);
    *why = problem;
    return entered;
}

bool AddTestNetwork(const std::string &address, std::string *why)
{
    const std::string show = "ip -4 addr show dev lo | grep -q 'inet " + address + "/'";
    if (std::system(show.c_str()) == 0)
        return true;
    return Run("ip addr add " + address + "/24 dev lo", why);
}

void RemoveTestNetwork(const std::string &address)
{
    std::string ignored;
    Run("ip addr del " + address + "/24 dev lo", &ignored);
}

bool AddTestInterfacePair(const std::string &first, const std::string &firstAddress,
                          const std::string &second, const std::string &secondAddress,
                          std::string *why)
{
    if (!Run("ip link add " + first + " type veth peer name " + second, why))
        return false;
    for (const auto &[name, address] :
         {std::pair{first, firstAddress}, std::pair{second, secondAddress}})
        if (!Run("ip link set " + name + " multicast on", why) ||
            !Run("ip link set " + name + " up", why) ||
            !Run("ip addr add " + address + "/24 dev " + name, why))
            return false;
    return true;
}

void RemoveTestInterfacePair(const std::string &first)
{
    std::string ignored;
    Run("ip link del " + first, &ignored);
}
