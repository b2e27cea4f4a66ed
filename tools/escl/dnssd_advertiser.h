// DNS-SD advertising of the gateway as an eSCL scanner (_uscan._tcp, or
// _uscans._tcp over HTTPS), with
// the TXT keys eSCL clients read to list a scanner and reach it: txtvers,
// vers, rs (the resource path), ty (make and model), pdl (the formats), cs
// (colour spaces), is (input sources), duplex, UUID. Built with Avahi where
// its client library is found (dnssd_avahi.cpp); otherwise Start says it is
// not in this build (dnssd_none.cpp).
#ifndef QUARTO_ESCL_DNSSD_ADVERTISER_H
#define QUARTO_ESCL_DNSSD_ADVERTISER_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "escl_capabilities.h"

// The service types: eSCL over HTTP, and over HTTPS.
constexpr char kEsclServiceType[] = "_uscan._tcp";
constexpr char kEsclTlsServiceType[] = "_uscans._tcp";

struct DnsSdAdvert {
    std::string type = kEsclServiceType;
    std::string name;  // the service instance's name (Avahi picks another on a clash)
    uint16_t port = 0;
    int interfaceIndex = -1;  // -1: every interface
    int family = 0;           // AF_INET, AF_INET6, or 0 for both
    std::vector<std::pair<std::string, std::string>> txt;
};

// The advert for a gateway on port in front of a device of capabilities;
// uuid identifies the scanner across restarts.
DnsSdAdvert EsclAdvert(const DeviceCapabilities &capabilities, uint16_t port,
                       const std::string &uuid);

// A name-based identifier in the form of a UUID, the same for the same text.
std::string StableUuid(const std::string &text);

class DnsSdAdvertiser {
public:
    virtual ~DnsSdAdvertiser() = default;  // withdraws the advert
    // Publishes the advert from a thread of its own, waiting for the
    // daemon when it is not running yet and publishing again when it comes
    // back. False with *problem when it cannot begin.
    virtual bool Start(const DnsSdAdvert &advert, std::string *problem) = 0;
};

// The advertiser of this build.
std::unique_ptr<DnsSdAdvertiser> CreateDnsSdAdvertiser();

#endif
