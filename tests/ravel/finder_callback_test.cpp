// The finder's callback object: what each report sends, lists and logs.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "finder_callback.h"
#include "ravel_test_fixture.h"
#include "upnp_test_objects.h"

namespace {

// Calls a CDeviceFinderCallback directly, in place of a UPnP finder, and checks what comes of it
// in the returned HRESULT, the device list, the notices that reach a loopback listener, and the
// log. The fixture owns one reference to the callback, and its Add and Remove helpers turn plain
// strings into the COM objects the interface takes. Notices travel over TCP, so a test that
// expects some waits for their number before it looks at them. The parameterized suites at the end
// cover reads that fail during an arrival and the interfaces the object answers for.
const char kType[] = "urn:schemas-upnp-org:device:Printer:1";
const char kUrl[] = "http://127.0.0.1:49152/description.xml";

std::string Alive(const std::string &url, const std::string &udn)
{
    return "NTS: \"ssdp:alive\"\nBASEURL: " + url + "\nUSN: " + udn + "\n";
}
std::string Byebye(const std::string &url, const std::string &udn)
{
    return "NTS: \"ssdp:byebye\"\nBASEURL: " + url + "\nUSN: " + udn + "\n";
}

// The log of one complete arrival, in the order the device is read: type, UDN, URL, then the
// list's size. The URL is fixed to kUrl, so this fits only devices made with the default URL. The
// count is the size after the report, which does not grow when the device was already listed.
std::vector<std::string> ArrivalLines(const std::string &udn, int count)
{
    return {std::string("(Ravel.dll) DeviceAdded() get_Type() Type=") + kType,
            "(Ravel.dll) DeviceAdded() get_UniqueDeviceName() UniqueDeviceName=" + udn,
            std::string("(Ravel.dll) DeviceAdded() GetDocumentURL() BaseURL=") + kUrl,
            "(Ravel.dll) DeviceAdded()  Total Device Count=" + std::to_string(count)};
}

// The type is left at the TestDeviceAnswers default, which has to equal kType for ArrivalLines to
// match.
TestDeviceAnswers DeviceWith(const std::string &udn, const std::string &url = kUrl)
{
    TestDeviceAnswers answers;
    answers.udn = udn;
    answers.url = url;
    return answers;
}

class FinderCallback : public RavelTest {
protected:
    // The callback receives its notice target here, while listener_ still exists; Target() reads
    // the listener's port, so a test may drop the listener only after this point. The object
    // starts with a count of zero, so AddRef makes the fixture its single owner, and the reference
    // counts checked further down start from 1.
    void SetUp() override
    {
        RavelTest::SetUp();
        callback_ = new CDeviceFinderCallback(Target());
        callback_->AddRef();
    }
    // The callback goes first, while the log and the Sleep hook of the base fixture are still in
    // place.
    void TearDown() override
    {
        callback_->Release();
        RavelTest::TearDown();
    }

    // The test gives up its own reference right after the call, so a device lives on only if the
    // callback took a reference of its own.
    HRESULT Add(const TestDeviceAnswers &answers, LONG lFindData = 3)
    {
        TestDevice *device = TestDevice::Create(answers);
        HRESULT hr = callback_->DeviceAdded(lFindData, device);
        device->Release();
        return hr;
    }
    HRESULT Remove(const std::string &udn)
    {
        BSTR text = TestBstr(udn);
        HRESULT hr = callback_->DeviceRemoved(3, text);
        SysFreeString(text);
        return hr;
    }
    // Copies the UDNs in list order, so comparisons also check that a removal keeps the order of
    // the remaining entries.
    std::vector<std::string> ListedUdns() const
    {
        std::vector<std::string> udns;
        for (size_t i = 0; i < callback_->Devices().Count(); ++i)
            udns.push_back(callback_->Devices().At(i).szUDN);
        return udns;
    }

