// tolvex scan end to end: the tool, the library and the real transport
// against the device simulator on a loopback address of its own. Bitmaps are
// read back by a reader of their own (Python's standard library), which
// checks every header field and pixel against the simulator's test pattern.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli_scan_fixture.h"

namespace {

struct PageCase {
    const char *mode;
    int bits;
};

TEST_F(CliScanTest, OnePageOfEachModeIsTheUprightPattern)
{
    StartDevice(mfpsim::DefaultScenario());
    const PageCase cases[] = {{"color", 24}, {"gray", 8}, {"lineart", 1}};
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--mode", c.mode, "-o", std::string(c.mode) + ".bmp"});

        const ProgramRun run = Scan(args);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, std::string(c.mode) + ".bmp: 59 x 29 pixels, " + std::to_string(c.bits) +
                               " bits per pixel, 75 dpi, 0.0 MiB in " +
                               run.out.substr(run.out.rfind(" in ") + 4));
        EXPECT_EQ(CheckPattern(std::string(c.mode) + ".bmp", c.bits, kSmallWidth, kSmallHeight),
                  "");
        // The header's sizes fill in (some readers refuse a file size of 0)
        // and the resolution is in pixels per metre (75 dpi: 2953).
        const std::string data = ReadTextFile(dir_.file(std::string(c.mode) + ".bmp"));
        const uint32_t row = (kSmallWidth * c.bits + 31) / 32 * 4;
        ASSERT_GT(data.size(), 54u);
        EXPECT_EQ(Le32(data, 2), data.size());
        EXPECT_EQ(Le32(data, 34), row * kSmallHeight);
        EXPECT_EQ(Le32(data, 38), 2953u);
        EXPECT_EQ(Le32(data, 42), 2953u);
    }
}

TEST_F(CliScanTest, ARawPageHoldsTheDevicesRowsUnpadded)
{
    StartDevice(mfpsim::DefaultScenario());
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--mode", "gray", "--format", "raw"});

    const ProgramRun run = Scan(args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string data = ReadTextFile(dir_.file("scan-1.raw"));
    ASSERT_EQ(data.size(), static_cast<size_t>(kSmallWidth * kSmallHeight));
    // The bottom row (y = 28) comes first: gray x + y.
    EXPECT_EQ(static_cast<uint8_t>(data[0]), 28);
    EXPECT_EQ(static_cast<uint8_t>(data[kSmallWidth - 1]), 28 + 58);
}

TEST_F(CliScanTest, BatchScansEveryFeederSheetIntoNumberedFiles)
{
    StartDevice(FeederDevice(3));
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--source", "adf", "--batch", "-o", "page-%d.bmp"});

    const ProgramRun run = Scan(args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("3 pages scanned\n"), std::string::npos) << run.out;
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(
            CheckPattern("page-" + std::to_string(page) + ".bmp", 24, kSmallWidth, kSmallHeight),
            "")
            << page;
    EXPECT_EQ(ReadTextFile(dir_.file("page-4.bmp")), "");
}

// --batch-start numbers the files from N, --batch-count stops after N pages
// with sheets left in the feeder.
TEST_F(CliScanTest, BatchStartAndCountNumberAndBoundTheBatch)
{
    StartDevice(FeederDevice(5));
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--source", "adf", "--batch", "--batch-start", "7", "--batch-count",
                             "2", "-o", "page-%d.bmp"});

    const ProgramRun run = Scan(args);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("2 pages scanned\n"), std::string::npos) << run.out;
    for (int page : {7, 8})
        EXPECT_EQ(
            CheckPattern("page-" + std::to_string(page) + ".bmp", 24, kSmallWidth, kSmallHeight),
            "")
            << page;
    for (const char *absent : {"page-1.bmp", "page-9.bmp"})
        EXPECT_FALSE(std::ifstream(dir_.file(absent)).good()) << absent;
}

