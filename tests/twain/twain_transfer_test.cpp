// Transfers against the scanner double, whose pages are the documented test
// pattern: the native bitmap (rows bottom first, padded, blue-green-red),
// the memory strips (top row first, red-green-blue, as many whole rows as
// the buffer holds), the bitmap file; pending transfers of a feeder batch;
// a cancel and device failures, each with the condition DAT_STATUS reports
// and what the device is told.
#include <gtest/gtest.h>

#include <cstring>

#include "expected_scan_files.h"
#include "scratch_dir.h"
#include "tolvex_codes.h"
#include "twain_entry.h"
#include "twain_fix32.h"
#include "twain_source_fixture.h"

namespace {

// Takes pages from the data source by native, memory and file transfer and compares them with
// images computed here or by the shared pattern functions. The Transfers fixture supplies the
// steps in the order a test needs them: Negotiate in state 4, Enable, a transfer, then EndTransfer
// to acknowledge the page. Faults and sheet counts go into scanner_ before those steps, and after
// Reset where a test loops, since Reset makes a new scanner. Afterwards scanner_.calls, log_ and
// memory_ show what the device was told, what was logged and what is still allocated.
void PutLittleEndian(std::string *bytes, size_t at, uint32_t value)
{
    // Shifting makes the result independent of the machine's byte order: 2953 is 0x0B89 and is
    // stored as 89 0B 00 00.
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// The native image of the pattern's page: a bitmap file without its 14-byte
// file header, with the image size and the resolution (at 75 dpi, 2953
// pixels per metre) filled in.
std::string ExpectedNativeImage(int32_t bits, int32_t width, int32_t height)
{
    std::string image = BitmapFile(bits, width, height).substr(14);
    // Bitmap rows are padded to a multiple of four bytes: for 75 pixels, 225 colour bytes become
    // 228, 75 gray become 76 and 10 black and white become 12.
    const uint32_t stride = (static_cast<uint32_t>(RowBytes(bits, width)) + 3) / 4 * 4;
    // The offsets count from the bitmap information header, which comes first once the file header
    // is cut off: image size at 20, then the horizontal and vertical resolution. A colour page of
    // 75 rows has 228 * 75 = 17100 bytes.
    PutLittleEndian(&image, 20, stride * static_cast<uint32_t>(height));
    PutLittleEndian(&image, 24, 2953);
    PutLittleEndian(&image, 28, 2953);
    return image;
}

// The pattern top row first as an application wants it: colour red x,
// green y, blue x + y; gray x + y; black and white 1 for white where
// x / 16 + y / 16 is even, from the high bit.
std::string TopFirstPattern(int32_t bits, int32_t width, int32_t height)
{
    std::string page;
    for (int32_t y = 0; y < height; ++y) {
        // Starts all zero, so black pixels and the unused bits at the end of a black and white row
        // need no code below.
        std::string row(static_cast<size_t>(RowBytes(bits, width)), '\0');
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 24) {
                row[3 * x] = static_cast<char>(x % 256);
                row[3 * x + 1] = static_cast<char>(y % 256);
                row[3 * x + 2] = static_cast<char>((x + y) % 256);
            } else if (bits == 8) {
                row[x] = static_cast<char>((x + y) % 256);
            } else if ((x / 16 + y / 16) % 2 == 0) {
                // Pixel 0 is bit 0x80 of byte 0, pixel 7 is bit 0x01, and pixel 8 starts byte 1.
                // The first 16 pixels of row 0 are white and the next 16 black.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        // Rows follow each other without padding, unlike in the native image: a colour row of 75
        // pixels keeps its 225 bytes.
        page += row;
    }
    return page;
}

// A deviceError of 0 stands for a failure without a device number; the failure test then looks
// only for the result in the log.
DeviceOutcome Refusal(int32_t result, uint32_t deviceError)
{
    DeviceOutcome outcome;
    outcome.result = result;
    outcome.deviceError = deviceError;
    outcome.what = "the step";
    return outcome;
}

class Transfers : public SourceFixture {
protected:
    // Open, with pixelType at 75 dpi on a frame of width by height inches.
    void Negotiate(TW_UINT16 pixelType, double width = 1, double height = 1)
    {
        // The settings are accepted only in state 4, so all of them have to be made before Enable.
        BringTo(SourceState::Open);
        ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, pixelType), TWRC_SUCCESS);
        // The word is a TW_FIX32 as it lies in little-endian memory: 75 in the low half is Whole,
        // and Frac is 0.
        ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
        ASSERT_EQ(SetOne(ICAP_YRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
        // Left and Top stay 0, so Right and Bottom are the width and height themselves.
        TW_FRAME frame = {};
        frame.Right = Fix32Of(width);
        frame.Bottom = Fix32Of(height);
        ASSERT_EQ(SetFrame(frame), TWRC_SUCCESS);
    }
    TW_UINT16 Enable()
    {
        TW_USERINTERFACE ui = {};
        return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    }
    // A native transfer's image as bytes; frees it.
    std::string Native(TW_UINT16 *returnCode)
    {
        TW_HANDLE image = nullptr;
        *returnCode = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image);
        // After a failed or cancelled transfer the handle is still null, and there is nothing to
        // read or free.
        if (image == nullptr)
            return "";
        // Copied before the free, which erases the block.
        const std::vector<uint8_t> bytes = memory_.Bytes(image);
        memory_.Free(image);
        return std::string(bytes.begin(), bytes.end());
    }
    // Memory transfers of strips of bufferSize bytes until the last; each
    // strip's fields checked on the way.
    std::string MemoryPage(uint32_t bufferSize, int *strips)
    {
        std::string page;
        std::vector<uint8_t> buffer(bufferSize);
        *strips = 0;
        for (;;) {
            TW_IMAGEMEMXFER strip = {};
            strip.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
            strip.Memory.Length = bufferSize;
            strip.Memory.TheMem = buffer.data();
            const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip);
            // Both accepted codes carry rows: TWRC_SUCCESS means that more follow, TWRC_XFERDONE
            // that this strip is the last. Any other code has to end the loop, which would
            // otherwise go on asking.
            if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) {
                ADD_FAILURE() << "strip " << *strips << " gave " << rc;
                return page;
            }
            // Strips must join without gap or overlap, so the rows before this one are exactly the
            // bytes collected. With ten colour rows a strip, the third begins at row 20, byte 20 *
            // 225 = 4500.
            EXPECT_EQ(strip.YOffset * strip.BytesPerRow, page.size());
            // A strip holds whole rows only: a 300-byte buffer gets one colour row of 225 bytes
            // and the other 75 stay unused.
            EXPECT_EQ(TW_UINT32{strip.BytesWritten}, strip.Rows * strip.BytesPerRow);
            EXPECT_LE(TW_UINT32{strip.BytesWritten}, bufferSize);
            EXPECT_EQ(strip.Compression, TWCP_NONE);
            page.append(reinterpret_cast<const char *>(buffer.data()), strip.BytesWritten);
            ++*strips;
            if (rc == TWRC_XFERDONE)
                return page;
        }
    }
    TW_UINT16 EndTransfer(TW_UINT16 *count)
    {
        TW_PENDINGXFERS pending = {};
        const TW_UINT16 rc = Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        *count = pending.Count;
        return rc;
    }
};

