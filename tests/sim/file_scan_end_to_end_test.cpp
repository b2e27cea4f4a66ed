// Scanning as a driver does it, through the exported calls over the real
// transport against the simulator's scanner: connect, set the parameters in
// the device's dialect (interface version 1: one command each; 2: one
// record), choose the image area, read the geometry back, SD_ScanToFile.
// Each file is compared byte by byte with the one the documented test pattern
// gives (expected_scan_files.h) and, for bitmaps, read back by the
// independent reader tests/tolvex/bmp_reader.py.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "Tolvex.h"
#include "expected_scan_files.h"
#include "host/host_hooks.h"
#include "host/win32.h"
#include "state_module.h"
#include "file_output.h"
#include "test_credentials.h"
#include "tolvex_session.h"
#include "wirelink.h"

namespace {

constexpr int32_t kResolution = 150;

struct ScanCase {
    const char *name;
    int major;
    int32_t bits;  // 24 colour, 8 gray, 1 black-and-white
    int32_t width, height;
    size_t frameSize;  // the device's most image bytes in one frame
    int32_t fileType;  // 0 bitmap, 1 raw
};

std::ostream &operator<<(std::ostream &out, const ScanCase &c)
{
    return out << c.name;
}

// The caller's parameters for bits per pixel, as the dialect reads the pixel
// type: version 1 class and depth in the high and low 16 bits, version 2 in
// bits 8 to 15 and 0 to 7.
_SCANPARAM_1 ParametersFor(int major, int32_t bits)
{
    const int32_t pixelClass = bits == 24 ? 2 : bits == 8 ? 1 : 0;
    const int32_t depth = bits == 24 ? 8 : bits;
    _SCANPARAM_1 parameters = {};
    parameters.lPixelType = major == 1 ? pixelClass << 16 | depth : pixelClass << 8 | depth;
    parameters.lXResolution = kResolution;
    parameters.lYResolution = kResolution;
    return parameters;
}

// The image data the device sent for the transfer begun by the first page
// start after the transcript's last clear: the data frames after it, up to
// the empty one that ends the page.
std::string DeviceImageBytes(const mfpsim::Transcript &transcript)
{
    std::string bytes;
    bool started = false;
    for (const mfpsim::TranscriptEntry &entry : transcript.Entries()) {
        if (entry.direction == mfpsim::Direction::Received) {
            started = started || entry.payload == Esc("*w1S");
            continue;
        }
        if (!started || entry.type != FRAME_DATA)
            continue;
        if (entry.payload.empty())
            break;
        bytes += entry.payload;
    }
    return bytes;
}

// A closed file can be taken exclusively again. Empties it: read it first.
bool TakeExclusively(const std::string &path)
{
    OutputFile probe;
    return probe.Create(path.c_str()) && probe.Close();
}

class ScanEndToEnd : public TolvexSession {
protected:
    // A device of interface version major with a scanner (the flatbed, frames
    // of frameSize), user "demo" to log in with; connected and the scan set
    // up for bits per pixel on an area of width x height pixels.
    void ConnectAndSetUp(int major, int32_t bits, int32_t width, int32_t height,
                         void (*changeScanner)(mfpsim::ScanningModel &) = nullptr,
                         size_t frameSize = 65536)
    {
        mfpsim::Scenario scenario = ScenarioOf(LoginDeviceJson(major, 1, 0, 0));
        scenario.scanning.enabled = true;
        scenario.scanning.frameSize = frameSize;
        if (changeScanner != nullptr)
            changeScanner(scenario.scanning);
        ASSERT_TRUE(StartDevice(std::move(scenario)));
        uint32_t error = 0;
        ASSERT_EQ(Connect(false, kDemoUser, kDemoPassword, nullptr, nullptr, &error), 1);

        ASSERT_EQ(SD_SetScanParameters(ParametersFor(major, bits), &error), S_OK) << error;
        ASSERT_EQ(SD_SetImageSize(TOLVEX_RECT{0, 0, width, height}, kResolution), 0);
        ASSERT_EQ(major == 1 ? SD_UpdateAreaParameters() : SD_UpdateAreaParameters2(), S_OK);
        EXPECT_EQ(SD_GetPixelsPerLine(), width);
        EXPECT_EQ(SD_GetBytesPerLine(), RowBytes(bits, width));
        EXPECT_EQ(SD_GetLinesPerScan(), height);
        if (major == 1) {
            EXPECT_EQ(SD_GetBitsPerPixel(), bits);
        } else {
            // The record of version 2 records nothing in the library, and the
            // bitmap header takes the bits per pixel that only the version 1
            // path records: a driver knows them from its own settings.
            m_BitsPerPixel = bits;
        }
        sim_->transcript().Clear();
    }

