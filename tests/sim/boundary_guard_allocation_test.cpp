// The guard at the C boundary (Utility/Common/boundary_guard.h) on the main
// paths of the libraries, against the simulator over the real transport: each
// allocation of the path, in turn, fails (the test build's allocation hook,
// operator new and OpenSSL's allocations alike), and the export must return
// its success or its documented failure result, without crashing; the
// sanitizers' leak check at the end of the program sees what is left behind.
// The last run of each path reaches no failure and must succeed, which shows
// that the earlier failures left the library usable.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Tolvex.h"
#include "allocation_hook.h"
#include "host/win32.h"
#include "test_credentials.h"
#include "tolvex_session.h"
#include "wirelink.h"

namespace {

// More allocations than any of these paths makes: a path that never ends its
// run of failures is a fault of its own.
constexpr uint64_t kMostAllocations = 100000;

// What an attempt needs, made before the hook is armed: the attempt itself
// allocates nothing of its own.
struct Target {
    std::string address;  // the device's, for SD_ConnectDevice
    std::string port;     // address:port, for ND_Open
    std::string file;     // where a scan goes
};

struct FailedPath {
    const char *name;
    bool tls;
    // Whether OpenSSL's own allocations fail too; see the TLS row.
    bool openSslAllocations;
    bool scanner;
    // Runs before each attempt, with the hook disarmed; null: nothing.
    void (*prepare)(const Target &target);
    // The attempt, with the hook armed: returns the export's result.
    int32_t (*attempt)(const Target &target);
    // Runs after each attempt, with the hook disarmed.
    void (*finish)();
    int32_t success;
    std::set<int32_t> failures;
    // A failed attempt leaves no link open (SD_ConnectDevice's contract).
    bool failureClosesTheLink = false;
};

std::ostream &operator<<(std::ostream &out, const FailedPath &path)
{
    return out << path.name;
}

int32_t ConnectAsDemo(const Target &target)
{
    uint32_t error = 0;
    return SD_ConnectDevice(target.address.c_str(), kDemoUser, kDemoPassword, nullptr, nullptr,
                            &error);
}

void Disconnect()
{
    SD_DisconnectDevice();
}

// Connected as demo, a colour scan of 37 x 20 pixels at 150 dpi set up.
void ConnectForScan(const Target &target)
{
    ASSERT_EQ(ConnectAsDemo(target), 1);
    _SCANPARAM_1 parameters = {};
    parameters.lPixelType = 2 << 16 | 8;
    parameters.lXResolution = 150;
    parameters.lYResolution = 150;
    uint32_t error = 0;
    ASSERT_EQ(SD_SetScanParameters(parameters, &error), S_OK) << error;
    ASSERT_EQ(SD_SetImageSize(TOLVEX_RECT{0, 0, 37, 20}, 150), 0);
    ASSERT_EQ(SD_UpdateAreaParameters(), S_OK);
}

int32_t ScanPageToFile(const Target &target)
{
    int32_t value = 0;
    uint32_t error = 0;
    return SD_ScanToFile(target.file.c_str(), 0, 1, &value, &error);
}

// ND_Open, one ND_Write of an inquiry (the interface's major version) and the
// ND_Read of its reply.
int32_t OpenWriteRead(const Target &target)
{
    uint32_t error = 0;
    int32_t result = ND_Open(target.port.c_str(), &error);
    if (result != WL_OK)
        return result;
    static const char kInquiry[] = "\x1b*s1042E";
    result = ND_Write(kInquiry, sizeof kInquiry - 1, nullptr);
    if (result != WL_OK)
        return result;
    char reply[64];
    uint32_t count = 0;
    int32_t retry = 0;
    do {
        count = sizeof reply;
        result = ND_Read(reply, &count, nullptr, retry++);
    } while (result == WL_PENDING);
    return result;
}

void CloseLink()
{
    ND_Close();
}

// Every negative transport result: which one a failed allocation gives
// depends on where it failed (a TLS handshake that could not allocate
// reports itself as such).
std::set<int32_t> TransportFailures()
{
    std::set<int32_t> failures;
    for (int32_t result = WL_E_ALREADY_OPEN; result <= WL_E_NOT_OPEN; ++result)
        failures.insert(result);
    return failures;
}

// The login's digest is OpenSSL's (its allocations fail in turn on the
// plain rows). Over TLS only the C++ allocations fail: a TLS handshake that
// fails in OpenSSL's own allocations leaves blocks of OpenSSL's behind.
const FailedPath kPaths[] = {
    {"ConnectAndLogin", false, true, false, nullptr, ConnectAsDemo, Disconnect, 1, {0}, true},
    {"ScanToFile", false, true, true, ConnectForScan, ScanPageToFile, Disconnect, S_OK, {E_FAIL}},
    {"LinkOpenWriteRead", false, true, false, nullptr, OpenWriteRead, CloseLink, WL_OK,
     TransportFailures()},
    {"LinkOpenWriteReadOverTls", true, false, false, nullptr, OpenWriteRead, CloseLink, WL_OK,
     TransportFailures()},
};

class BoundaryGuard : public TolvexSession, public ::testing::WithParamInterface<FailedPath> {};

TEST_P(BoundaryGuard, EveryFailedAllocationGivesTheFailureResult)
{
    const FailedPath &path = GetParam();
    ASSERT_TRUE(OpenSslAllocationsHooked());
    // The log on, so that its lines are on the paths too; a short read slice
    // and stall limit for the attempts that leave the device waiting.
    registry_.load(SessionRegistry(20, "\"All\"=dword:00000001\n", "", 500));
    mfpsim::Scenario scenario = ScenarioOf(LoginDeviceJson(1, 1, 0, 0));
    scenario.scanning.enabled = path.scanner;
    ASSERT_TRUE(StartDevice(std::move(scenario)));
    SD_SetUsingSSL(path.tls ? 1 : 0);
    ND_SetUsingSSL(path.tls ? 1 : 0);
    Target target;
    target.address = sim_->address();
    target.port = target.address + (path.tls ? ":59159" : ":59158");
    target.file = dir_.file("page.bmp");

    // A first run unhooked: what is set up once per process (OpenSSL's
    // set-up above all, which stays failed once it failed) is in place.
    if (path.prepare)
        path.prepare(target);
    ASSERT_EQ(path.attempt(target), path.success);
    path.finish();

    uint64_t failedRuns = 0;
    for (uint64_t n = 1; n <= kMostAllocations; ++n) {
        if (path.prepare)
            path.prepare(target);
        if (HasFatalFailure())
            return;
        FailAllocation(n, path.openSslAllocations);
        const int32_t result = path.attempt(target);
        const bool failed = DisarmAllocationHook();
        if (path.failureClosesTheLink && result != path.success) {
            EXPECT_EQ(ND_Close(), WL_E_NOT_OPEN) << "allocation " << n << " failed";
        }
        path.finish();
        if (!failed) {
            EXPECT_EQ(result, path.success) << "the run that failed no allocation";
            EXPECT_GT(failedRuns, 0u);
            return;
        }
        ++failedRuns;
        EXPECT_TRUE(result == path.success || path.failures.count(result) == 1)
            << "allocation " << n << " failed: result " << result;
    }
    ADD_FAILURE() << "still allocating after " << kMostAllocations << " allocations";
}

INSTANTIATE_TEST_SUITE_P(MainPaths, BoundaryGuard, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<FailedPath> &case_info) {
                             return std::string(case_info.param.name);
                         });

}  // namespace