TEST_F(Transfers, NativeImageIsTheDevicesRowsAsABitmap)
{
    struct Case {
        const char *name;
        TW_UINT16 pixelType;
        int32_t bits;
    };
    // One inch at 75 dpi: 75 pixels, rows that need padding in every kind.
    for (const Case &c : {Case{"colour", TWPT_RGB, 24}, Case{"gray", TWPT_GRAY, 8},
                          Case{"black and white", TWPT_BW, 1}}) {
        SCOPED_TRACE(c.name);
        Reset();
        scanner_.blockSize = 97;  // blocks that cut rows
        Negotiate(c.pixelType);
        ASSERT_EQ(Enable(), TWRC_SUCCESS);
        TW_UINT16 rc = 0;
        // Native writes rc while this comparison is evaluated, so the code can be checked only in
        // the next statement.
        EXPECT_EQ(Native(&rc), ExpectedNativeImage(c.bits, 75, 75));
        EXPECT_EQ(rc, TWRC_XFERDONE);
        EXPECT_EQ(source().state(), SourceState::Transferring);
        TW_UINT16 count = 0;
        EXPECT_EQ(EndTransfer(&count), TWRC_SUCCESS);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(memory_.live(), 0u);
    }
}

TEST_F(Transfers, MemoryStripsGiveThePageTopRowFirstInRedGreenBlue)
{
    struct Case {
        const char *name;
        TW_UINT16 pixelType;
        int32_t bits;
        uint32_t buffer;
        int strips;
    };
    // 75 rows; 225 bytes a colour row, 75 gray, 10 black and white.
    const Case cases[] = {
        {"colour, ten rows a strip", TWPT_RGB, 24, 2250, 8},
        {"colour, a row and a bit", TWPT_RGB, 24, 300, 75},
        {"gray, all in one", TWPT_GRAY, 8, 1 << 20, 1},
        {"black and white", TWPT_BW, 1, 64, 13},
    };
    // 2250 bytes hold ten colour rows, so 75 rows take 8 strips, the last with five. 300 bytes
    // hold one row, which gives 75 strips. 64 bytes hold six rows of 10, which gives 13 strips,
    // the last with three.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Negotiate(c.pixelType);
        ASSERT_EQ(Enable(), TWRC_SUCCESS);
        TW_SETUPMEMXFER setup = {};
        ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
        // The smallest buffer is one unpadded row, so an application that allocates just this much
        // still gets the page, a row at a time.
        EXPECT_EQ(TW_UINT32{setup.MinBufSize}, static_cast<TW_UINT32>(RowBytes(c.bits, 75)));
        EXPECT_EQ(TW_UINT32{setup.Preferred % setup.MinBufSize}, 0u) << "whole rows";
        int strips = 0;
        EXPECT_EQ(MemoryPage(c.buffer, &strips), TopFirstPattern(c.bits, 75, 75));
        EXPECT_EQ(strips, c.strips);
        // The buffer is as large as before, so the refusal comes from the state alone: the last
        // strip has already ended the page.
        TW_IMAGEMEMXFER after = {};
        std::vector<uint8_t> buffer(c.buffer);
        after.Memory = {TWMF_APPOWNS | TWMF_POINTER, c.buffer, buffer.data()};
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &after), TWRC_FAILURE)
            << "no strip after the last";
        EXPECT_EQ(Status(), TWCC_SEQERROR);
    }
}

