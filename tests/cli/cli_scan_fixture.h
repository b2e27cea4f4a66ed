// The fixture of the tolvex scan tests, and of the box tests (fetch writes
// the same pages): the device simulator on a loopback address of its own,
// the tool run as a child in a scratch folder with a registry of its own, and
// the bitmap reader against the test pattern.
#ifndef QUARTO_TEST_CLI_SCAN_FIXTURE_H
#define QUARTO_TEST_CLI_SCAN_FIXTURE_H

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "scratch_dir.h"
#include "simulator.h"
#include "test_registry.h"

namespace {

const std::map<std::string, std::string> kDemoPassword = {{"TOLVEX_PASSWORD", "demo"}};
// A small page, so the pixel check is quick: 20 x 10 mm at 75 dpi is
// 59 x 29 pixels (236 x 118 units of 1/300 inch; the device rounds down).
const std::vector<std::string> kSmallArea = {"--resolution", "75", "-x", "20", "-y", "10"};
constexpr int kSmallWidth = 59;
constexpr int kSmallHeight = 29;

// The little-endian 32-bit field at offset of a file's bytes.
inline uint32_t Le32(const std::string &data, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(data[offset + i]);
    return value;
}

class CliDeviceToolTest : public ::testing::Test {
protected:
    void StartDevice(const mfpsim::Scenario &scenario)
    {
        std::string problem;
        sim_ = mfpsim::Simulator::Start(scenario, mfpsim::SimulatorOptions(), &problem);
        ASSERT_NE(sim_, nullptr) << problem;
    }

    // The default device with its scanner fed from the feeder.
    static mfpsim::Scenario FeederDevice(int32_t sheets)
    {
        mfpsim::Scenario scenario = mfpsim::DefaultScenario();
        scenario.scanning.feeder = true;
        scenario.scanning.sheets = sheets;
        return scenario;
    }

    // scenario with fault cutting the page-th page it sends.
    static mfpsim::Scenario WithPageFault(mfpsim::Scenario scenario, const mfpsim::PageFault &fault,
                                          int32_t page = 1)
    {
        mfpsim::ScheduledPageFault scheduled;
        scheduled.page = page;
        scheduled.fault = fault;
        scenario.scanning.pageFaults.push_back(scheduled);
        return scenario;
    }

    // Runs the tool's command against the device as user "demo" (password
    // "demo" unless env says otherwise), with input as its standard input.
    ProgramRun Tool(const std::string &command, const std::vector<std::string> &args,
                    std::map<std::string, std::string> env = {}, const std::string &input = "",
                    const std::function<void(int)> &whileRunning = {})
    {
        std::vector<std::string> all = {TOLVEX_CLI_PATH, command,  "--host",
                                        sim_->address(), "--user", "demo"};
        all.insert(all.end(), args.begin(), args.end());
        env.insert(kDemoPassword.begin(), kDemoPassword.end());
        return RunProgram(all, dir_, env, input, whileRunning);
    }

    // For Tool's whileRunning: Ctrl-C (SIGINT to the tool by its id) once
    // its standard error shows text, or after 30 s; the time it was sent to
    // *signalled when given.
    std::function<void(int)>
    InterruptOnceErrorShows(const std::string &text,
                            std::chrono::steady_clock::time_point *signalled = nullptr) const
    {
        return [errFile = dir_.file("stderr.txt"), text, signalled](int pid) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (ReadTextFile(errFile).find(text) == std::string::npos &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (signalled != nullptr)
                *signalled = std::chrono::steady_clock::now();
            kill(pid, SIGINT);
        };
    }

    // Milliseconds from since to now.
    static long long MillisecondsSince(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - since)
            .count();
    }

    // A device that scans at its own pace: each frame of 64 KiB 20 ms after
    // the one before, so a Ctrl-C lands in the middle of a page.
    static mfpsim::PageFault SlowPages()
    {
        mfpsim::PageFault slow;
        slow.action = mfpsim::PageFault::Action::Slow;
        slow.ms = 20;
        return slow;
    }

    // The bytes of every data frame the device sent: its replies and the
    // image data (the transcript keeps the first 4 MiB of a transfer).
    uint64_t BytesSent() const
    {
        uint64_t bytes = 0;
        for (const mfpsim::TranscriptEntry &entry : sim_->transcript().Entries())
            if (entry.direction == mfpsim::Direction::Sent && entry.type == FRAME_DATA)
                bytes += entry.payload.size();
        return bytes;
    }

    // Runs the bitmap reader; "" when the file is the pattern, else its
    // complaint.
    std::string CheckPattern(const std::string &name, int bits, int width, int height)
    {
        const std::string report = dir_.file("reader.txt");
        const std::string command = std::string(QUARTO_PYTHON) + " " + QUARTO_BMP_READER + " " +
                                    dir_.file(name) + " " + std::to_string(bits) + " " +
                                    std::to_string(width) + " " + std::to_string(height) + " 2>" +
                                    report;
        return std::system(command.c_str()) == 0 ? "" : "reader: " + ReadTextFile(report);
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<mfpsim::Simulator> sim_;
};

class CliScanTest : public CliDeviceToolTest {
protected:
    ProgramRun Scan(const std::vector<std::string> &args,
                    const std::function<void(int)> &whileRunning = {})
    {
        return Tool("scan", args, {}, "", whileRunning);
    }
};

}  // namespace

#endif