    // SD_ScanToFile into a file of the scratch folder; its content, after
    // checking that the file was closed.
    std::string ScanToFile(const std::string &name, int32_t fileType, int32_t firstPage,
                           HRESULT expected, uint32_t expectedError = 0)
    {
        const std::string path = dir_.file(name);
        int32_t value = 7;
        uint32_t error = 0;
        EXPECT_EQ(SD_ScanToFile(path.c_str(), fileType, firstPage, &value, &error), expected);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(error, expectedError);
        const std::string content = ReadTextFile(path);
        EXPECT_TRUE(TakeExclusively(path)) << "the file is closed";
        return content;
    }

    // The independent reader's verdict on a bitmap file of the pattern.
    void ExpectReaderSeesThePattern(const std::string &content, int32_t bits, int32_t width,
                                    int32_t height)
    {
#if defined(QUARTO_PYTHON) && defined(QUARTO_BMP_READER)
        const std::string path = dir_.file("readback.bmp");
        WriteTextFile(path, content);
        const std::string command = std::string("\"") + QUARTO_PYTHON + "\" \"" +
                                    QUARTO_BMP_READER + "\" \"" + path + "\" " +
                                    std::to_string(bits) + " " + std::to_string(width) + " " +
                                    std::to_string(height);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
#else
        (void)content, (void)bits, (void)width, (void)height;
#endif
    }
};

class ScanToFileCases : public ScanEndToEnd, public ::testing::WithParamInterface<ScanCase> {};

const ScanCase kScanCases[] = {
    // Rows of 903, 259 and 9 bytes: padded by 1, 1 and 3; values that wrap.
    {"v2_colour", 2, 24, 301, 40, 65536, 0},
    {"v2_gray", 2, 8, 259, 300, 65536, 0},
    {"v2_lineart", 2, 1, 70, 40, 65536, 0},
    {"v1_colour", 1, 24, 301, 40, 65536, 0},
    {"v1_gray", 1, 8, 259, 300, 65536, 0},
    {"v1_lineart", 1, 1, 70, 40, 65536, 0},
    // Frames that end inside rows, and the whole page in one frame.
    {"v2_colour_frames_cut_rows", 2, 24, 301, 40, 1000, 0},
    {"v1_lineart_frames_cut_rows", 1, 1, 70, 40, 7, 0},
    {"v2_colour_one_frame", 2, 24, 301, 40, 16777216, 0},
    // Raw data: the device's bytes as they came, no header, no padding.
    {"v2_colour_raw", 2, 24, 301, 40, 1000, 1},
    {"v1_lineart_raw", 1, 1, 70, 40, 65536, 1},
};

TEST_P(ScanToFileCases, FileHoldsTheTestPattern)
{
    const ScanCase &c = GetParam();
    ConnectAndSetUp(c.major, c.bits, c.width, c.height, nullptr, c.frameSize);
    const std::string content = ScanToFile("page", c.fileType, 1, S_OK);
    const std::string deviceBytes = DeviceImageBytes(sim_->transcript());
    ASSERT_EQ(deviceBytes, DevicePage(c.bits, c.width, c.height));
    if (c.fileType == 0) {
        EXPECT_TRUE(content == BitmapFile(c.bits, c.width, c.height))
            << "a file of " << content.size() << " bytes differs from the pattern's";
        ExpectReaderSeesThePattern(content, c.bits, c.width, c.height);
    } else {
        EXPECT_TRUE(content == deviceBytes)
            << "a file of " << content.size() << " bytes differs from the device's";
    }
}

INSTANTIATE_TEST_SUITE_P(Scan, ScanToFileCases, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<ScanCase> &case_info) {
                             return std::string(case_info.param.name);
                         });

// The row writer's carry: a page whose frames cut rows gives the same file as
// one large frame.
TEST_F(ScanEndToEnd, FramesThatCutRowsGiveTheSameFileAsOneFrame)
{
    ConnectAndSetUp(2, 24, 301, 40, nullptr, 16777216);
    const std::string whole = ScanToFile("whole", 0, 1, S_OK);
    TearDown();
    SetUp();
    ConnectAndSetUp(2, 24, 301, 40, nullptr, 333);
    const std::string cut = ScanToFile("cut", 0, 1, S_OK);
    EXPECT_TRUE(cut == whole);
    EXPECT_EQ(whole.size(), 54u + 904u * 40u);
}