// The density in the settings record the device received (version 2: 12
// little-endian 16-bit fields at the end of the payload, the density the
// seventh), found by its resolution of 75 dpi; -1 when no record came.
int ReceivedDensity(mfpsim::Simulator &sim)
{
    for (const std::string &payload : sim.transcript().Received()) {
        if (payload.size() < 24)
            continue;
        const std::string record = payload.substr(payload.size() - 24);
        if (record.compare(0, 4, std::string("\x4b\0\x4b\0", 4)) == 0)
            return static_cast<uint8_t>(record[12]) | static_cast<uint8_t>(record[13]) << 8;
    }
    return -1;
}

// --density (or --brightness) goes to the device within the range it
// reports (0 to 100 here); without it the middle; outside it exit 2 before
// any settings are sent.
TEST_F(CliScanTest, DensityGoesToTheDeviceWithinItsRange)
{
    const struct {
        std::vector<std::string> option;
        int sent;
    } cases[] = {{{}, 50},
                 {{"--density", "77"}, 77},
                 {{"--brightness", "0"}, 0},
                 {{"--density", "100"}, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent);
        StartDevice(mfpsim::DefaultScenario());
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), c.option.begin(), c.option.end());
        args.insert(args.end(), {"--force"});

        const ProgramRun run = Scan(args);

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReceivedDensity(*sim_), c.sent);
    }
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--density", "101", "-o", "beyond.bmp"});
    StartDevice(mfpsim::DefaultScenario());
    const ProgramRun run = Scan(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "tolvex: --density 101: the device adjusts density 0 to 100\n");
    EXPECT_EQ(ReceivedDensity(*sim_), -1);
    EXPECT_FALSE(std::ifstream(dir_.file("beyond.bmp")).good());
}

// A step the device refuses is named with the device's error number and its
// meaning from the one list.
TEST_F(CliScanTest, ARefusedStepNamesTheDeviceErrorAndItsMeaning)
{
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    scenario.acks[1044] = 0;  // the settings record
    scenario.refusalErrors[1044] = 10018;
    StartDevice(scenario);

    const ProgramRun run = Scan(kSmallArea);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "tolvex: sending the scan settings: the device refused or does not support "
                       "it (device error 10018: the device refused the record's low density "
                       "adjustment)\n");
}

TEST_F(CliScanTest, AnEmptyFeederIsRefusedBeforeAnyFileIsMade)
{
    StartDevice(FeederDevice(0));

    const ProgramRun run = Scan({"--source", "adf"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("feeder is empty"), std::string::npos) << run.err;
    EXPECT_FALSE(std::ifstream(dir_.file("scan-1.bmp")).good());
}

TEST_F(CliScanTest, AnExistingFileIsReplacedOnlyWithForce)
{
    StartDevice(mfpsim::DefaultScenario());
    WriteTextFile(dir_.file("scan-1.bmp"), "keep me");

    const ProgramRun refused = Scan(kSmallArea);

    EXPECT_EQ(refused.exitCode, 6);
    EXPECT_NE(refused.err.find("\"scan-1.bmp\" exists (--force replaces it)"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadTextFile(dir_.file("scan-1.bmp")), "keep me");
    EXPECT_TRUE(sim_->transcript().Received().empty());  // the device was not bothered

    std::vector<std::string> args = kSmallArea;
    args.push_back("--force");
    const ProgramRun forced = Scan(args);

    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(CheckPattern("scan-1.bmp", 24, kSmallWidth, kSmallHeight), "");
}

TEST_F(CliScanTest, AResolutionOutsideTheDevicesRangeIsAUsageError)
{
    StartDevice(mfpsim::DefaultScenario());

    const ProgramRun run = Scan({"--resolution", "1200"});

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("the device scans at 75 to 600 dpi"), std::string::npos) << run.err;
}

// The device stalls mid-page; Ctrl-C (SIGINT to the tool by its id) cancels
// through the transport: the device gets the cancel frame and the abort,
// the file keeps the rows that came, and the exit code says cancelled.
TEST_F(CliScanTest, InterruptMidPageCancelsAndKeepsThePartialFile)
{
    // 75 dpi A4 colour: 620 x 877 pixels, 1860 bytes per line, in frames of
    // 64 KiB. The stall falls between two frames (after 14), so the abort's
    // acknowledgement is not stuck behind the rest of a frame.
    constexpr uint64_t kLine = 1860;
    constexpr uint64_t kStallAfterBytes = 14 * 65536;
    constexpr uint32_t kRowsThatCame = kStallAfterBytes / kLine;  // 493
    StartDevice(WithPageFault(mfpsim::DefaultScenario(),
                              {mfpsim::PageFault::Action::Stall, kStallAfterBytes}));

    // Half the page has arrived once the progress says so; the rest stalls.
    const ProgramRun run =
        Scan({"--resolution", "75", "--progress"}, InterruptOnceErrorShows("scan-1.bmp: 50%"));

    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("tolvex: cancelled; the device aborted the transfer; the partial "
                           "page is in \"scan-1.bmp\""),
              std::string::npos)
        << run.err;
    const std::string data = ReadTextFile(dir_.file("scan-1.bmp"));
    ASSERT_GT(data.size(), 54u);
    // The height says how many rows the file holds.
    EXPECT_EQ(Le32(data, 22), kRowsThatCame);
    EXPECT_EQ(data.size(), 54 + kRowsThatCame * kLine);
    // The file and image sizes are those of the rows it holds.
    EXPECT_EQ(Le32(data, 2), data.size());
    EXPECT_EQ(Le32(data, 34), kRowsThatCame * kLine);
    EXPECT_NE(run.err.find("(493 of 877 lines)"), std::string::npos);

    bool cancelFrame = false;
    for (const mfpsim::TranscriptEntry &entry : sim_->transcript().Entries())
        cancelFrame |= entry.direction == mfpsim::Direction::Received && entry.type == FRAME_CANCEL;
    EXPECT_TRUE(cancelFrame);
    const std::vector<std::string> received = sim_->transcript().Received();
    bool abort = false;
    for (const std::string &payload : received)
        abort |= payload == "\x1b*h0E";
    EXPECT_TRUE(abort);
}

