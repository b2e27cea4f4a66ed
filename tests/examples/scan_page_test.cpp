// examples/scan_page against the simulator: the page it writes is the test
// pattern byte for byte on both interface versions, and each way a device or
// a command line can go wrong ends in one clear line and a failing exit
// status, with no file left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "escape_text.h"
#include "example_fixture.h"
#include "expected_scan_files.h"

namespace {

// A letter page at 75 dpi: 2550 x 3300 units of 1/300 inch, rounded down.
constexpr int32_t kWidth = 637;
constexpr int32_t kHeight = 825;
// At 3 bytes per pixel a row takes 637 * 3 = 1911 bytes, and 825 rows make 1576575, the size
// expected in the program's messages. Changing one of these constants means changing those texts
// too.
constexpr int32_t kColorBits = 24;

// Compares whole payloads, so a request counts only if it arrived as a payload of its own, not as
// part of a longer one. It reads the simulator's transcript and so must be called before sim_ is
// reset.
bool DeviceGot(mfpsim::Simulator &sim, const std::string &request)
{
    for (const std::string &payload : sim.transcript().Received())
        if (payload == request)
            return true;
    return false;
}

// The default device, except that it answers inquiry 1042 with the given number, which sets the
// interface version the program sees.
mfpsim::Scenario DeviceOfVersion(int32_t major)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    mfpsim::InquiryAnswer version;
    version.form = mfpsim::InquiryAnswer::Form::Number;
    version.number = major;
    scenario.inquiries[1042] = version;
    return scenario;
}

// Works on its own copy of the scenario and returns it, so callers must assign the result. The
// fault is tied to page 1 and added to those already scheduled.
mfpsim::Scenario WithPageFault(mfpsim::Scenario scenario, const mfpsim::PageFault &fault)
{
    mfpsim::ScheduledPageFault scheduled;
    scheduled.page = 1;
    scheduled.fault = fault;
    scenario.scanning.pageFaults.push_back(scheduled);
    return scenario;
}

class ScanPageTest : public ExampleTest {
protected:
    // The file name is relative, so the child writes into the scratch folder it runs in, which is
    // where FileKept looks.
    ProgramRun Scan(const std::vector<std::string> &extra = {"75"},
                    const std::map<std::string, std::string> &env = kDemoPassword)
    {
        std::vector<std::string> args = {sim_->address(), "demo", "page.raw"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(SCAN_PAGE_PATH, args, env);
    }

    // True for an empty file as well, so a file that was created but never written to also counts
    // as left behind.
    bool FileKept() const { return std::ifstream(dir_.file("page.raw")).good(); }
};

TEST_F(ScanPageTest, WritesTheDevicesPageOnBothInterfaceVersions)
{
    for (const int32_t major : {1, 2}) {
        SCOPED_TRACE("interface version " + std::to_string(major));
        // The version is part of the scenario a simulator starts with, so each round needs a
        // device of its own.
        StartDevice(DeviceOfVersion(major));

        const ProgramRun run = Scan();

        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out,
                  "page.raw: 637 x 825 pixels, 24 bits per pixel, 75 dpi, 1576575 bytes\n");
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two pages of 1.5 million
        // bytes each.
        EXPECT_TRUE(ReadTextFile(dir_.file("page.raw")) == DevicePage(kColorBits, kWidth, kHeight))
            << "page.raw is not the test pattern's page";
        // The block loop, not a file operation of the library, and the link
        // closed with the logout.
        EXPECT_TRUE(DeviceGot(*sim_, Esc("*w1S")));
        EXPECT_TRUE(DeviceGot(*sim_, Esc("*w-1L")));
        sim_.reset();
    }
}

// The defaults describe an ordinary run against the default device, so a case names only what it
// changes. The text in says has to occur in standard error but need not be all of it.
struct FailureCase {
    const char *name;
    std::vector<std::string> extra = {"75"};             // after HOST USER FILE
    const char *password = "demo";                       // TOLVEX_PASSWORD; null: not set
    void (*changeDevice)(mfpsim::Scenario &) = nullptr;  // null: the default device
    const char *says = "";                               // in its standard error
    bool deviceAborted = false;                          // the transfer was aborted
};

void CutPageWithError(mfpsim::Scenario &scenario)
{
    // The page breaks off with an error in place of its remaining data; 10001 is the device error
    // that the program must then report.
    scenario = WithPageFault(scenario, {mfpsim::PageFault::Action::Error, 100000, 10001});
}

void DuplicateAFrame(mfpsim::Scenario &scenario)
{
    // One frame of 4096 bytes is sent twice, so the device delivers more than the size it
    // announced and the program has to stop instead of writing on.
    scenario.scanning.frameSize = 4096;
    scenario = WithPageFault(scenario, {mfpsim::PageFault::Action::Duplicate, 8192});
}

// Each read of the current error at the page's end answers with an error
// that asks to read again, and another empty block.
void EndThePageForEver(mfpsim::Scenario &scenario)
{
    // The program must give up by itself here: the expected message counts 16 empty blocks and
    // names the error 1024 set on this line.
    scenario = WithPageFault(scenario, {mfpsim::PageFault::Action::Error, 100000, 1024});
    mfpsim::Fault again;
    again.action = mfpsim::FaultAction::EmptyAfter;
    again.code = 49;
    scenario.faults.push_back(again);
}

