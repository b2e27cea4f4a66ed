// The devices a blocking search hands back: each device once, as first
// reported; a departure leaves the list; and at most kBlockingSearchLimit of
// them, however many new names a network announces within the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocking_search.h"

namespace {

using host_upnp::BlockingSearch;
using host_upnp::FoundDevice;
using host_upnp::kBlockingSearchLimit;

// The UDN and the location both come from the number, so two calls with the same number describe
// the same device and can differ only in the friendly name.
FoundDevice Device(size_t number, const std::string &name = "")
{
    const std::string id = std::to_string(number);
    return {"urn:test:device:1", "uuid:" + id, name, "http://127.0.0.1/" + id + ".xml", "", ""};
}

std::vector<std::string> Udns(const std::vector<FoundDevice> &devices)
{
    std::vector<std::string> udns;
    for (const FoundDevice &device : devices)
        udns.push_back(device.udn);
    return udns;
}

TEST(BlockingSearch, ListsEachDeviceOnceAsFirstReportedUntilItDeparts)
{
    BlockingSearch search;
    search.Available(Device(1, "first"));
    search.Available(Device(2));
    // Same UDN as the first report but another friendly name; the name check at the end shows
    // which of the two reports was kept.
    search.Available(Device(1, "again"));
    search.Available(Device(3));
    search.Unavailable("uuid:2");
    search.Unavailable("uuid:9");  // never listed
    // The window is ended before the wait because this one thread makes both calls.
    search.WindowEnded();

    const std::vector<FoundDevice> found = search.WaitForEnd();

    EXPECT_EQ(Udns(found), (std::vector<std::string>{"uuid:1", "uuid:3"}));
    EXPECT_EQ(found[0].friendlyName, "first");
}

TEST(BlockingSearch, AFloodOfNewNamesStopsAtTheLimitAndADepartureMakesRoom)
{
    BlockingSearch search;
    // Announces numbers 0 to kBlockingSearchLimit + 99. The last 100 meet a full list and must be
    // dropped, which leaves 0 to kBlockingSearchLimit - 1.
    for (size_t i = 0; i < kBlockingSearchLimit + 100; ++i)
        search.Available(Device(i));
    search.Unavailable("uuid:0");
    search.Available(Device(kBlockingSearchLimit + 200));
    search.WindowEnded();

    const std::vector<FoundDevice> found = search.WaitForEnd();

    ASSERT_EQ(found.size(), kBlockingSearchLimit);
    EXPECT_EQ(found.front().udn, "uuid:1");
    // With uuid:0 gone, index i holds number i + 1, so index limit - 2 holds limit - 1, the last
    // one the flood got in. The late device follows it at the back.
    EXPECT_EQ(found[kBlockingSearchLimit - 2].udn,
              "uuid:" + std::to_string(kBlockingSearchLimit - 1));
    EXPECT_EQ(found.back().udn, "uuid:" + std::to_string(kBlockingSearchLimit + 200));
}

}  // namespace