    CDeviceFinderCallback *callback_ = nullptr;
};

TEST_F(FinderCallback, ArrivalIsAnnouncedListedAndLogged)
{
    // 11 differs from the helper's default of 3, so the check of lFindData below shows that the
    // caller's value is stored.
    ASSERT_EQ(Add(DeviceWith("uuid:dev-1"), 11), S_OK);
    EXPECT_EQ(listener_->WaitFor(1), std::vector<std::string>{Alive(kUrl, "uuid:dev-1")});
    ASSERT_EQ(callback_->Devices().Count(), 1u);
    const DEVICE_ENTRY &entry = callback_->Devices().At(0);
    EXPECT_EQ(entry.lFindData, 11);
    EXPECT_STREQ(entry.szBaseURL, kUrl);
    EXPECT_STREQ(entry.szUDN, "uuid:dev-1");
    EXPECT_STREQ(entry.szType, kType);
    std::vector<std::string> expected = ArrivalLines("uuid:dev-1", 1);
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(FinderCallback, DeviceReportedTwiceIsAnnouncedTwiceAndListedOnce)
{
    ASSERT_EQ(Add(DeviceWith("uuid:dev-1")), S_OK);
    ASSERT_EQ(Add(DeviceWith("uuid:dev-1")), S_OK);
    EXPECT_EQ(listener_->WaitFor(2).size(), 2u);
    EXPECT_EQ(ListedUdns(), std::vector<std::string>{"uuid:dev-1"});
    // The second report logs all four lines again, and its total is still 1 because the list did
    // not grow.
    std::vector<std::string> expected = ArrivalLines("uuid:dev-1", 1);
    for (const std::string &line : ArrivalLines("uuid:dev-1", 1))
        expected.push_back(line);
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(FinderCallback, UdnThatAListedUdnBeginsIsAnotherDevice)
{
    ASSERT_EQ(Add(DeviceWith("uuid:a-1", "http://one/")), S_OK);
    ASSERT_EQ(Add(DeviceWith("uuid:a-10", "http://ten/")), S_OK);
    // The empty UDN begins every other text. If only the length of the listed UDN were compared,
    // "uuid:b" would then count as listed already and be missing from the list below.
    ASSERT_EQ(Add(DeviceWith("", "http://empty/")), S_OK);
    ASSERT_EQ(Add(DeviceWith("uuid:b", "http://b/")), S_OK);
    EXPECT_EQ(ListedUdns(), (std::vector<std::string>{"uuid:a-1", "uuid:a-10", "", "uuid:b"}));
    // The four arrivals must be in before the removal, so that the notice at index 4 is the
    // departure.
    listener_->WaitFor(4);

    // The departure of the shorter UDN removes its own entry and announces
    // its own URL.
    ASSERT_EQ(Remove("uuid:a-1"), S_OK);
    auto notices = listener_->WaitFor(5);
    ASSERT_EQ(notices.size(), 5u);
    EXPECT_EQ(notices[4], Byebye("http://one/", "uuid:a-1"));
    EXPECT_EQ(ListedUdns(), (std::vector<std::string>{"uuid:a-10", "", "uuid:b"}));
}

TEST_F(FinderCallback, DepartureAnnouncesTheUrlOfTheArrival)
{
    ASSERT_EQ(Add(DeviceWith("uuid:1", "http://first/")), S_OK);
    ASSERT_EQ(Add(DeviceWith("uuid:2", "http://second/")), S_OK);
    // Reported again with another URL: the list keeps the first.
    ASSERT_EQ(Add(DeviceWith("uuid:1", "http://moved/")), S_OK);
    listener_->WaitFor(3);
    // The arrivals have filled the log already; cutting off this many bytes later leaves just the
    // lines of the departure.
    std::string before = Log();

    ASSERT_EQ(Remove("uuid:1"), S_OK);
    auto notices = listener_->WaitFor(4);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[3], Byebye("http://first/", "uuid:1"));
    EXPECT_EQ(ListedUdns(), std::vector<std::string>{"uuid:2"});
    EXPECT_EQ(LogBodies(Log().substr(before.size())),
              (std::vector<std::string>{"(Ravel.dll) DeviceRemoved()  UDN=uuid:1",
                                        "(Ravel.dll) DeviceRemoved()  Total Device Count=1"}));
}

TEST_F(FinderCallback, DepartureOfAnUnlistedDeviceDoesNothing)
{
    EXPECT_EQ(Remove("uuid:none"), S_OK);  // empty list
    ASSERT_EQ(Add(DeviceWith("uuid:1")), S_OK);
    listener_->WaitFor(1);
    std::string before = Log();
    EXPECT_EQ(Remove("uuid:2"), S_OK);
    // "uuid:" begins the listed "uuid:1" but is not equal to it, so nothing is removed.
    EXPECT_EQ(Remove("uuid:"), S_OK);
    // A null UDN is accepted like an unknown one: S_OK, with no notice and no log line.
    EXPECT_EQ(callback_->DeviceRemoved(3, nullptr), S_OK);
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(listener_->Notices().size(), 1u);
    EXPECT_EQ(ListedUdns(), std::vector<std::string>{"uuid:1"});
}

TEST_F(FinderCallback, LongUdnIsCutAlikeAtArrivalAndDeparture)
{
    const std::string udn = "uuid:" + std::string(400, 'z');
    // The UDN has 405 characters, 5 for "uuid:" and 400 of z; the field keeps 255 of them, so 250
    // of the z remain. The departure has to be cut the same way before the lookup, or 405
    // characters would be compared with 255 and the entry would stay listed.
    const std::string cut = udn.substr(0, 255);
    ASSERT_EQ(Add(DeviceWith(udn)), S_OK);
    ASSERT_EQ(Remove(udn), S_OK);
    auto notices = listener_->WaitFor(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], Alive(kUrl, cut));
    EXPECT_EQ(notices[1], Byebye(kUrl, cut));
    EXPECT_TRUE(callback_->Devices().Empty());
}

TEST_F(FinderCallback, WithoutListenerDeviceIsStillListedAndLogged)
{
    // The callback already holds the port, so its notice now goes where nothing listens. The lost
    // notice changes neither the result of DeviceAdded nor the log.
    listener_.reset();
    ASSERT_EQ(Add(DeviceWith("uuid:1")), S_OK);
    EXPECT_EQ(ListedUdns(), std::vector<std::string>{"uuid:1"});
    std::vector<std::string> expected = ArrivalLines("uuid:1", 1);
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(FinderCallback, LogSwitchedOffWritesNothingAndChangesNothingElse)
{
    // The fixture has switched the log on, so the setting is loaded again here before the first
    // report.
    SwitchLog(false);
    ASSERT_EQ(Add(DeviceWith("uuid:1")), S_OK);
    ASSERT_EQ(Remove("uuid:1"), S_OK);
    EXPECT_EQ(listener_->WaitFor(2).size(), 2u);
    EXPECT_EQ(Log(), "");
}

// The end of the initial search sets a flag and nothing more: no notice goes out and nothing is
// logged.
TEST_F(FinderCallback, SearchCompleteOnlyNotes)
{
    EXPECT_FALSE(callback_->IsSearchComplete());
    EXPECT_EQ(callback_->SearchComplete(3), S_OK);
    EXPECT_TRUE(callback_->IsSearchComplete());
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(listener_->Notices().empty());
}

// One way for an arrival to fail: what the device answers, what DeviceAdded must return, and the
// log lines written up to the failure.
struct FailureCase {
    const char *name;
    TestDeviceAnswers answers;
    HRESULT result;
    std::vector<std::string> lines;
};

// Test names show the case name.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Starts from a device that answers everything and spoils one answer, so each case fails at a
// single known read. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture anything.
TestDeviceAnswers With(void (*change)(TestDeviceAnswers &))
{
    TestDeviceAnswers answers;
    change(answers);
    return answers;
}

const std::string kTypeLine = std::string("(Ravel.dll) DeviceAdded() get_Type() Type=") + kType;
// The UDN is the default of TestDeviceAnswers, which the cases that get past this read leave
// unchanged.
const std::string kUdnLine =
    "(Ravel.dll) DeviceAdded() get_UniqueDeviceName() UniqueDeviceName=uuid:device-1";

// FinderCallback is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class FinderCallbackFailure : public FinderCallback,
                              public ::testing::WithParamInterface<FailureCase> {};

// A failed read, or a read that succeeds without a text, leaves the device
// unannounced and unlisted.
TEST_P(FinderCallbackFailure, DeviceIsNeitherAnnouncedNorListed)
{
    const FailureCase &c = GetParam();
    EXPECT_EQ(Add(c.answers), c.result);
    EXPECT_TRUE(callback_->Devices().Empty());
    std::vector<std::string> expected = c.lines;
    EXPECT_EQ(LogLines(), expected);
    EXPECT_TRUE(listener_->Notices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, FinderCallbackFailure,
    ::testing::Values(FailureCase{"typeFails",
                                  With([](TestDeviceAnswers &a) { a.typeResult = E_FAIL; }),
                                  E_FAIL,
                                  {"(Ravel.dll) DeviceAdded() get_Type() FAILED"}},
                      FailureCase{"nullType",
                                  With([](TestDeviceAnswers &a) { a.type.reset(); }),
                                  E_UNEXPECTED,
                                  {"(Ravel.dll) DeviceAdded() get_Type() FAILED"}},
                      FailureCase{
                          "udnFails",
                          With([](TestDeviceAnswers &a) { a.udnResult = (HRESULT)0x80070005u; }),
                          (HRESULT)0x80070005u,
                          {kTypeLine}},
                      FailureCase{"nullUdn",
                                  With([](TestDeviceAnswers &a) { a.udn.reset(); }),
                                  E_UNEXPECTED,
                                  {kTypeLine}},
                      FailureCase{"noDocumentAccess",
                                  With([](TestDeviceAnswers &a) { a.documentAccess = false; }),
                                  E_NOINTERFACE,
                                  {kTypeLine, kUdnLine, "(Ravel.dll) DeviceAdded()  NG"}},
                      FailureCase{"urlFails",
                                  With([](TestDeviceAnswers &a) { a.urlResult = E_OUTOFMEMORY; }),
                                  E_OUTOFMEMORY,
                                  {kTypeLine, kUdnLine, "(Ravel.dll) DeviceAdded()  NG"}},
                      FailureCase{"nullUrl",
                                  With([](TestDeviceAnswers &a) { a.url.reset(); }),
                                  E_UNEXPECTED,
                                  {kTypeLine, kUdnLine, "(Ravel.dll) DeviceAdded()  NG"}}),
    [](const ::testing::TestParamInfo<FailureCase> &case_info) {
        return std::string(case_info.param.name);
    });

struct InterfaceCase {
    const char *name;
    const IID *iid;
    HRESULT result;
};

// Test names show the case name.
void PrintTo(const InterfaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class FinderCallbackInterface : public FinderCallback,
                                public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(FinderCallbackInterface, AnswersForItsTwoInterfacesOnly)
{
    // Starts as a non-null value, so the null expected after a refusal must have been written by
    // QueryInterface.
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(callback_->QueryInterface(*GetParam().iid, &out), GetParam().result);
    if (SUCCEEDED(GetParam().result)) {
        // The pointer is compared as the callback interface, because a void pointer carries no
        // type that could adjust it.
        EXPECT_EQ(out, static_cast<IUPnPDeviceFinderCallback *>(callback_));
        EXPECT_EQ(callback_->Release(), 1u);  // QueryInterface took a reference
    } else {
        EXPECT_EQ(out, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, FinderCallbackInterface,
    ::testing::Values(InterfaceCase{"unknown", &IID_IUnknown, S_OK},
                      InterfaceCase{"callback", &IID_IUPnPDeviceFinderCallback, S_OK},
                      InterfaceCase{"device", &IID_IUPnPDevice, E_NOINTERFACE},
                      InterfaceCase{"enumerator", &IID_IEnumVARIANT, E_NOINTERFACE}),
    [](const ::testing::TestParamInfo<InterfaceCase> &case_info) {
        return std::string(case_info.param.name);
    });

TEST_F(FinderCallback, QueryInterfaceWithoutOutPointerFails)
{
    EXPECT_EQ(callback_->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // A result of 2 shows that the failed call took no reference: one is the fixture's and one is
    // this AddRef.
    EXPECT_EQ(callback_->AddRef(), 2u);
    EXPECT_EQ(callback_->Release(), 1u);
}

}  // namespace