TEST_F(Transfers, AStripGoesIntoAHandleTheApplicationAllocated)
{
    Negotiate(TWPT_GRAY);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    // Exactly the gray page, 75 rows of 75 bytes, so the first strip is also the last and gives
    // TWRC_XFERDONE.
    TW_HANDLE handle = memory_.Allocate(75 * 75);
    TW_IMAGEMEMXFER strip = {};
    // TWMF_HANDLE says that TheMem is a handle, which the source has to lock before it writes. The
    // double's handles are not addresses, so writing straight to it would fail.
    strip.Memory = {TWMF_APPOWNS | TWMF_HANDLE, 75 * 75, handle};
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip), TWRC_XFERDONE);
    const std::vector<uint8_t> bytes = memory_.Bytes(handle);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TopFirstPattern(8, 75, 75));
    // Each lock the source took on the handle must have been released, or the application could
    // not rely on freeing it.
    EXPECT_EQ(memory_.locked(), 0);
    memory_.Free(handle);
}

TEST_F(Transfers, ABufferWithoutRoomForARowIsRefusedBeforeThePageStarts)
{
    Negotiate(TWPT_RGB);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    // One byte less than a colour row of 75 * 3 = 225 bytes.
    uint8_t small[224];
    TW_IMAGEMEMXFER strip = {};
    strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, sizeof small, small};
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    // The length is ample this time, so only the null address can be the reason.
    strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, 4096, nullptr};
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    EXPECT_EQ(source().state(), SourceState::TransferReady);
    // No page was started, so nothing was fed or lost and the application can ask again with a
    // better buffer in state 6.
    EXPECT_EQ(scanner_.calls, (std::vector<std::string>{"Open", "Configure"}));
}

TEST_F(Transfers, FileTransferWritesTheBitmapFileTheApplicationNamed)
{
    Negotiate(TWPT_GRAY);
    TW_SETUPFILEXFER setup = {};
    const std::string path = dir_.file("page.bmp");
    std::snprintf(setup.FileName, sizeof setup.FileName, "%s", path.c_str());
    setup.Format = TWFF_BMP;
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    // Only the format differs from the setup just accepted, so the refusal is due to it.
    setup.Format = TWFF_TIFF;
    EXPECT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_BADVALUE);
    // The default does not follow what was set: it keeps its own name, while MSG_GET below gives
    // the path from the MSG_SET.
    TW_SETUPFILEXFER shown = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GETDEFAULT, &shown), TWRC_SUCCESS);
    EXPECT_STREQ(shown.FileName, "TWAIN.TMP");
    EXPECT_EQ(shown.Format, TWFF_BMP);
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &shown), TWRC_SUCCESS);
    EXPECT_EQ(std::string(shown.FileName), path);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE);
    EXPECT_EQ(ReadTextFile(path), BitmapFile(8, 75, 75));
    // ScanPageToFile records itself before it starts the page, so "ToFile" comes ahead of
    // "StartPage first". No block is read through the source on this way.
    EXPECT_EQ(scanner_.calls,
              (std::vector<std::string>{"Open", "Configure", "ToFile " + path, "StartPage first"}));
}