mfpsim::InquiryAnswer Number(int32_t value)
{
    mfpsim::InquiryAnswer answer;
    answer.form = mfpsim::InquiryAnswer::Form::Number;
    answer.number = value;
    return answer;
}

bool DeviceGot(mfpsim::Simulator &sim, const std::string &request)
{
    for (const std::string &payload : sim.transcript().Received())
        if (payload == request)
            return true;
    return false;
}

// For a test of a device that never ends a page: a tool that fails to stop
// would fill the disk, so it is killed once path grows past maxBytes or the
// run takes 60 s (the test then fails on its exit code). Returns when the
// tool has exited.
std::function<void(int)> Watchdog(const std::string &path, uintmax_t maxBytes)
{
    return [path, maxBytes](int pid) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string pidText, name, state;
            if (!(stat >> pidText >> name >> state) || state == "Z")
                return;
            std::error_code ignored;
            const uintmax_t size = std::filesystem::file_size(path, ignored);
            if ((!ignored && size > maxBytes) || std::chrono::steady_clock::now() > limit) {
                kill(pid, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
}

const std::string kStartPage = "\x1b*w1S";
const std::string kAbort = "\x1b*h0E";

// A row of 2 GiB (715827882 pixels at 24 bits) and other pages no device
// scans: refused before the page starts, with no file and no memory spent.
TEST_F(CliScanTest, GeometryThatNoRealPageHasIsRefusedBeforeTheScan)
{
    const struct {
        const char *name;
        int32_t pixels, bytes, lines;
    } cases[] = {
        {"a row of 2 GiB", 715827882, 2147483646, 1},
        {"too many lines", 100, 300, 65536},
        {"more than 4 GiB", 65535, 196605, 65535},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mfpsim::Scenario scenario = mfpsim::DefaultScenario();
        scenario.inquiries[1038] = Number(c.pixels);  // version 2's geometry inquiries
        scenario.inquiries[1039] = Number(c.bytes);
        scenario.inquiries[1040] = Number(c.lines);
        sim_.reset();
        StartDevice(scenario);

        const ProgramRun run = Scan({});

        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find("the device announced a page that no real page has"),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(std::ifstream(dir_.file("scan-1.bmp")).good());
        EXPECT_FALSE(DeviceGot(*sim_, kStartPage));
    }
}

struct BrokenPageCase {
    const char *name;
    const char *format;
    mfpsim::PageFault::Action action;
    uint64_t afterBytes;
    const char *problem;  // what the tool says of the page
    const char *kept;     // and of the file
};

// 75 dpi, 20 x 10 mm in gray: 59 x 29 pixels, rows of 59 bytes, 1711 bytes,
// in frames of 64 KiB: one frame.
constexpr uint64_t kSmallGrayPage = 59 * 29;

// Pages that go on beyond their end: the tool takes the bytes the device
// announced and no more, aborts the transfer and fails, and names the file.
const BrokenPageCase kBrokenPageCases[] = {
    {"raw page that never ends", "raw", mfpsim::PageFault::Action::Endless, 0,
     "the device sent more data than the 1711 bytes of the page it announced",
     "all 29 lines are in \"scan-1.raw\""},
    {"bitmap page that never ends", "bmp", mfpsim::PageFault::Action::Endless, 0,
     "the device sent more data than the 1711 bytes of the page it announced",
     "all 29 lines are in \"scan-1.bmp\""},
    {"duplicated frame", "bmp", mfpsim::PageFault::Action::Duplicate, kSmallGrayPage,
     "the device sent more data than the 1711 bytes of the page it announced",
     "all 29 lines are in \"scan-1.bmp\""},
};

TEST_F(CliScanTest, APageBeyondItsAnnouncedSizeFailsAndKeepsTheAnnouncedBytes)
{
    for (const BrokenPageCase &c : kBrokenPageCases) {
        SCOPED_TRACE(c.name);
        sim_.reset();
        StartDevice(WithPageFault(mfpsim::DefaultScenario(), {c.action, c.afterBytes}));
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--mode", "gray", "--format", c.format, "--force"});
        const std::string name = std::string("scan-1.") + c.format;

        const ProgramRun run = Scan(args, Watchdog(dir_.file(name), 1 << 20));

        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.kept), std::string::npos) << run.err;
        // A device that streams for ever reads no request meanwhile: the
        // abort is sent but not confirmed.
        if (c.action == mfpsim::PageFault::Action::Endless) {
            EXPECT_NE(run.err.find("the device did not confirm the abort"), std::string::npos)
                << run.err;
        } else {
            EXPECT_TRUE(DeviceGot(*sim_, kAbort));
        }
        const uint64_t size = ReadTextFile(dir_.file(name)).size();
        if (std::string(c.format) == "raw")
            EXPECT_EQ(size, kSmallGrayPage);
        else
            EXPECT_EQ(size, 1078 + 29 * 60u);  // headers, gray palette, rows padded to 60
    }
}

