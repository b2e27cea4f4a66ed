// A build without Avahi's client library: no advertising.
#include "dnssd_advertiser.h"

namespace {

class NoAdvertiser final : public DnsSdAdvertiser {
public:
    bool Start(const DnsSdAdvert &, std::string *problem) override
    {
        *problem = "this build has no DNS-SD (libavahi-client-dev was not found)";
        return false;
    }
};

}  // namespace

std::unique_ptr<DnsSdAdvertiser> CreateDnsSdAdvertiser()
{
    return std::make_unique<NoAdvertiser>();
}