// The feeder: each page starts with SD_ScanToFile, the later ones with
// bFirstPage 0, which takes the page's size first; SD_ExistNextPage tells
// whether a sheet is left.
TEST_F(ScanEndToEnd, FeederPagesUntilNoneIsLeft)
{
    ConnectAndSetUp(2, 24, 37, 20, [](mfpsim::ScanningModel &scanner) {
        scanner.feeder = true;
        scanner.sheets = 3;
    });
    const std::string expected = BitmapFile(24, 37, 20);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        sim_->transcript().Clear();
        EXPECT_TRUE(ScanToFile("page" + std::to_string(page), 0, page == 1, S_OK) == expected);
        const std::vector<std::string> requests = sim_->transcript().Received();
        ASSERT_FALSE(requests.empty());
        if (page == 1) {
            EXPECT_EQ(requests.front(), Esc("*w1S"));
        } else {
            EXPECT_EQ(requests.front(), Esc("*s21001E"));
            EXPECT_EQ(SD_GetBytesTotal(), 111 * 20);
        }
        int32_t exist = -1;
        EXPECT_EQ(SD_ExistNextPage(&exist), S_OK);
        EXPECT_EQ(exist, page < 3 ? 1 : 0);
    }
}

// A paper jam after ten and a half rows: the page ends with an empty frame
// and error 10001, so the file keeps the ten complete rows and the call
// gives S_FALSE with 10001.
TEST_F(ScanEndToEnd, PaperJamMidPage)
{
    ConnectAndSetUp(2, 24, 301, 40, [](mfpsim::ScanningModel &scanner) {
        mfpsim::ScheduledPageFault jam;
        jam.fault.action = mfpsim::PageFault::Action::Error;
        jam.fault.afterBytes = 903 * 10 + 450;
        jam.fault.error = 10001;
        scanner.pageFaults.push_back(jam);
    });
    const std::string content = ScanToFile("jammed", 0, 1, S_FALSE, 10001);
    EXPECT_TRUE(content == BitmapFile(24, 301, 40, 10))
        << "a file of " << content.size() << " bytes";
    EXPECT_EQ(SD_GetScanStarted(), 1) << "only the end of the data ends the scan state";
    EXPECT_EQ(sim_->ErrorStack(), std::vector<int32_t>{10001});
}

// An error left on the device's stack by a refused setting: after the page's
// last byte the end-of-data inquiry reports it, which by itself asks to read
// again. With every byte of the page in, the empty block ends the page: the
// call does not wait for data that never comes, and the page is whole.
TEST_F(ScanEndToEnd, AStaleErrorDoesNotHoldACompletePage)
{
    constexpr uint32_t kStallLimitMs = 3000;
    registry_.load(SessionRegistry(50, "", "", kStallLimitMs));
    ConnectAndSetUp(1, 24, 301, 40);
    // As a refused setting leaves it.
    sim_->WithModel([](mfpsim::DeviceModel &model) { model.PushError(10503); });
    for (const int32_t fileType : {0, 1}) {
        SCOPED_TRACE(fileType);
        const auto start = std::chrono::steady_clock::now();
        const std::string content = ScanToFile("stale", fileType, 1, S_OK);
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(kStallLimitMs));
        EXPECT_TRUE(content == (fileType == 0 ? BitmapFile(24, 301, 40) : DevicePage(24, 301, 40)))
            << "a file of " << content.size() << " bytes";
        EXPECT_EQ(SD_GetScanStarted(), 0);
    }
    // The link is still usable.
    int32_t depth = 0;
    EXPECT_EQ(SD_InquireCurrentErrorStackDepth(&depth), S_OK);
    EXPECT_EQ(depth, 1);
}

