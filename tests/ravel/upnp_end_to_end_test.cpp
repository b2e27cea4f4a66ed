// End to end over real SSDP and HTTP, inside a network namespace of the
// test's own: the simulator's UPnP device appears (on two networks, and is
// reported once), is announced to a listener on port 11003 of the machine's
// own address, goes away, and the search ends with WM_QUIT; the synchronous
// search finds it too.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ravel.h"
#include "ravel_test_fixture.h"
#include "search.h"
#include "test_environment.h"
#include "test_network.h"
#include "upnp_announcer.h"
#include "upnp_host_control.h"
#include "upnp_test_objects.h"

namespace {

using std::chrono::seconds;

// A second network on loopback: GUPnP gives each address its own context.
const char kSecondNetwork[] = "10.203.0.1";

std::string Alive(const std::string &url, const std::string &udn)
{
    return "NTS: \"ssdp:alive\"\nBASEURL: " + url + "\nUSN: " + udn + "\n";
}
std::string Byebye(const std::string &url, const std::string &udn)
{
    return "NTS: \"ssdp:byebye\"\nBASEURL: " + url + "\nUSN: " + udn + "\n";
}

class UpnpEndToEnd : public RavelTest {
protected:
    void SetUp() override
    {
        // Once per process, before the first test starts a thread.
        std::string why;
        if (!EnterTestNetworkOnce(&why))
            SKIP_OR_FAIL_FOR_MACHINE(why);
        RavelTest::SetUp();
        HostSetUPnPSearchWindow(2000);
        listener_ = std::make_unique<NoticeListener>(11003);
        ASSERT_TRUE(listener_->Ok()) << "port 11003 is taken";
    }
    void TearDown() override
    {
        HostSetUPnPSearchWindow(5000);
        RavelTest::TearDown();
    }

