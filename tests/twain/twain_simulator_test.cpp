// The data source end to end: the device simulator as a program of its own
// over loopback TCP, reached through the real Tolvex library's exported API.
// Colour and gray pages by native and memory transfers, a bitmap file, and a
// feeder batch of three sheets through pending transfers, each page compared
// with the documented test pattern (expected_scan_files.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "expected_scan_files.h"
#include "scratch_dir.h"
#include "simulator_process.h"
#include "test_credentials.h"
#include "test_registry.h"
#include "twain_fix32.h"
#include "twain_source.h"
#include "twain_tolvex_device.h"

namespace {

// One inch at 75 dpi: 75 by 75 pixels.
constexpr int32_t kSide = 75;

void PutLittleEndian(std::string *bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// The bitmap file without its file header, the image size and 75 dpi (2953
// pixels per metre) filled in: the native image.
std::string ExpectedNativeImage(int32_t bits)
{
    std::string image = BitmapFile(bits, kSide, kSide).substr(14);
    const uint32_t stride = (static_cast<uint32_t>(RowBytes(bits, kSide)) + 3) / 4 * 4;
    PutLittleEndian(&image, 20, stride * kSide);
    PutLittleEndian(&image, 24, 2953);
    PutLittleEndian(&image, 28, 2953);
    return image;
}

// The device's rows (bottom first, blue-green-red) turned top first and
// red-green-blue: what a memory transfer gives.
std::string TopFirst(int32_t bits)
{
    const std::string device = DevicePage(bits, kSide, kSide);
    const size_t row = static_cast<size_t>(RowBytes(bits, kSide));
    std::string page;
    for (size_t at = device.size(); at >= row; at -= row) {
        std::string line = device.substr(at - row, row);
        for (size_t i = 0; bits == 24 && i + 2 < line.size(); i += 3)
            std::swap(line[i], line[i + 2]);
        page += line;
    }
    return page;
}

// The default device's scenario with its text from replaced by to; a
// failure (and empty) when the default scenario does not have from.
std::string DefaultDeviceWith(const std::string &from, const std::string &to)
{
    std::ifstream file(DEFAULT_SCENARIO_PATH);
    std::stringstream text;
    text << file.rdbuf();
    std::string scenario = text.str();
    const size_t at = scenario.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the default scenario has no " << from;
        return "";
    }
    return scenario.replace(at, from.size(), to);
}

// The default device with its scanning source given as scanning (the
// scanning section's keys from "source" on).
std::string DefaultDeviceScanning(const std::string &scanning)
{
    return DefaultDeviceWith("\"source\": \"flatbed\"", "\"source\": " + scanning);
}

const char kFeederOfThree[] = "\"feeder\", \"sheets\": 3";

class SimulatorAcquisition : public ::testing::Test {
protected:
    // Starts the simulator (the default device, or the scenario given),
    // connects through Tolvex and opens the data source.
    void Open(const std::string &scenario = "")
    {
        std::vector<std::string> args;
        if (!scenario.empty()) {
            WriteTextFile(dir_.file("device.json"), scenario);
            args = {"--scenario", dir_.file("device.json")};
        }
        simulator_ = std::make_unique<SimulatorProcess>(MFPSIM_PATH, dir_, args);
        ASSERT_FALSE(simulator_->address().empty())
            << "the simulator did not start: " << simulator_->log();
        TolvexConnection connection;
        connection.host = simulator_->address();
        connection.user = kDemoUser;
        connection.password = kDemoPassword;
        device_ = std::make_unique<TolvexDevice>(connection);
        SourceOptions options;
        options.spoolFolder = dir_.path();
        options.log = [this](const std::string &line) { log_ += line + "\n"; };
        source_ = std::make_unique<DataSource>(*device_, options);
        TW_IDENTITY identity = DefaultSourceIdentity();
        ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity), TWRC_SUCCESS) << log_;
    }
    void TearDown() override
    {
        if (source_ && source_->state() == SourceState::Open) {
            TW_IDENTITY identity = {};
            EXPECT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity), TWRC_SUCCESS);
        }
        source_.reset();
        device_.reset();
        simulator_.reset();
    }

    TW_UINT16 Call(TW_UINT32 group, TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data)
    {
        TW_IDENTITY application = {};
        return source_->Entry(&application, group, dataType, message, data);
    }
    TW_UINT16 Set(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 word)
    {
        TW_ONEVALUE value = {type, word};
        TW_CAPABILITY capability = {cap, TWON_ONEVALUE, &value};
        return Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    }
    // Negotiates pixelType at 75 dpi on a one-inch square and enables.
    void Enable(TW_UINT16 pixelType)
    {
        ASSERT_EQ(Set(ICAP_PIXELTYPE, TWTY_UINT16, pixelType), TWRC_SUCCESS);
        ASSERT_EQ(Set(ICAP_XRESOLUTION, TWTY_FIX32, kSide), TWRC_SUCCESS);
        ASSERT_EQ(Set(ICAP_YRESOLUTION, TWTY_FIX32, kSide), TWRC_SUCCESS);
        TW_IMAGELAYOUT layout = {};
        layout.Frame.Right = Fix32Of(1);
        layout.Frame.Bottom = Fix32Of(1);
        ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS);
        TW_USERINTERFACE ui = {};
        ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS) << log_;
        TW_UINT16 notice = 0;
        ASSERT_TRUE(source_->TakeNotice(&notice));
        EXPECT_EQ(notice, MSG_XFERREADY);
    }
    void ExpectImageInfo(int32_t bits)
    {
        TW_IMAGEINFO info = {};
        ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
        EXPECT_EQ(TW_INT32{info.ImageWidth}, kSide);
        EXPECT_EQ(TW_INT32{info.ImageLength}, kSide);
        EXPECT_EQ(info.BitsPerPixel, bits);
        EXPECT_EQ(info.XResolution.Whole, kSide);
    }
    std::string Native()
    {
        TW_HANDLE image = nullptr;
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_XFERDONE) << log_;
        if (image == nullptr)
            return "";
        // The heap's handle is the block's address; its length is the
        // bitmap's: the header, the palette and the rows.
        const uint8_t *bytes = static_cast<const uint8_t *>(image);
        const uint32_t colours = bytes[32] | bytes[33] << 8;
        const uint32_t imageSize = bytes[20] | bytes[21] << 8 | bytes[22] << 16;
        std::string copy(reinterpret_cast<const char *>(bytes), 40 + 4 * colours + imageSize);
        std::free(image);
        return copy;
    }
    std::string Memory(uint32_t bufferSize)
    {
        std::string page;
        std::vector<uint8_t> buffer(bufferSize);
        for (int strip = 0; strip < 1000; ++strip) {
            TW_IMAGEMEMXFER xfer = {};
            xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, bufferSize, buffer.data()};
            const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            EXPECT_TRUE(rc == TWRC_SUCCESS || rc == TWRC_XFERDONE) << rc << " " << log_;
            if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE)
                break;
            page.append(reinterpret_cast<const char *>(buffer.data()), xfer.BytesWritten);
            if (rc == TWRC_XFERDONE)
                break;
        }
        return page;
    }
    TW_UINT16 EndTransfer()
    {
        TW_PENDINGXFERS pending = {};
        EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
        return pending.Count;
    }
    void Disable()
    {
        TW_USERINTERFACE ui = {};
        ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    }

    ScratchDir dir_;
    TestRegistry registry_{dir_};
    std::unique_ptr<SimulatorProcess> simulator_;
    std::unique_ptr<TolvexDevice> device_;
    std::unique_ptr<DataSource> source_;
    std::string log_;
};