// A feeder batch: an unknown count (0xFFFF) while sheets may follow, each
// sheet its own page, and state 5 once the feeder is empty.
TEST_F(Transfers, AFeederBatchGoesThroughPendingTransfers)
{
    // Half an inch at 75 dpi is 37.5 pixels, rounded down to 37, hence the 37 by 37 images below.
    Negotiate(TWPT_GRAY, 0.5, 0.5);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    TW_PENDINGXFERS pending = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_GET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0xFFFF);
    // The double's feeder starts with three sheets. After the first and second page more sheets
    // wait, so the count stays unknown; after the third it is 0.
    const TW_UINT16 expectedCounts[] = {0xFFFF, 0xFFFF, 0};
    for (TW_UINT16 expected : expectedCounts) {
        TW_UINT16 rc = 0;
        EXPECT_EQ(Native(&rc), ExpectedNativeImage(8, 37, 37));
        EXPECT_EQ(rc, TWRC_XFERDONE);
        TW_UINT16 count = 0;
        ASSERT_EQ(EndTransfer(&count), TWRC_SUCCESS);
        EXPECT_EQ(count, expected);
    }
    EXPECT_EQ(source().state(), SourceState::Enabled);
    EXPECT_EQ(scanner_.sheets, 0);
    // Only the batch's first sheet is started as first, and the settings go to the device once for
    // all three.
    EXPECT_EQ(scanner_.calls, (std::vector<std::string>{"Open", "Configure", "StartPage first",
                                                        "StartPage next", "StartPage next"}));
}

TEST_F(Transfers, TheTransferCountEndsABatchEarly)
{
    Negotiate(TWPT_GRAY, 0.5, 0.5);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(CAP_XFERCOUNT, TWTY_INT16, 2), TWRC_SUCCESS);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    TW_UINT16 rc = 0, count = 0;
    Native(&rc);
    ASSERT_EQ(EndTransfer(&count), TWRC_SUCCESS);
    // The limit of 2 makes the count exact: one page is left after the first, where an unlimited
    // batch would report 0xFFFF.
    EXPECT_EQ(count, 1);
    Native(&rc);
    ASSERT_EQ(EndTransfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(scanner_.sheets, 1) << "the third sheet stays in the feeder";
}

TEST_F(Transfers, StopFeederLeavesTheReadyPageOnly)
{
    Negotiate(TWPT_GRAY, 0.5, 0.5);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    TW_PENDINGXFERS pending = {};
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_STOPFEEDER, &pending), TWRC_SUCCESS);
    // The page announced by MSG_XFERREADY still has to be fetched; only the sheets behind it are
    // given up, so the count falls from unknown to 1.
    EXPECT_EQ(pending.Count, 1);
    TW_UINT16 rc = 0, count = 0;
    Native(&rc);
    EXPECT_EQ(rc, TWRC_XFERDONE);
    ASSERT_EQ(EndTransfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    // The one transfer fed a single sheet of the three.
    EXPECT_EQ(scanner_.sheets, 2);
}

TEST_F(Transfers, APageSkippedInStateSixIsFedAndDropped)
{
    Negotiate(TWPT_GRAY, 0.5, 0.5);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(Enable(), TWRC_SUCCESS);
    TW_UINT16 count = 0;
    // Ends the page without a transfer. Its sheet is fed all the same, taking the feeder from 3 to
    // 2, because otherwise the next transfer would give the page that was to be skipped.
    ASSERT_EQ(EndTransfer(&count), TWRC_SUCCESS);
    EXPECT_EQ(count, 0xFFFF);
    EXPECT_EQ(scanner_.sheets, 2);
    TW_PENDINGXFERS pending = {};
    // Drops all pending pages at once, which leads to state 5 although two sheets are still there.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    EXPECT_EQ(scanner_.sheets, 2) << "a reset feeds nothing";
    EXPECT_EQ(source().state(), SourceState::Enabled);
}

