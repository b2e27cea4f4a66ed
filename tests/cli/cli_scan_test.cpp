// tolvex scan end to end: the tool, the library and the real transport
// against the device simulator on a loopback address of its own. Bitmaps are
// read back by a reader of their own (Python's standard library), which
// checks every header field and pixel against the simulator's test pattern.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli_scan_fixture.h"

namespace {

uint32_t Le32(const std::string &data, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(data[offset + i]);
    return value;
}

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
        EXPECT_EQ(run.out, std::string(c.mode) + ".bmp: 59 x 29 pixels, " +
                               std::to_string(c.bits) + " bits per pixel, 75 dpi, 0.0 MiB in " +
                               run.out.substr(run.out.rfind(" in ") + 4));
        EXPECT_EQ(CheckPattern(std::string(c.mode) + ".bmp", c.bits, kSmallWidth, kSmallHeight),
                  "");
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
        EXPECT_EQ(CheckPattern("page-" + std::to_string(page) + ".bmp", 24, kSmallWidth,
                               kSmallHeight),
                  "")
            << page;
    EXPECT_EQ(ReadTextFile(dir_.file("page-4.bmp")), "");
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
    EXPECT_NE(refused.err.find("\"scan-1.bmp\" exists (--force replaces it)"),
              std::string::npos)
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
    mfpsim::Scenario scenario = mfpsim::DefaultScenario();
    mfpsim::ScheduledPageFault stall;
    stall.fault.action = mfpsim::PageFault::Action::Stall;
    stall.fault.afterBytes = kStallAfterBytes;
    scenario.scanning.pageFaults.push_back(stall);
    StartDevice(scenario);
    const std::string errFile = dir_.file("stderr.txt");

    const ProgramRun run = Scan({"--resolution", "75", "--progress"}, [&](int pid) {
        // Half the page has arrived once the progress says so; the rest stalls.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadTextFile(errFile).find("scan-1.bmp: 50%") == std::string::npos &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, SIGINT);
    });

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
    EXPECT_NE(run.err.find("(493 of 877 lines)"), std::string::npos);

    bool cancelFrame = false;
    for (const mfpsim::TranscriptEntry &entry : sim_->transcript().Entries())
        cancelFrame |= entry.direction == mfpsim::Direction::Received &&
                       entry.type == FRAME_CANCEL;
    EXPECT_TRUE(cancelFrame);
    const std::vector<std::string> received = sim_->transcript().Received();
    bool abort = false;
    for (const std::string &payload : received)
        abort |= payload == "\x1b*h0E";
    EXPECT_TRUE(abort);
}

}  // namespace