    std::unique_ptr<mfpsim::UpnpAnnouncer>
    Announce(std::vector<std::string> addresses = {"127.0.0.1"}, const std::string &udn = "")
    {
        mfpsim::UpnpOptions options;
        options.udn = udn;
        options.deviceAddress = "127.0.0.1";
        options.friendlyName = "Simulated MFP";
        options.addresses = addresses;
        std::string problem;
        auto announcer = mfpsim::UpnpAnnouncer::Start(options, &problem);
        EXPECT_NE(announcer, nullptr) << problem;
        return announcer;
    }
};

// The searching thread, as a driver runs it: a thread of its own, ended by
// WM_QUIT posted from another.
class SearchThread {
public:
    explicit SearchThread(const char *type)
    {
        thread_ = std::thread([this, type] {
            id_ = GetCurrentThreadId();
            result_ = AsyncFindUPnPDeviceA(type);
        });
    }
    ~SearchThread() { Quit(); }
    HRESULT Quit()
    {
        if (thread_.joinable()) {
            // Until the search has made the thread's queue, the post fails.
            while (id_ == 0 || !PostThreadMessageA(id_, WM_QUIT, 0, 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            thread_.join();
        }
        return result_;
    }

private:
    std::atomic<uint32_t> id_{0};
    std::atomic<HRESULT> result_{E_FAIL};
    std::thread thread_;
};

const std::vector<std::string> kSearchStart = {
    "(------------------------------)    ",
    "(Ravel.dll) AsyncFindUPnPDevice() IUPnPDeviceFinder::CreateAsyncFind() OK",
    "(Ravel.dll) AsyncFindUPnPDevice() IUPnPDeviceFinder::StartAsyncFind() OK"};

std::vector<std::string> ArrivalLines(const std::string &url, const std::string &udn, int count)
{
    return {std::string("(Ravel.dll) DeviceAdded() get_Type() Type=") +
                mfpsim::kSimulatorDeviceType,
            "(Ravel.dll) DeviceAdded() get_UniqueDeviceName() UniqueDeviceName=" + udn,
            "(Ravel.dll) DeviceAdded() GetDocumentURL() BaseURL=" + url,
            "(Ravel.dll) DeviceAdded()  Total Device Count=" + std::to_string(count)};
}

void Append(std::vector<std::string> &lines, const std::vector<std::string> &more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// With two networks on this machine the finder searches on both and finds
// the device on each, yet reports it once: one arrival notice, one list
// entry, and one departure once it has gone from both.
TEST_F(UpnpEndToEnd, DeviceOnTwoNetworksIsAnnouncedOnceAndDepartsOnce)
{
    std::string why;
    ASSERT_TRUE(AddTestNetwork(kSecondNetwork, &why)) << why;
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    const std::string udn = device->udn(), url = device->location();

    SearchThread search(mfpsim::kSimulatorDeviceType);
    auto notices = listener_->WaitFor(1, seconds(20));
    ASSERT_EQ(notices, std::vector<std::string>{Alive(url, udn)});
    // Let the other network's report come: it announces nothing.
    std::this_thread::sleep_for(seconds(3));

    device.reset();  // byebye
    notices = listener_->WaitFor(2, seconds(20));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], Byebye(url, udn));
    // Let the other network's departure come: it announces nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(search.Quit(), S_OK);
    RemoveTestNetwork(kSecondNetwork);
    EXPECT_EQ(listener_->Notices().size(), 2u);

    std::vector<std::string> expected = kSearchStart;
    Append(expected, ArrivalLines(url, udn, 1));
    Append(expected, {"(Ravel.dll) DeviceRemoved()  UDN=" + udn,
                      "(Ravel.dll) DeviceRemoved()  Total Device Count=0"});
    EXPECT_EQ(LogLines(), expected);
    // A wait of 1000 ms after each message handled, none longer.
    EXPECT_EQ(RavelSleeps().size(), 3u);  // one arrival, the search's end, one departure
    for (uint32_t wait : RavelSleeps())
        EXPECT_EQ(wait, 1000u);
}

TEST_F(UpnpEndToEnd, ArrivalAndDepartureOfOneDevice)
{
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    const std::string udn = device->udn(), url = device->location();
    SearchThread search(mfpsim::kSimulatorDeviceType);
    ASSERT_EQ(listener_->WaitFor(1, seconds(20)), std::vector<std::string>{Alive(url, udn)});
    device.reset();
    ASSERT_EQ(listener_->WaitFor(2, seconds(20)),
              (std::vector<std::string>{Alive(url, udn), Byebye(url, udn)}));
    EXPECT_EQ(search.Quit(), S_OK);
    std::vector<std::string> expected = kSearchStart;
    Append(expected, ArrivalLines(url, udn, 1));
    Append(expected, {"(Ravel.dll) DeviceRemoved()  UDN=" + udn,
                      "(Ravel.dll) DeviceRemoved()  Total Device Count=0"});
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(UpnpEndToEnd, LongUdnIsCutAlikeAtArrivalAndDeparture)
{
    const std::string udn = "uuid:" + std::string(1500, 'u');
    auto device = Announce({"127.0.0.1"}, udn);
    ASSERT_NE(device, nullptr);
    // The description URL names the UDN too: both are cut to 255 bytes.
    const std::string url = device->location().substr(0, 255), cut = udn.substr(0, 255);
    ASSERT_GT(device->location().size(), 255u);
    SearchThread search(mfpsim::kSimulatorDeviceType);
    ASSERT_EQ(listener_->WaitFor(1, seconds(20)), std::vector<std::string>{Alive(url, cut)});
    device.reset();
    ASSERT_EQ(listener_->WaitFor(2, seconds(20)),
              (std::vector<std::string>{Alive(url, cut), Byebye(url, cut)}));
    EXPECT_EQ(search.Quit(), S_OK);
}

TEST_F(UpnpEndToEnd, WithTheLogOffNothingIsWrittenAndNoticesStillGo)
{
    SwitchLog(false);
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    SearchThread search(mfpsim::kSimulatorDeviceType);
    auto notices = listener_->WaitFor(1, seconds(20));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], Alive(device->location(), device->udn()));
    EXPECT_EQ(search.Quit(), S_OK);
    EXPECT_EQ(Log(), "");
}

TEST_F(UpnpEndToEnd, WithoutListenerDeviceIsStillListedAndTheSearchGoesOn)
{
    listener_.reset();
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    SearchThread search(mfpsim::kSimulatorDeviceType);
    // The arrival's lines show the device listed.
    auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (LogLines().size() < 7 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(search.Quit(), S_OK);
    std::vector<std::string> expected = kSearchStart;
    Append(expected, ArrivalLines(device->location(), device->udn(), 1));
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(UpnpEndToEnd, QuitBeforeAnyDeviceEndsTheSearch)
{
    SearchThread search("urn:schemas-nordvale-com:device:NoSuchDevice:1");
    EXPECT_EQ(search.Quit(), S_OK);
    EXPECT_EQ(LogLines(), kSearchStart);
    EXPECT_TRUE(listener_->Notices().empty());
}

TEST_F(UpnpEndToEnd, NullTypeGivesWhatCreateAsyncFindReports)
{
    EXPECT_EQ(AsyncFindUPnPDeviceA(nullptr), E_INVALIDARG);
    EXPECT_EQ(AsyncFindUPnPDevice(nullptr), E_INVALIDARG);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{kSearchStart[0], kSearchStart[0]}));
    // No search: the synchronous one succeeds with nothing to do.
    EXPECT_EQ(SyncFindUPnPDeviceA(nullptr), S_OK);
}

TEST_F(UpnpEndToEnd, HostNameWithoutAddressLosesTheNoticeOnly)
{
    // A host name of the test's own that resolves nowhere (there is no name
    // server in the namespace).
    if (unshare(CLONE_NEWUTS) != 0)
        SKIP_OR_FAIL_FOR_MACHINE("cannot make a UTS namespace");
    char saved[256] = {};
    gethostname(saved, sizeof saved - 1);
    const char unresolvable[] = "ravel-host-without-address";
    ASSERT_EQ(sethostname(unresolvable, sizeof unresolvable - 1), 0);

    auto device = Announce();
    ASSERT_NE(device, nullptr);
    SearchThread search(mfpsim::kSimulatorDeviceType);
    auto deadline = std::chrono::steady_clock::now() + seconds(20);
    while (LogLines().size() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(search.Quit(), S_OK);
    sethostname(saved, std::strlen(saved));

    std::vector<std::string> expected = kSearchStart;
    std::vector<std::string> arrival = ArrivalLines(device->location(), device->udn(), 1);
    expected.insert(expected.end(), arrival.begin(), arrival.end() - 1);
    expected.push_back(std::string("(Ravel.dll) SendPresenceNotice() getaddrinfo() "
                                   "NO IPV4 ADDRESS FOR ") +
                       unresolvable);
    expected.push_back(arrival.back());
    EXPECT_EQ(LogLines(), expected);
    EXPECT_TRUE(listener_->Notices().empty());
}

TEST_F(UpnpEndToEnd, SynchronousSearchFindsTheDevice)
{
    auto device = Announce();
    ASSERT_NE(device, nullptr);
    // The finder's search window passes before it returns.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IUPnPDeviceFinder *finder = nullptr;
    ASSERT_EQ(CreateSystemDeviceFinder(&finder), S_OK);
    BSTR type = TestBstr(mfpsim::kSimulatorDeviceType);
    IUPnPDevices *devices = SyncFindUPnPDevices(type, finder);
    ASSERT_NE(devices, nullptr);
    LONG count = 0;
    EXPECT_EQ(devices->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    BSTR udn = TestBstr(device->udn());
    IUPnPDevice *found = nullptr;
    ASSERT_EQ(devices->get_Item(udn, &found), S_OK);
    BSTR name = nullptr;
    EXPECT_EQ(found->get_FriendlyName(&name), S_OK);
    EXPECT_EQ(NarrowText(name), "Simulated MFP");
    SysFreeString(name);
    // The description's model and the device's own address.
    BSTR model = nullptr, presentation = nullptr;
    EXPECT_EQ(found->get_ModelName(&model), S_OK);
    EXPECT_EQ(NarrowText(model), "mfpsim");
    EXPECT_EQ(found->get_PresentationURL(&presentation), S_OK);
    EXPECT_EQ(NarrowText(presentation), "tcp://127.0.0.1:59158/");
    SysFreeString(model);
    SysFreeString(presentation);
    found->Release();
    SysFreeString(udn);

    {
        DebugOutputRecorder output;
        EXPECT_EQ(TraverseCollection(devices), S_OK);
        EXPECT_EQ(output.Texts(), std::vector<std::string>{"Simulated MFP"});
        EXPECT_EQ(SyncFindUPnPDevice(type), S_OK);
        EXPECT_EQ(output.Texts(), (std::vector<std::string>{"Simulated MFP", "Simulated MFP"}));
    }
    devices->Release();
    finder->Release();
    SysFreeString(type);
    CoUninitialize();
    EXPECT_EQ(Log(), "");  // the synchronous search does not log
}

}  // namespace