// ADDRESS is a placeholder for the simulator's address, which is known only once it runs. The
// three cases that fail while the page is being read expect an abort; a refused login or
// resolution ends the run before there is a transfer to abort.
const FailureCase kFailureCases[] = {
    {.name = "a wrong password",
     .password = "wrong",
     .says = "scan_page: connect to ADDRESS: the link opened, but the device refused the login"},
    {.name = "no password in the environment",
     .password = nullptr,
     .says = "the device refused the login"},
    {.name = "a resolution the device does not take",
     .extra = {"1200"},
     .says = "scan_page: sending the settings: S_FALSE, refused by the device (device error "
             "10012)"},
    {.name = "a page cut by a device error",
     .changeDevice = CutPageWithError,
     .says = "scan_page: reading the page: S_FALSE, refused by the device (device error 10001)",
     .deviceAborted = true},
    {.name = "a page longer than announced",
     .changeDevice = DuplicateAFrame,
     .says = "scan_page: the device sent more than the 1576575 bytes it announced",
     .deviceAborted = true},
    {.name = "a page that never ends",
     .changeDevice = EndThePageForEver,
     .says = "scan_page: 16 empty blocks without the end of the page (device error 1024)",
     .deviceAborted = true},
};

TEST_F(ScanPageTest, AFailureIsNamedAndLeavesNoFile)
{
    for (const FailureCase &c : kFailureCases) {
        SCOPED_TRACE(c.name);
        mfpsim::Scenario scenario = mfpsim::DefaultScenario();
        if (c.changeDevice != nullptr)
            c.changeDevice(scenario);
        StartDevice(scenario);
        // Starts empty rather than from kDemoPassword, so that the case without a password really
        // passes none.
        std::map<std::string, std::string> env;
        if (c.password != nullptr)
            env["TOLVEX_PASSWORD"] = c.password;

        const ProgramRun run = Scan(c.extra, env);

        EXPECT_EQ(run.exitCode, 1) << run.err;
        std::string says = c.says;
        // The 7 is the length of "ADDRESS"; texts without the placeholder are used as they are.
        if (says.find("ADDRESS") != std::string::npos)
            says.replace(says.find("ADDRESS"), 7, sim_->address());
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(FileKept());
        // Checked in both directions: the abort request must have arrived when a transfer was cut
        // short, and must not have been sent when none had begun.
        EXPECT_EQ(DeviceGot(*sim_, Esc("*h0E")), c.deviceAborted);
        sim_.reset();
    }
}

TEST_F(ScanPageTest, NoDeviceListeningIsATransportFailure)
{
    StartDevice();
    // Copied before the reset, after which sim_ is null. For the same reason the program is
    // started with Run below, since Scan would read the address from sim_.
    const std::string address = sim_->address();
    sim_.reset();  // nothing listens on its address any more

    const ProgramRun run = Run(SCAN_PAGE_PATH, {address, "demo", "page.raw", "75"}, kDemoPassword);

    EXPECT_EQ(run.exitCode, 1);
    // The whole of standard error is compared, so the failure must be told in this single line,
    // with the transport error rather than a device error.
    EXPECT_EQ(run.err, "scan_page: connect to " + address +
                           ": the link did not open: transport error -4 (the device refused the "
                           "connection)\n");
    EXPECT_FALSE(FileKept());
}

TEST_F(ScanPageTest, AWrongCommandLineTouchesNoDevice)
{
    StartDevice();
    // Covers too few arguments, a number with letters after it, a resolution of 0 and one argument
    // too many. All give exit status 2, unlike the 1 of a failed scan.
    const std::vector<std::vector<std::string>> lines = {
        {},
        {sim_->address(), "demo"},
        {sim_->address(), "demo", "page.raw", "75dpi"},
        {sim_->address(), "demo", "page.raw", "0"},
        {sim_->address(), "demo", "page.raw", "75", "demo"},  // a password has no place here
    };
    for (const std::vector<std::string> &line : lines) {
        const ProgramRun run = Run(SCAN_PAGE_PATH, line, kDemoPassword);

        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("scan_page"), std::string::npos) << run.err;
    }
    // No connection in any of the runs shows that the arguments are checked before the program
    // connects.
    EXPECT_EQ(sim_->connectionsAccepted(), 0u);
    EXPECT_FALSE(FileKept());
}

TEST_F(ScanPageTest, AFileThatCannotBeMadeStartsNoPage)
{
    StartDevice();

    // The scratch folder has no "missing" folder in it, so the output file cannot be created.
    const ProgramRun run =
        Run(SCAN_PAGE_PATH, {sim_->address(), "demo", "missing/page.raw", "75"}, kDemoPassword);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("missing/page.raw"), std::string::npos) << run.err;
    // This is the request that a successful scan is seen to send. Its absence shows that the file
    // is opened before the page is started, so the device is not left with a page nobody reads.
    EXPECT_FALSE(DeviceGot(*sim_, Esc("*w1S")));
}

}  // namespace