// Interface version 2 (the default device) takes the settings as one
// record, version 1 one command each.
class SimulatorAcquisitionByVersion : public SimulatorAcquisition,
                                      public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Versions, SimulatorAcquisitionByVersion, ::testing::Values(2, 1));

TEST_P(SimulatorAcquisitionByVersion, ColourAndGrayPagesByNativeAndMemoryTransfers)
{
    Open(GetParam() == 2 ? "" : DefaultDeviceWith("\"major\": 2", "\"major\": 1"));
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char *name;
        TW_UINT16 pixelType;
        int32_t bits;
        bool native;
    };
    const Case cases[] = {
        {"colour, native", TWPT_RGB, 24, true},
        {"gray, native", TWPT_GRAY, 8, true},
        {"colour, memory", TWPT_RGB, 24, false},
        {"gray, memory", TWPT_GRAY, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Enable(c.pixelType);
        ASSERT_FALSE(HasFatalFailure());
        ExpectImageInfo(c.bits);
        if (c.native)
            EXPECT_EQ(Native(), ExpectedNativeImage(c.bits));
        else
            EXPECT_EQ(Memory(4096), TopFirst(c.bits));
        EXPECT_EQ(EndTransfer(), 0) << "the flatbed gives one page";
        EXPECT_EQ(source_->state(), SourceState::Enabled);
        Disable();
    }
    EXPECT_EQ(log_, "") << "no triplet failed";
}