// Stops a scan into path that writes past limit bytes: the host's cancel,
// and, should that not end it, the test process. A file operation without a
// bound would otherwise fill the disk.
class FileSizeWatchdog {
public:
    FileSizeWatchdog(std::string path, long limit)
        : path_(std::move(path)),
          limit_(limit),
          thread_([this] { Watch(); })
    {
    }
    ~FileSizeWatchdog()
    {
        done_ = true;
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    long Size() const
    {
        std::FILE *file = std::fopen(path_.c_str(), "rb");
        if (file == nullptr)
            return 0;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fclose(file);
        return size;
    }
    void Watch()
    {
        while (!done_) {
            const long size = Size();
            if (size > 4 * limit_) {
                std::fprintf(stderr, "the scan wrote %ld bytes in spite of the cancel\n", size);
                std::_Exit(1);
            }
            if (size > limit_ && !fired_) {
                fired_ = true;
                ND_Cancel();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    const std::string path_;
    const long limit_;
    std::atomic<bool> done_{false};
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// A device that goes on sending after the page it announced: the file gets
// the page and nothing beyond it, and the call fails instead of filling the
// disk.
TEST_F(ScanEndToEnd, DataBeyondTheAnnouncedPageEndsTheTransfer)
{
    registry_.load(SessionRegistry(50, "", "", 3000));
    for (const int32_t fileType : {0, 1}) {
        SCOPED_TRACE(fileType);
        ConnectAndSetUp(2, 24, 301, 40, [](mfpsim::ScanningModel &scanner) {
            mfpsim::ScheduledPageFault endless;
            endless.fault.action = mfpsim::PageFault::Action::Endless;
            endless.fault.afterBytes = 0;
            scanner.pageFaults.push_back(endless);
        });
        const std::string path = dir_.file("endless");
        std::string content;
        {
            FileSizeWatchdog watchdog(path, 8 << 20);
            content = ScanToFile("endless", fileType, 1, E_FAIL);
            EXPECT_FALSE(watchdog.fired()) << "the scan was stopped by the test";
        }
        EXPECT_TRUE(content == (fileType == 0 ? BitmapFile(24, 301, 40) : DevicePage(24, 301, 40)))
            << "a file of " << content.size() << " bytes";
        EXPECT_EQ(SD_GetScanStarted(), 0);
        // The abort (ESC *h0E) reaches this device only once it stops
        // sending; the unit tests show that it goes out.
        SD_DisconnectDevice();
        ND_Close();
    }
}

// The host's cancel from another thread while the device stalls mid-page:
// the pending read gives 2, the transfer is aborted (ESC *h0E), the file
// keeps the rows that came and is closed.
struct CancelWhenStalled {
    static std::promise<void> stalled;
    static std::atomic<bool> told;

    // SD_Read waits only after a read that brought nothing: everything
    // before the stall has been read (the library may still hold the last
    // of it in its transfer buffer), and the device is stalled mid-page.
    static void OnSleep(uint32_t)
    {
        if (!told) {
            told = true;
            stalled.set_value();
        }
    }
};
std::promise<void> CancelWhenStalled::stalled;
std::atomic<bool> CancelWhenStalled::told{false};

TEST_F(ScanEndToEnd, HostCancelWhileTheDeviceStalls)
{
    // Reads that bring nothing end after 50 ms, so SD_Read's wait comes soon.
    registry_.load(SessionRegistry(50));
    ConnectAndSetUp(2, 24, 301, 40, [](mfpsim::ScanningModel &scanner) {
        mfpsim::ScheduledPageFault stall;
        stall.fault.action = mfpsim::PageFault::Action::Stall;
        stall.fault.afterBytes = 903 * 10;
        scanner.pageFaults.push_back(stall);
    });
    CancelWhenStalled::stalled = std::promise<void>();
    CancelWhenStalled::told = false;
    HostSetSleepHook(CancelWhenStalled::OnSleep);
    std::thread cancel([] {
        CancelWhenStalled::stalled.get_future().wait();
        ND_Cancel();
    });
    const std::string content = ScanToFile("cancelled", 0, 1, WL_CANCELLED);
    cancel.join();
    EXPECT_TRUE(content == BitmapFile(24, 301, 40, 10))
        << "a file of " << content.size() << " bytes";
    EXPECT_EQ(SD_GetScanStarted(), 0);
    const std::vector<std::string> requests = sim_->transcript().Received();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), Esc("*h0E"));
    bool cancelFrame = false;
    for (const mfpsim::TranscriptEntry &entry : sim_->transcript().Entries())
        cancelFrame = cancelFrame || (entry.direction == mfpsim::Direction::Received &&
                                      entry.type == FRAME_CANCEL);
    EXPECT_TRUE(cancelFrame) << "the device was told of the cancel";
}

}  // namespace