// A device that answers each read of the current error at the page's end
// with an error that asks to read again, and another empty block: bounded.
TEST_F(CliScanTest, EmptyBlocksThatNeverEndThePageAreBounded)
{
    mfpsim::Scenario scenario =
        WithPageFault(mfpsim::DefaultScenario(), {mfpsim::PageFault::Action::Error, 59 * 10, 1024});
    mfpsim::Fault again;
    again.action = mfpsim::FaultAction::EmptyAfter;
    again.code = 49;
    scenario.faults.push_back(again);
    StartDevice(scenario);
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--mode", "gray"});

    const ProgramRun run = Scan(args, Watchdog(dir_.file("scan-1.bmp"), 1 << 20));

    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("the device sent 16 empty blocks in a row without ending the page"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the partial page is in \"scan-1.bmp\" (10 of 29 lines)"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(DeviceGot(*sim_, kAbort));
}

// A device that stops when the host cancels (the next frame boundary, then
// the empty frame that ends the page): after Ctrl-C mid-page the tool drops
// what is still on the way of the page, sends the abort and reads its
// acknowledgement, so the device is not blamed. Over TCP and TLS.
TEST_F(CliScanTest, InterruptMidPageOfADeviceThatStopsGetsTheAbortConfirmed)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "TCP");
        StartDevice(WithPageFault(mfpsim::DefaultScenario(), SlowPages()));
        std::vector<std::string> args = {"--resolution", "75", "--progress", "--force"};
        if (tls)
            args.push_back("--ssl");
        std::chrono::steady_clock::time_point signalled;
        const ProgramRun run = Scan(args, InterruptOnceErrorShows("scan-1.bmp: 30%", &signalled));
        const long long afterSignal = MillisecondsSince(signalled);

        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("tolvex: cancelled; the device aborted the transfer; the partial "
                               "page is in \"scan-1.bmp\""),
                  std::string::npos)
            << run.err;
        EXPECT_LT(afterSignal, 2000);
        EXPECT_TRUE(DeviceGot(*sim_, kAbort));
        // The device stopped: the page (1860 x 877 bytes) did not go out whole.
        EXPECT_LT(BytesSent(), 1860u * 877);
    }
}

