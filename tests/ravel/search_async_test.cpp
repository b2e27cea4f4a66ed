// The asynchronous search over a test finder whose reports reach the library
// through the searching thread's message loop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ravel_test_fixture.h"
#include "search.h"
#include "upnp_test_objects.h"

namespace {

// A scripted finder feeds arrivals, removals and plain messages to RunAsyncSearch, which handles
// them in its message loop until a quit. The tests then compare the finder's records, the waits,
// the notices received and the log. The failure cases stop the search at one of its steps and
// check its result, how often it was cancelled and how far the log got.
const char kSeparator[] = "(------------------------------)    ";
const char kCreated[] = "(Ravel.dll) AsyncFindUPnPDevice() IUPnPDeviceFinder::CreateAsyncFind() OK";
const char kStarted[] = "(Ravel.dll) AsyncFindUPnPDevice() IUPnPDeviceFinder::StartAsyncFind() OK";

TestReport Added(const std::string &udn)
{
    TestReport report{TestReport::Added, {}, {}};
    report.device.udn = udn;
    return report;
}
TestReport Removed(const std::string &udn)
{
    return TestReport{TestReport::Removed, {}, udn};
}
TestReport Only(TestReport::Kind kind)
{
    return TestReport{kind, {}, {}};
}

class AsyncSearch : public RavelFinderTest {
protected:
    HRESULT Search(const char *type = "urn:schemas-upnp-org:device:Printer:1")
    {
        // A null type stays a null BSTR rather than an empty one; SysFreeString accepts null.
        BSTR text = type != nullptr ? TestBstr(type) : nullptr;
        HRESULT hr = RunAsyncSearch(text, &TestDeviceFinder::Hand, Target());
        SysFreeString(text);
        return hr;
    }
};

TEST_F(AsyncSearch, ReportsRunInTheLoopOnePerSecondUntilQuit)
{
    // Two arrivals of the same UDN come before one removal, and the entry after the quit must
    // never be handled.
    finder_->script = {Added("uuid:1"),         Only(TestReport::Message),  Added("uuid:1"),
                       Removed("uuid:1"),       Only(TestReport::Complete), Only(TestReport::Quit),
                       Added("uuid:after-quit")};
    EXPECT_EQ(Search(), S_OK);

    EXPECT_EQ(finder_->searchedType, "urn:schemas-upnp-org:device:Printer:1");
    // Four results, for the two arrivals, the removal and the completion; the plain message is not
    // a report to the library.
    EXPECT_EQ(finder_->reportResults, (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK}));
    EXPECT_EQ(finder_->cancelCalls, 1);
    // One wait after each of the five messages before WM_QUIT.
    EXPECT_EQ(RavelSleeps(), std::vector<uint32_t>(5, 1000));
    // Both arrivals send a notice although the UDN is the same, and the removal sends the third.
    auto notices = listener_->WaitFor(3);
    ASSERT_EQ(notices.size(), 3u);
    // The first line of a departure is 19 bytes: 5 for the label, 13 for the quoted word and 1 for
    // the newline.
    EXPECT_EQ(notices[2].substr(0, 19), "NTS: \"ssdp:byebye\"\n");

    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], kSeparator);
    EXPECT_EQ(lines[1], kCreated);
    EXPECT_EQ(lines[2], kStarted);
    // One removal brings the count to zero after two arrivals, so the repeated UDN is not left
    // listed.
    EXPECT_EQ(lines.back(), "(Ravel.dll) DeviceRemoved()  Total Device Count=0");
}

TEST_F(AsyncSearch, QuitBeforeAnyReportCancelsAndSucceeds)
{
    finder_->script = {Only(TestReport::Quit)};
    EXPECT_EQ(Search(), S_OK);
    // The search is cancelled even though it delivered nothing.
    EXPECT_EQ(finder_->cancelCalls, 1);
    EXPECT_TRUE(RavelSleeps().empty());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{kSeparator, kCreated, kStarted}));
}

TEST_F(AsyncSearch, NullTypeGoesToTheFinderAsItIs)
{
    finder_->createResult = E_INVALIDARG;
    EXPECT_EQ(Search(nullptr), E_INVALIDARG);
    // Shows that the finder was really called, so the missing type below is what it was given.
    EXPECT_TRUE(finder_->typeSearched);
    EXPECT_EQ(finder_->searchedType, std::nullopt);
}

struct StepFailure {
    const char *name;
    bool noFinder;
    HRESULT createResult;
    HRESULT startResult;
    HRESULT result;
    int cancelCalls;
    std::vector<std::string> lines;
};

// Test names show the case name.
void PrintTo(const StepFailure &c, std::ostream *os)
{
    *os << c.name;
}

class AsyncSearchFailure : public AsyncSearch, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(AsyncSearchFailure, ReturnsTheFailedStepsResult)
{
    const StepFailure &c = GetParam();
    // Only the pointer handed to the search is cleared; the fixture still owns finder_, which is
    // read below and released in TearDown.
    if (c.noFinder)
        TestDeviceFinder::Current() = nullptr;
    finder_->createResult = c.createResult;
    finder_->startResult = c.startResult;
    // A report is waiting in every case, so an empty reportResults proves that the failed search
    // never delivered it.
    finder_->script = {Added("uuid:never")};
    EXPECT_EQ(Search(), c.result);
    EXPECT_EQ(finder_->cancelCalls, c.cancelCalls);
    EXPECT_TRUE(finder_->reportResults.empty());
    EXPECT_EQ(LogLines(), c.lines);
}

// Each step logs only on success, so the lines stop before the failed one. Once CreateAsyncFind
// has succeeded the search must be cancelled even if starting it fails, hence one cancel in the
// last case and none in the first two.
INSTANTIATE_TEST_SUITE_P(
    Steps, AsyncSearchFailure,
    ::testing::Values(
        StepFailure{"classNotRegistered", true, S_OK, S_OK, REGDB_E_CLASSNOTREG, 0, {kSeparator}},
        StepFailure{"createAsyncFind", false, E_OUTOFMEMORY, S_OK, E_OUTOFMEMORY, 0, {kSeparator}},
        StepFailure{
            "startAsyncFind", false, S_OK, E_UNEXPECTED, E_UNEXPECTED, 1, {kSeparator, kCreated}}),
    [](const ::testing::TestParamInfo<StepFailure> &case_info) {
        return std::string(case_info.param.name);
    });

}  // namespace