TEST_F(Transfers, AnEmptyFeederIsNoMedia)
{
    scanner_.sheets = 0;
    Negotiate(TWPT_GRAY);
    ASSERT_EQ(SetOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    // The feeder is looked at on enabling, so the application learns of the missing paper before
    // any page is announced, and stays in state 4, where it can enable again.
    EXPECT_EQ(Enable(), TWRC_FAILURE);
    EXPECT_EQ(Status(), TWCC_NOMEDIA);
    EXPECT_EQ(source().state(), SourceState::Open);
}

TEST_F(Transfers, ACancelEndsTheTransferAndTellsTheDevice)
{
    // The device's own cancel, and the application's from another thread.
    for (bool fromApplication : {false, true}) {
        SCOPED_TRACE(fromApplication ? "the application's" : "the transport's");
        Reset();
        // The colour page has 75 * 225 = 16875 bytes, so in blocks of 500 both cancels fall well
        // inside it.
        scanner_.blockSize = 500;
        int reads = 0;
        if (fromApplication) {
            // Runs inside ReadBlock on the test's own thread, before the third block is copied, so
            // the cancel comes at the same point in every run.
            scanner_.duringRead = [this, &reads] {
                if (++reads == 3)
                    source().CancelTransfer();
            };
        } else {
            // Two blocks go out and the third read reports the cancel.
            scanner_.failAfterBytes = 1000;
            scanner_.readFault = Refusal(TOLVEX_CANCELLED, 0);
        }
        Negotiate(TWPT_RGB);
        ASSERT_EQ(Enable(), TWRC_SUCCESS);
        TW_UINT16 rc = 0;
        EXPECT_EQ(Native(&rc), "");
        EXPECT_EQ(rc, TWRC_CANCEL);
        // A cancelled page counts as transferred: the source goes to state 7, and MSG_ENDXFER is
        // still needed to leave it.
        EXPECT_EQ(source().state(), SourceState::Transferring);
        // Both ways end with the device told to stop. For the application's cancel, "Cancel"
        // reaches the device first and "Abort" follows when the transfer gives up.
        EXPECT_EQ(scanner_.calls.back(), "Abort");
        if (fromApplication) {
            EXPECT_EQ(scanner_.calls[scanner_.calls.size() - 2], "Cancel");
        }
        EXPECT_EQ(memory_.live(), 0u) << "the unfinished image is freed";
        TW_UINT16 count = 0;
        EXPECT_EQ(EndTransfer(&count), TWRC_SUCCESS);
        EXPECT_EQ(source().state(), SourceState::Enabled);
    }
}

// Device failures: the nearest condition, the device's number in the log.
TEST_F(Transfers, DeviceFailuresGiveTheNearestConditionAndTheDevicesNumberInTheLog)
{
    struct Case {
        const char *name;
        // A pointer to member lets one table put its outcome into any of the scanner's fault
        // fields.
        DeviceOutcome FakeScanner::*fault;
        DeviceOutcome outcome;
        TW_UINT16 condition;
        SourceState stays;
    };
    const Case cases[] = {
        {"the link does not open", &FakeScanner::openFault, Refusal(-5, 0), TWCC_CHECKDEVICEONLINE,
         SourceState::Loaded},
        {"the login is refused", &FakeScanner::openFault,
         Refusal(TOLVEX_S_FALSE, TOLVEX_ERR_WRONG_LOGIN), TWCC_DENIED, SourceState::Loaded},
        {"a setting is refused", &FakeScanner::configureFault,
         Refusal(TOLVEX_S_FALSE, TOLVEX_ERR_PARAM_X_RESOLUTION), TWCC_BADVALUE, SourceState::Open},
        {"the exchange fails", &FakeScanner::configureFault, Refusal(TOLVEX_E_FAIL, 0),
         TWCC_OPERATIONERROR, SourceState::Open},
        {"no page to give", &FakeScanner::startFault,
         Refusal(TOLVEX_S_FALSE, TOLVEX_ERR_SCAN_REFUSED), TWCC_NOMEDIA,
         SourceState::TransferReady},
        {"the scanner is busy", &FakeScanner::startFault,
         Refusal(TOLVEX_S_FALSE, TOLVEX_ERR_SCANNER_UNAVAILABLE), TWCC_CHECKDEVICEONLINE,
         SourceState::TransferReady},
        {"the link drops mid-page", &FakeScanner::readFault, Refusal(-3, 0), TWCC_CHECKDEVICEONLINE,
         SourceState::TransferReady},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        scanner_.*c.fault = c.outcome;
        // Only the read fault needs a limit: it strikes after 3000 of 16875 bytes. With -1 the
        // other cases never reach the fault branch in ReadBlock.
        scanner_.failAfterBytes = c.fault == &FakeScanner::readFault ? 3000 : -1;
        TW_UINT16 rc = TWRC_SUCCESS;
        // An open fault shows in MSG_OPENDS itself, so this case calls it directly; Negotiate
        // expects the open to succeed.
        if (c.fault == &FakeScanner::openFault) {
            TW_IDENTITY identity = DefaultSourceIdentity();
            rc = Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity);
        } else {
            Negotiate(TWPT_RGB);
            rc = Enable();
        }
        // Configure faults already failed in Enable. Start and read faults show only in the
        // transfer, so the notice is taken and the page asked for; Native then overwrites what
        // TakeNotice left in rc.
        if (rc == TWRC_SUCCESS) {
            source().TakeNotice(&rc);
            Native(&rc);
        }
        EXPECT_EQ(rc, TWRC_FAILURE);
        EXPECT_EQ(Status(), c.condition);
        // A page that fails leaves the source in state 6 and not in 7, unlike a cancelled one.
        EXPECT_EQ(source().state(), c.stays);
        ASSERT_FALSE(log_.empty());
        // The failure has to be the newest line of the log, with the result as a decimal number.
        EXPECT_NE(log_.back().find("result " + std::to_string(c.outcome.result)), std::string::npos)
            << log_.back();
        if (c.outcome.deviceError != 0) {
            EXPECT_NE(log_.back().find("device error " + std::to_string(c.outcome.deviceError)),
                      std::string::npos)
                << log_.back();
        }
        // The image begun before the link dropped must be freed by the source, since the
        // application got no handle for it.
        EXPECT_EQ(memory_.live(), 0u);
    }
}