struct CutPageCase {
    const char *name;
    mfpsim::PageFault::Action action;
    uint64_t afterBytes;
    int exitCode;
    const char *said;
};

// The page breaks off: the cause reaches the user, and the file is named
// for what it holds.
const CutPageCase kCutPageCases[] = {
    {"the device closes mid-page", mfpsim::PageFault::Action::Close, 59 * 10, 3,
     "tolvex: reading page 1: the device closed the connection\n"
     "tolvex: the partial page is in \"scan-1.bmp\" (10 of 29 lines)\n"},
    {"the device closes before the page's end", mfpsim::PageFault::Action::Close, kSmallGrayPage, 3,
     "tolvex: reading page 1: the device closed the connection\n"
     "tolvex: all 29 lines are in \"scan-1.bmp\"\n"},
    {"the device stalls", mfpsim::PageFault::Action::Stall, 59 * 10, 3,
     "tolvex: reading page 1: the device stopped answering (no byte for 0.3 s)\n"
     "tolvex: the partial page is in \"scan-1.bmp\" (10 of 29 lines)\n"},
    {"the device cancels", mfpsim::PageFault::Action::Cancel, 59 * 10, 5,
     "tolvex: the device cancelled the transfer; the partial page is in \"scan-1.bmp\" "
     "(10 of 29 lines)\n"},
};

TEST_F(CliScanTest, APageThatBreaksOffNamesItsCause)
{
    // The stall limit 300 ms: the first block of the page is the answer
    // to the start, later ones keep the stall limit.
    registry_.load("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink]\n"
                   "\"ReadSliceMs\"=dword:00000064\n"
                   "\"StallLimitMs\"=dword:0000012c\n");
    for (const CutPageCase &c : kCutPageCases) {
        SCOPED_TRACE(c.name);
        mfpsim::Scenario scenario =
            WithPageFault(mfpsim::DefaultScenario(), {c.action, c.afterBytes});
        scenario.scanning.frameSize = 59 * 5;  // rows of 59 bytes, 5 a frame
        sim_.reset();
        StartDevice(scenario);
        std::vector<std::string> args = kSmallArea;
        args.insert(args.end(), {"--mode", "gray", "--force"});

        const ProgramRun run = Scan(args);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.afterBytes == kSmallGrayPage) {  // every line came: the file is not called partial
            EXPECT_EQ(run.err.find("partial"), std::string::npos) << run.err;
        }
    }
}

// With --force the output may be something other than a plain file; a page
// that brings no data then leaves it where it was (the tool once removed
// whatever the path named, a device node such as /dev/null included). A
// symbolic link stands in for the device here.
TEST_F(CliScanTest, APageWithoutDataLeavesAPathThatIsNotAPlainFile)
{
    StartDevice(WithPageFault(mfpsim::DefaultScenario(), {mfpsim::PageFault::Action::Close, 0}));
    WriteTextFile(dir_.file("target"), "kept");
    const std::filesystem::path link = dir_.file("page.bmp");
    std::filesystem::create_symlink(dir_.file("target"), link);
    std::vector<std::string> args = kSmallArea;
    args.insert(args.end(), {"--mode", "gray", "--force", "-o", "page.bmp"});

    const ProgramRun run = Scan(args);

    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link))) << run.err;
}

}  // namespace