TEST_F(SimulatorAcquisition, ABitmapFileOfAColourPage)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    TW_SETUPFILEXFER setup = {};
    const std::string path = dir_.file("page.bmp");
    std::snprintf(setup.FileName, sizeof setup.FileName, "%s", path.c_str());
    setup.Format = TWFF_BMP;
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    Enable(TWPT_RGB);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE) << log_;
    EXPECT_EQ(ReadTextFile(path), BitmapFile(24, kSide, kSide));
    EXPECT_EQ(EndTransfer(), 0);
    Disable();
}

TEST_F(SimulatorAcquisition, AFeederBatchOfThreePagesThroughPendingTransfers)
{
    Open(DefaultDeviceScanning(kFeederOfThree));
    ASSERT_FALSE(HasFatalFailure());
    TW_CAPABILITY loaded = {CAP_FEEDERLOADED, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &loaded), TWRC_SUCCESS);
    EXPECT_EQ(TW_UINT32{static_cast<TW_ONEVALUE *>(loaded.hContainer)->Item}, TW_TRUE);
    std::free(loaded.hContainer);
    ASSERT_EQ(Set(CAP_FEEDERENABLED, TWTY_BOOL, TW_TRUE), TWRC_SUCCESS);
    Enable(TWPT_GRAY);
    ASSERT_FALSE(HasFatalFailure());
    // Native, memory, native: each sheet its own page.
    EXPECT_EQ(Native(), ExpectedNativeImage(8));
    EXPECT_EQ(EndTransfer(), 0xFFFF) << "more sheets may follow";
    EXPECT_EQ(Memory(1000), TopFirst(8));
    EXPECT_EQ(EndTransfer(), 0xFFFF);
    EXPECT_EQ(Native(), ExpectedNativeImage(8));
    EXPECT_EQ(EndTransfer(), 0) << "the feeder is empty";
    EXPECT_EQ(source_->state(), SourceState::Enabled);
    Disable();
    EXPECT_EQ(log_, "");
}

// The simulator as a misbehaving device: the link dropped mid-page is
// reported as the device gone (not as a generic failure), and a page that
// stalls ends with a cancel from another thread; the page after each works.
TEST_F(SimulatorAcquisition, ADroppedLinkAndACancelledStallEndTheTransfer)
{
    Open(DefaultDeviceScanning(
        "\"flatbed\", \"page_faults\": [{\"page\": 1, \"after_bytes\": 3000, "
        "\"action\": \"stall\"}, {\"page\": 2, \"after_bytes\": 3000, \"action\": "
        "\"close\"}]"));
    ASSERT_FALSE(HasFatalFailure());
    Enable(TWPT_RGB);
    ASSERT_FALSE(HasFatalFailure());
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        source_->CancelTransfer();
    });
    TW_HANDLE image = nullptr;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_CANCEL) << log_;
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "the cancel ends the wait";
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(source_->state(), SourceState::Transferring);
    EXPECT_EQ(EndTransfer(), 0);
    Disable();

    Enable(TWPT_RGB);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image), TWRC_FAILURE);
    TW_STATUS status = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
    EXPECT_EQ(status.ConditionCode, TWCC_CHECKDEVICEONLINE) << log_;
    EXPECT_NE(log_.find("the link failed"), std::string::npos) << log_;
    EXPECT_EQ(source_->state(), SourceState::TransferReady);
}

}  // namespace