// A device that misbehaves: a page that ends short, a device that keeps
// sending empty blocks; each read ends, and the device is told to stop.
TEST_F(Transfers, APageThatEndsShortOrNeverEndsFailsBoundedly)
{
    for (bool endsShort : {true, false}) {
        SCOPED_TRACE(endsShort ? "ends short" : "empty blocks for ever");
        Reset();
        // readFault stays ok, so after 2000 bytes the double sends empty blocks without an error,
        // and endsShort decides whether they are marked as last.
        scanner_.failAfterBytes = 2000;
        scanner_.endsShort = endsShort;
        Negotiate(TWPT_RGB);
        ASSERT_EQ(Enable(), TWRC_SUCCESS);
        TW_UINT16 rc = 0;
        Native(&rc);
        EXPECT_EQ(rc, TWRC_FAILURE);
        EXPECT_EQ(Status(), TWCC_OPERATIONERROR);
        EXPECT_EQ(scanner_.calls.back(), "Abort");
        EXPECT_EQ(source().state(), SourceState::TransferReady);
        ASSERT_FALSE(log_.empty());
        // The expected size is 75 rows of 225 bytes, 16875 in all. In the other case the source
        // has to stop by itself after some empty blocks, or Native would not return.
        EXPECT_NE(log_.back().find(endsShort ? "ended after 2000 of 16875" : "empty blocks"),
                  std::string::npos)
            << log_.back();
        TW_UINT16 count = 0;
        // The failed page is still pending in state 6; ending it uses up the flatbed's only page,
        // which leaves a count of 0.
        EXPECT_EQ(EndTransfer(&count), TWRC_SUCCESS);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(Transfers, TheProcessEntryHandsTripletsToTheInstalledSource)
{
    TW_STATUS status = {};
    EXPECT_EQ(DsEntry(&kApplication, DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_FAILURE)
        << "no source installed";
    // From here on DsEntry passes its calls to this object, so the checks can read the result from
    // source().
    SetProcessDataSource(&source());
    TW_IDENTITY identity = DefaultSourceIdentity();
    EXPECT_EQ(DsEntry(&kApplication, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity),
              TWRC_SUCCESS);
    EXPECT_EQ(source().state(), SourceState::Open);
    // The fixture owns the source and destroys it after the test, so the process must not keep the
    // pointer for a later call.
    SetProcessDataSource(nullptr);
}

}  // namespace
