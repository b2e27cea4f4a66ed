// The Linux device finder's bounds, over real SSDP and HTTP inside a network
// namespace of the test's own: a description over the bound is not reported
// and not held, and a device seen on two interfaces, announced again and
// again, is reported once and departs once.
#include <gtest/gtest.h>

// The host layer's headers first: they define TRUE and FALSE as GLib does,
// and GLib's own definitions give way to them.
#include "search.h"

#include <arpa/inet.h>
#include <libgupnp/gupnp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "description_fetch.h"
#include "host/posix/glib_worker.h"
#include "test_environment.h"
#include "test_network.h"
#include "upnp_announcer.h"

namespace {

using std::chrono::seconds;

const char kType[] = "urn:schemas-nordvale-com:device:BoundsProbe:1";

// What a search reported, in order: "+udn" for an arrival, "-udn" for a
// departure.
class RecordingSink final : public host_upnp::SearchSink {
public:
    void Available(const host_upnp::FoundDevice &device) override { Add("+" + device.udn); }
    void Unavailable(const std::string &udn) override { Add("-" + udn); }
    void WindowEnded() override {}

    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    bool WaitFor(size_t count, seconds limit)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, limit, [&] { return events_.size() >= count; });
    }

private:
    void Add(const std::string &event)
    {
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back(event);
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

std::string Description(const std::string &udn, size_t padding)
{
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
           "<specVersion><major>1</major><minor>0</minor></specVersion>\n<device>\n"
           "<deviceType>" +
           std::string(kType) + "</deviceType>\n<friendlyName>Probe</friendlyName>\n<UDN>" + udn +
           "</UDN>\n</device>\n<!-- " + std::string(padding, 'p') + " -->\n</root>\n";
}

// One device per entry, announced over SSDP on 127.0.0.1 and served over
// HTTP by a GUPnP context, with its document told by its length or sent
// chunked (no length announced); or, with a silent port, its description URL
// names that port instead.
struct ServedDevice {
    std::string udn;
    std::string document;
    bool chunked;
    int silentPort = 0;
};

class Responder {
public:
    explicit Responder(std::vector<ServedDevice> devices) : devices_(std::move(devices))
    {
        worker_.Start([this] { return SetUp(); }, [this] { TearDown(); });
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [&] { return started_; });
    }
    ~Responder() { worker_.Stop(); }
    bool Ok() const { return ok_; }

private:
    bool SetUp()
    {
        GInetAddress *address = g_inet_address_new_from_string("127.0.0.1");
        context_ = gupnp_context_new_for_address(address, 0, GSSDP_UDA_VERSION_1_0, nullptr);
        g_object_unref(address);
        if (context_ != nullptr) {
            group_ = gssdp_resource_group_new(GSSDP_CLIENT(context_));
            for (size_t i = 0; i < devices_.size(); ++i) {
                std::string path = "/device" + std::to_string(i) + ".xml";
                gupnp_context_add_server_handler(context_, FALSE, path.c_str(), &Serve,
                                                 &devices_[i], nullptr);
                std::string location =
                    "http://127.0.0.1:" + std::to_string(gupnp_context_get_port(context_)) + path;
                gssdp_resource_group_add_resource_simple(
                    group_, kType, (devices_[i].udn + "::" + kType).c_str(), location.c_str());
            }
            gssdp_resource_group_set_message_delay(group_, 20);
            gssdp_resource_group_set_available(group_, TRUE);
        }
        std::lock_guard<std::mutex> hold(lock_);
        ok_ = context_ != nullptr;
        started_ = true;
        ready_.notify_all();
        return ok_;
    }
    void TearDown()
    {
        g_object_unref(group_);
        g_object_unref(context_);
    }

    static void Serve(SoupServer *, SoupServerMessage *message, const char *, GHashTable *,
                      gpointer data)
    {
        const auto *device = static_cast<const ServedDevice *>(data);
        soup_server_message_set_status(message, 200, nullptr);
        SoupMessageHeaders *headers = soup_server_message_get_response_headers(message);
        soup_message_headers_set_content_type(headers, "text/xml", nullptr);
        if (device->chunked)
            soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
        soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_STATIC,
                                 device->document.data(), device->document.size());
        soup_message_body_complete(soup_server_message_get_response_body(message));
    }

    std::vector<ServedDevice> devices_;  // documents kept here, served unchanged
    GUPnPContext *context_ = nullptr;
    GSSDPResourceGroup *group_ = nullptr;
    std::mutex lock_;
    std::condition_variable ready_;
    bool started_ = false;
    bool ok_ = false;
    host::GlibWorker worker_;  // last: stopped first
};

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The finder's log lines in GLib's log domain "host-upnp".
std::mutex logLock;
std::vector<std::string> logLines;
void RecordLog(const gchar *, GLogLevelFlags, const gchar *message, gpointer)
{
    std::lock_guard<std::mutex> hold(logLock);
    logLines.push_back(message);
}

class FinderBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!EnterTestNetworkOnce(&why))
            SKIP_OR_FAIL_FOR_MACHINE(why);
        handler_ = g_log_set_handler("host-upnp", G_LOG_LEVEL_MASK, &RecordLog, nullptr);
    }
    void TearDown() override
    {
        if (handler_ != 0)
            g_log_remove_handler("host-upnp", handler_);
        std::lock_guard<std::mutex> hold(logLock);
        logLines.clear();
    }
    guint handler_ = 0;
};

// Over the bound, by its length or chunked: not reported, logged once though
// the device is seen on two networks, and its bytes are not held; a normal
// device beside them still is reported.
TEST_F(FinderBounds, DescriptionOverTheBoundIsRefusedUnheld)
{
    const size_t oversize = 24 * 1024 * 1024;
    std::vector<ServedDevice> devices = {
        {"uuid:bounds-normal", Description("uuid:bounds-normal", 0), false},
        {"uuid:bounds-at-limit", "", false},
        {"uuid:bounds-long", Description("uuid:bounds-long", oversize), false},
        {"uuid:bounds-chunked", Description("uuid:bounds-chunked", oversize), true}};
    // A document of exactly the bound is still taken.
    const size_t bare = Description("uuid:bounds-at-limit", 0).size();
    devices[1].document = Description("uuid:bounds-at-limit", host_upnp::kDescriptionLimit - bare);
    ASSERT_EQ(devices[1].document.size(), host_upnp::kDescriptionLimit);
    std::string why;
    ASSERT_TRUE(AddTestNetwork("10.203.0.1", &why)) << why;

    Responder responder(devices);
    ASSERT_TRUE(responder.Ok());
    // Its first announcements (a byebye, then alive, each repeated) are out
    // before the search starts, so every device stays present throughout.
    std::this_thread::sleep_for(seconds(1));
    const long before = PeakKiB();
    RecordingSink sink;
    {
        auto search = host_upnp::Search::Start(kType, 3000, &sink);
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(sink.WaitFor(2, seconds(20)));
        // Give the oversized ones time to come through, as they did unbounded.
        std::this_thread::sleep_for(seconds(3));
    }
    const long grownKiB = PeakKiB() - before;
    RemoveTestNetwork("10.203.0.1");

    std::vector<std::string> events = sink.Events();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"+uuid:bounds-at-limit", "+uuid:bounds-normal"}));
    EXPECT_LT(grownKiB, static_cast<long>(oversize / 1024 / 2)) << "peak memory grew by the size";
    std::lock_guard<std::mutex> hold(logLock);
    ASSERT_EQ(logLines.size(), 2u);
    std::sort(logLines.begin(), logLines.end());
    EXPECT_NE(logLines[0].find("uuid:bounds-chunked"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[1].find("uuid:bounds-long"), std::string::npos) << logLines[1];
}

// A loopback port that takes connections (the kernel's backlog) and never
// answers.
class SilentPort {
public:
    SilentPort()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A device that never answers the fetch of its description holds back
// neither the others nor the search's end, which drops the pending fetch.
TEST_F(FinderBounds, SilentDescriptionHoldsNothingBack)
{
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    Responder responder({{"uuid:bounds-normal", Description("uuid:bounds-normal", 0), false},
                         {"uuid:bounds-silent", "", false, silent.port()}});
    ASSERT_TRUE(responder.Ok());
    std::this_thread::sleep_for(seconds(1));
    RecordingSink sink;
    {
        auto search = host_upnp::Search::Start(kType, 2000, &sink);
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(sink.WaitFor(1, seconds(20)));
        std::this_thread::sleep_for(seconds(2));
    }
    EXPECT_EQ(sink.Events(), std::vector<std::string>{"+uuid:bounds-normal"});
}

// Announced on two interfaces (each end of a veth pair), its SSDP messages
// repeated, and found by the search on both: one arrival; after its byebye
// on both, one departure.
TEST_F(FinderBounds, DeviceOnTwoInterfacesIsReportedOnceAndDepartsOnce)
{
    std::string why;
    ASSERT_TRUE(AddTestInterfacePair("ravela", "10.61.0.1", "ravelb", "10.62.0.1", &why)) << why;
    mfpsim::UpnpOptions options;
    options.deviceAddress = "10.61.0.1";
    options.addresses = {"10.61.0.1", "10.62.0.1"};
    std::string problem;
    auto device = mfpsim::UpnpAnnouncer::Start(options, &problem);
    ASSERT_NE(device, nullptr) << problem;
    const std::string udn = device->udn();

    RecordingSink sink;
    {
        auto search = host_upnp::Search::Start(mfpsim::kSimulatorDeviceType, 3000, &sink);
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(sink.WaitFor(1, seconds(20)));
        // Both interfaces' answers and announcements have come by now.
        std::this_thread::sleep_for(seconds(4));
        EXPECT_EQ(sink.Events(), std::vector<std::string>{"+" + udn});
        device.reset();  // byebye on both
        ASSERT_TRUE(sink.WaitFor(2, seconds(20)));
        std::this_thread::sleep_for(seconds(2));
    }
    RemoveTestInterfacePair("ravela");
    EXPECT_EQ(sink.Events(), (std::vector<std::string>{"+" + udn, "-" + udn}));
}

}  // namespace
